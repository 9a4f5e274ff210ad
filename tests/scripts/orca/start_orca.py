#!/usr/bin/python3
"""Starts Debian's Orca as its own launcher does, with its debug output in a file.

The launcher (/usr/bin/orca) starts only when no other process of the user is named "orca",
and with --replace it kills every such process: two tests side by side would stop each other,
and so would a person's screen reader. This starts the same Orca without that check, under
the name of this script, so nothing else is killed and nothing kills it.
Arguments: the preferences folder, the debug file.
"""

import sys

from orca import debug

prefs_dir, debug_file = sys.argv[1], sys.argv[2]
debug.debugLevel = debug.LEVEL_ALL
debug.eventDebugLevel = debug.LEVEL_OFF
debug.debugFile = open(debug_file, "w", buffering=1)

import importlib  # noqa: E402
import importlib.util  # noqa: E402


def load(*names):
    # In the launcher's order: Orca's modules import each other in circles.
    return [importlib.import_module("orca." + name) for name in names]


# No braille display: the braille library would wait for a display that never answers.
if importlib.util.find_spec("orca.gsettings_registry"):
    # Orca 49 and later keep settings in GSettings; the braille monitor is off unless asked
    # for. Preferences live under XDG_DATA_HOME, in the test's private HOME.
    registry = load("debugging_tools_manager", "extension_loader", "gsettings_registry",
                    "messages", "screen_reader_manager", "speech_manager")[2]
    registry.get_registry().set_runtime_value("braille", "enabled", False)
else:
    braille_off = {"enableBraille": False, "enableBrailleMonitor": False}
    if importlib.util.find_spec("orca.debugging_tools_manager"):  # Orca 48
        settings_manager = load("debugging_tools_manager", "messages", "settings",
                                "script_manager", "settings_manager")[4]
        manager = settings_manager.get_manager()
        manager.activate(prefs_dir, braille_off)
        sys.path.insert(0, manager.get_prefs_dir())
    else:
        from orca import orca as orca_43  # Orca 43 reaches its manager through orca.orca.

        manager = orca_43.getSettingsManager()
        manager.activate(prefs_dir, braille_off)
        sys.path.insert(0, manager.getPrefsDir())

from orca import orca  # noqa: E402  (after the debug file, as the launcher does)

sys.exit(orca.main())
