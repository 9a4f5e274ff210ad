"""What the script tests' Python players share: failing, checking and waiting.

A player in a folder below this one finds it from its own path, whatever the caller's
PYTHONPATH:

    sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    import harness

Waiting keeps the rule of poll in harness.sh: the condition is tried every STEP_SECONDS until
it holds; the deadline is a base of BASE_SECONDS or more, times the machine's load factor
(the 1-minute load average per online CPU, at least 1) read as the wait starts, times
LETTERGRIM_WAIT_SCALE where that is set. At the deadline the condition is tried once more.
"""

import os
import sys
import time

BASE_SECONDS = 30
STEP_SECONDS = 0.02

# The messages of the checks that did not hold, in their order; report() tells them.
failures = []


def fail(message):
    raise SystemExit("FAILED: " + message)


def check(condition, message):
    """Notes a check that does not hold and goes on, so one run tells every fault."""
    if not condition:
        failures.append(message)
        print("  not so: " + message, file=sys.stderr)
    return condition


def report(passed):
    """Ends the player: failed with every check that did not hold, or says passed."""
    if failures:
        fail("%d checks: %s" % (len(failures), "; ".join(failures)))
    print(passed)


def load_factor():
    # The online CPUs as nproc counts them: those this process may run on.
    return max(1.0, os.getloadavg()[0] / len(os.sched_getaffinity(0)))


def wait_scale():
    text = os.environ.get("LETTERGRIM_WAIT_SCALE", "")
    if not text:
        return 1.0
    try:
        scale = float(text)
    except ValueError:
        scale = 0.0
    if not scale > 0 or scale == float("inf"):
        fail("LETTERGRIM_WAIT_SCALE is %r, not a positive number" % text)
    return scale


def wait_seconds(base=BASE_SECONDS):
    """How long a wait of this base may take on this machine now."""
    if base < BASE_SECONDS:
        raise ValueError("a wait's base is at least %d s, not %r" % (BASE_SECONDS, base))
    return base * load_factor() * wait_scale()


def running(pid):
    """As harness.sh's alive: a game that has ended stays a zombie until its shell reaps it."""
    try:
        with open("/proc/%d/stat" % pid) as f:
            state = f.read().rsplit(")", 1)[1].split()[0]
    except (OSError, IndexError):
        return False
    return state not in ("Z", "X")


def wait_for(what, condition, state=None, base=BASE_SECONDS, pump=None, tolerate=(), watch=None):
    """Returns the first true result of condition(), tried by the rule above.

    state: a function whose text the timeout's message ends with. pump: called before each try,
    to take in what arrived meanwhile. tolerate: exception types that a try may raise, counted as
    not yet. watch: a function giving the game's process id, or None before there is one; the
    wait fails at once when that process has ended.
    """
    deadline = time.monotonic() + wait_seconds(base)

    def attempt():
        if pump:
            pump()
        try:
            return condition()
        except tolerate:
            return None

    while time.monotonic() < deadline:
        result = attempt()
        if result:
            return result
        pid = watch() if watch else None
        if pid is not None and not running(pid):
            fail("the game ended while waiting for " + what)
        time.sleep(STEP_SECONDS)
    result = attempt()
    if result:
        return result
    fail("timed out waiting for " + what + (": " + state() if state else ""))
