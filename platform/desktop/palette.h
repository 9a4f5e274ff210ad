#pragma once

// For platform/ and ui/ implementation files only: it pulls in Qt.

#include <QPalette>

// The toolkit's own light colours, which the game's windows show whatever the desktop's theme.
const QPalette &windowPalette();
