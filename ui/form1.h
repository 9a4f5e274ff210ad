#pragma once

#include "game/game_state.h"
#include "platform/audio/media_player.h"
#include "platform/widgets/controls.h"
#include "ui/gauge.h"

#include <array>
#include <cstddef>
#include <string>

// One of the records the records file keeps: its boxes, what beating it plays and says, and
// the words a screen reader names it with.
struct Record
{
    TEdit *label; // "Top:"
    TEdit *value;
    TEdit *holder;
    const char *cue; // played when the record is beaten
    const char *message; // "The new <message> is ..."
    const char *spoken; // the value box to a screen reader
    const char *unit; // spoken after the value
    const char *description; // what a screen reader adds to the value box

    // A beaten record waits, its holder's box red, until a save has written it.
    bool waitsForName() const { return holder->color() == clRed; }
};

class TForm1 : public TForm
{
public:
    // ui/form1.cpp
    TForm1();
    ~TForm1();

    // game/board.cpp
    std::array<TEdit *, 12> spots(); // spot1 to spot12
    std::array<TButton *, 26> letterPad(); // buta to butz
    std::array<TImage *, 10> stages(); // man1 to man10
    // In the records file's order, where each takes two lines: its value, then its holder.
    std::array<Record, 3> records();

    // game/round_start.cpp
    void startClick(TObject *Sender);

    // game/clock_tick.cpp
    void Timer1Timer(TObject *Sender);

    // game/guesses.cpp
    void butaClick(TObject *Sender);
    void butbClick(TObject *Sender);
    void butcClick(TObject *Sender);
    void butdClick(TObject *Sender);
    void buteClick(TObject *Sender);
    void butfClick(TObject *Sender);
    void butgClick(TObject *Sender);
    void buthClick(TObject *Sender);
    void butiClick(TObject *Sender);
    void butjClick(TObject *Sender);
    void butkClick(TObject *Sender);
    void butlClick(TObject *Sender);
    void butmClick(TObject *Sender);
    void butnClick(TObject *Sender);
    void butoClick(TObject *Sender);
    void butpClick(TObject *Sender);
    void butqClick(TObject *Sender);
    void butrClick(TObject *Sender);
    void butsClick(TObject *Sender);
    void buttClick(TObject *Sender);
    void butuClick(TObject *Sender);
    void butvClick(TObject *Sender);
    void butwClick(TObject *Sender);
    void butxClick(TObject *Sender);
    void butyClick(TObject *Sender);
    void butzClick(TObject *Sender);

    // game/round_end.cpp
    void Button1Click(TObject *Sender);

    // game/high_scores.cpp
    void reloadHighScores();
    void checkRecords();
    void savePendingNames();
    void topGleftDblClick(TObject *Sender);

    // ui/screen_reader.cpp
    void describeForScreenReaders();
    void announceGuess(bool hit);
    void announceRound();
    void announceAbout(bool shown);
    // The round's end: won, lost (naming the word) or given up.
    void announceWin();
    void announceLoss();
    void announceGiveUp();
    // After the message of a beaten record: the record, its value, and the red box to type a
    // name into.
    void announceNewRecord(const Record &record);

    // ui/side_commands.cpp
    void BHelpClick(TObject *Sender);
    void BAboutClick(TObject *Sender);
    void AboutClick(TObject *Sender);
    void GleftDblClick(TObject *Sender);
    void Edit26DblClick(TObject *Sender);

    // sound/dplayer.cpp
    void dplayer(std::string fileName);

    // Declared ahead of the controls, so it is constructed before them and destroyed after them.
    GameState state;

    // Controls, in creation order.
    TImage Image4, man1, man2, man3, man4, man5, man6, man7, man8, man9, man10;
    TGauge percent, ManCount, TimeCount;
    TEdit Edit3;
    TEdit spot1, spot2, spot3, spot4, spot5, spot6;
    TEdit score, outof;
    // spot8 precedes spot7, so the spots can't be numbered by their place in the class; spots()
    // gives them in order.
    TEdit spot8, spot7;
    TEdit Edit16;
    // Not in alphabetical order either: code that turns a letter into a button needs letterPad(),
    // not the member order.
    TButton butq, buta, butz, butw, bute, butr, buts, butd, butf, butx, butc, butv, butt, butu,
        butg, butb, buth, butn, butj, butm, butk, buti, buto, butp, butl, buty;
    TEdit Edit17, Gleft, Edit19;
    TEdit spot9, spot10, spot11;
    TEdit Edit2, time, Edit23, toptime, Edit26, topGleft, Edit29;
    TEdit spot12;
    TButton Button27, Button1, start;
    TEdit answer, toptimename, topGleftName;
    TMediaPlayer MediaPlayer1;
    TButton Button2;
    TCheckBox Csound, Cwait;
    TEdit Lleft;
    TButton BHelp, BAbout;
    TEdit Edit1, Winrow, Edit5, topWinrow, topWinrowName;
    TMemo About;
    // As the last data member it is destroyed first, while the controls and state still exist.
    TTimer Timer1;

private:
    // game/guesses.cpp
    void takeGuess(TButton &button, char letter);
    void evaluateGuess();

    // game/round_end.cpp
    void winRound();
    void loseRound();

    // game/high_scores.cpp
    void beatRecord(const Record &record, const std::string &value, const std::string &shownValue);
};

// The letter pad, a to z: each letter's button and the handler of its click.
struct LetterKey
{
    char letter;
    TButton TForm1::*button;
    void (TForm1::*click)(TObject *sender);
};
inline constexpr std::array<LetterKey, 26> kLetterKeys{
    {{'a', &TForm1::buta, &TForm1::butaClick}, {'b', &TForm1::butb, &TForm1::butbClick},
        {'c', &TForm1::butc, &TForm1::butcClick}, {'d', &TForm1::butd, &TForm1::butdClick},
        {'e', &TForm1::bute, &TForm1::buteClick}, {'f', &TForm1::butf, &TForm1::butfClick},
        {'g', &TForm1::butg, &TForm1::butgClick}, {'h', &TForm1::buth, &TForm1::buthClick},
        {'i', &TForm1::buti, &TForm1::butiClick}, {'j', &TForm1::butj, &TForm1::butjClick},
        {'k', &TForm1::butk, &TForm1::butkClick}, {'l', &TForm1::butl, &TForm1::butlClick},
        {'m', &TForm1::butm, &TForm1::butmClick}, {'n', &TForm1::butn, &TForm1::butnClick},
        {'o', &TForm1::buto, &TForm1::butoClick}, {'p', &TForm1::butp, &TForm1::butpClick},
        {'q', &TForm1::butq, &TForm1::butqClick}, {'r', &TForm1::butr, &TForm1::butrClick},
        {'s', &TForm1::buts, &TForm1::butsClick}, {'t', &TForm1::butt, &TForm1::buttClick},
        {'u', &TForm1::butu, &TForm1::butuClick}, {'v', &TForm1::butv, &TForm1::butvClick},
        {'w', &TForm1::butw, &TForm1::butwClick}, {'x', &TForm1::butx, &TForm1::butxClick},
        {'y', &TForm1::buty, &TForm1::butyClick}, {'z', &TForm1::butz, &TForm1::butzClick}}};
static_assert(
    [] {
        for (std::size_t i = 0; i < kLetterKeys.size(); ++i)
            if (kLetterKeys[i].letter != static_cast<char>('a' + i))
                return false;
        return true;
    }(),
    "the letter pad runs from a to z");
