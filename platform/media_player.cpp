/*
 * A media player that only remembers the file name it is given: playback calls do nothing and it
 * always reports itself closed.
 */
#include "platform/media_player.h"

TMediaPlayer::TMediaPlayer() { }
TMediaPlayer::~TMediaPlayer() { }
void TMediaPlayer::create(TControl &, int, int, int, int) { }
void TMediaPlayer::setFileName(const std::string &name) { m_fileName = name; }
void TMediaPlayer::open() { }
void TMediaPlayer::play() { }
void TMediaPlayer::close() { }
bool TMediaPlayer::isOpen() const { return false; }
int mediaplayer_testing::devicesOpened() { return 0; }
