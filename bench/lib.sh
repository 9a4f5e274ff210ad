# shellcheck shell=bash
# What the bench scripts share; each defines fail() before it sources this.

now_us() { echo "${EPOCHREALTIME/./}"; }

# start_xvfb WxH FOLDER LOG: an Xvfb on a display no one else uses (it writes the number to
# FOLDER/display); sets xvfb_pid, and exports DISPLAY once the server answers.
start_xvfb() {
    local folder=$2 log=$3 deadline number
    Xvfb -displayfd 3 -screen 0 "$1x24" -nolisten tcp -noreset 3>"$folder/display" >"$log" 2>&1 &
    xvfb_pid=$!
    deadline=$(($(now_us) + 10000000))
    until [ -s "$folder/display" ] \
        && xdpyinfo -display ":$(head -n 1 "$folder/display")" >/dev/null 2>&1; do
        kill -0 "$xvfb_pid" 2>/dev/null || fail "Xvfb ended (see $log)"
        [ "$(now_us)" -lt "$deadline" ] || fail "Xvfb did not answer within 10 s"
        sleep 0.02
    done
    number=$(head -n 1 "$folder/display")
    export DISPLAY=":$number"
}

# Nanoseconds a process has spent on a CPU, all threads.
cpu_ns() {
    local total=0 task run
    for task in /proc/"$1"/task/*; do
        read -r run _ <"$task/schedstat" || continue
        total=$((total + run))
    done
    echo "$total"
}
