#include "ui/form1.h"

namespace {

// Closes the player however the cue ends; an error from the open still reaches the caller.
class CloseGuard
{
public:
    explicit CloseGuard(TMediaPlayer &player)
        : m_player(player)
    {
    }
    ~CloseGuard() { m_player.close(); }
    CloseGuard(const CloseGuard &) = delete;
    CloseGuard &operator=(const CloseGuard &) = delete;

private:
    TMediaPlayer &m_player;
};

constexpr std::size_t kMaxNameLength = 255;

} // namespace

void TForm1::dplayer(std::string fileName)
{
    const std::string name = fileName.substr(0, kMaxNameLength);
    MediaPlayer1.setAutoRewind(true);
    MediaPlayer1.setFileName(name);
    CloseGuard guard(MediaPlayer1);
    MediaPlayer1.open();
    MediaPlayer1.setWait(Cwait.isChecked());
    MediaPlayer1.play();
}
