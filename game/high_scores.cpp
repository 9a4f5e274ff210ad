#include "platform/base/sysutils.h"
#include "platform/widgets/dialogs.h"
#include "sound/cues.h"
#include "ui/form1.h"

#include <algorithm>

namespace {

const char *const kScoreFileName = "dontopen.txt";
const char *const kWarningLine =
    "DO NOT CHANGE THIS FILE OR YOUR COMPUTER WILL BLOW UP AND YOU WILL DIE";

void writeTable(TextFile &file, const std::array<std::string, 6> &lines)
{
    file.assign(kScoreFileName);
    // Opened for reading first: the table is only ever rewritten, never created.
    file.reset();
    file.rewrite();
    for (const std::string &line : lines)
        file.writeLine(line);
    file.writeLine(kWarningLine);
    file.close();
}

} // namespace

void TForm1::reloadHighScores()
{
    state.scoreFile.assign(kScoreFileName);
    state.scoreFile.reset();
    for (std::string &line : state.highScores)
        state.scoreFile.readLine(line);
    state.scoreFile.close();
    auto boxes = recordBoxes();
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        // A beaten record waits in its red box, value and typed name, until a save has
        // written it: a Begin that failed before the save leaves a round in which ticks reload.
        if (boxes[i | 1]->color() == clRed)
            continue;
        boxes[i]->setText(state.highScores[i]);
    }
}

void TForm1::announceRecord(TEdit &valueBox, const std::string &value, TEdit &nameBox,
    const char *cue, const std::string &record, const std::string &shownValue)
{
    valueBox.setText(value);
    nameBox.setColor(clRed);
    nameBox.setReadOnly(false);
    // A cue that cannot play is reported, and the record still gets its message and the later
    // records their check.
    if (Csound.isChecked())
        dispatch([&] { dplayer(cue); });
    MessageDlg("You have got a new high score! The new " + record + " is " + shownValue
            + ". You can now enter your name in the now red box.",
        mtInformation);
    announceNewRecord(valueBox, nameBox, record);
}

void TForm1::checkRecords()
{
    const std::int32_t fastest = StrToInt(toptime.text());
    if (state.ticks < fastest)
        announceRecord(toptime, IntToStr(state.ticks), toptimename, kCueRecordCheer, "fastest time",
            time.text());

    const std::int32_t mostGuessesLeft = StrToInt(topGleft.text());
    const std::int32_t guessesLeft = StrToInt(Gleft.text());
    if (guessesLeft > mostGuessesLeft)
        announceRecord(topGleft, Gleft.text(), topGleftName, kCueGuessesRecord,
            "highest guesses left", Gleft.text());

    const std::int32_t longestRun = StrToInt(topWinrow.text());
    const std::int32_t run = StrToInt(Winrow.text());
    if (run > longestRun)
        announceRecord(topWinrow, Winrow.text(), topWinrowName, kCueRecordCheer,
            "most wins in a row", Winrow.text());
}

void TForm1::savePendingNames()
{
    TEdit *names[] = {&toptimename, &topGleftName, &topWinrowName};
    if (std::none_of(
            std::begin(names), std::end(names), [](TEdit *name) { return name->color() == clRed; }))
        return;
    auto boxes = recordBoxes();
    for (std::size_t i = 0; i < boxes.size(); ++i)
        state.highScores[i] = boxes[i]->text();
    // Settled only once written: a save that fails leaves the records waiting for the next.
    writeTable(state.scoreFile, state.highScores);
    for (TEdit *name : names) {
        name->setColor(clWindow);
        name->setReadOnly(true);
    }
}

void TForm1::topGleftDblClick(TObject *)
{
    if (MessageDlg("Are you sure you want to reset the high scores?", mtWarning) != mrYes)
        return;
    writeTable(state.scoreFile, {"500", "Zembrik", "2", "Zembrik", "1", "Zembrik"});
}
