#pragma once

// Qt's messages while the platform starts wait, from holdStartupMessages until
// releaseStartupMessages shows them. If the platform cannot start in between, one line on stderr
// says why and the game ends without an abort, which would leave a core file in the game folder.
void holdStartupMessages();
void releaseStartupMessages();
