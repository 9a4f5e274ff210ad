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

from orca import orca  # noqa: E402  (after the debug file, as the launcher does)

manager = orca.getSettingsManager()
# No braille display: the braille library would wait for a display that never answers.
manager.activate(prefs_dir, {"enableBraille": False, "enableBrailleMonitor": False})
sys.path.insert(0, manager.getPrefsDir())
sys.exit(orca.main())
