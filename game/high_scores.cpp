#include "platform/base/sysutils.h"
#include "platform/widgets/dialogs.h"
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
    const std::array<Record, 3> table = records();
    for (std::size_t i = 0; i < table.size(); ++i) {
        // A waiting record keeps its value and typed name: a Begin that failed before the save
        // leaves a round in which ticks reload.
        if (table[i].waitsForName())
            continue;
        table[i].value->setText(state.highScores[2 * i]);
        table[i].holder->setText(state.highScores[2 * i + 1]);
    }
}

void TForm1::beatRecord(
    const Record &record, const std::string &value, const std::string &shownValue)
{
    record.value->setText(value);
    record.holder->setColor(clRed);
    record.holder->setReadOnly(false);
    // A cue that cannot play is reported, and the record still gets its message and the later
    // records their check.
    if (Csound.isChecked())
        dispatch([&] { dplayer(record.cue); });
    MessageDlg("You have got a new high score! The new " + std::string(record.message) + " is "
            + shownValue + ". You can now enter your name in the now red box.",
        mtInformation);
    announceNewRecord(record);
}

void TForm1::checkRecords()
{
    const auto [timeRecord, guessesRecord, runRecord] = records();
    const std::int32_t fastest = StrToInt(timeRecord.value->text());
    if (state.ticks < fastest)
        beatRecord(timeRecord, IntToStr(state.ticks), time.text());

    const std::int32_t mostGuessesLeft = StrToInt(guessesRecord.value->text());
    const std::int32_t guessesLeft = StrToInt(Gleft.text());
    if (guessesLeft > mostGuessesLeft)
        beatRecord(guessesRecord, Gleft.text(), Gleft.text());

    const std::int32_t longestRun = StrToInt(runRecord.value->text());
    const std::int32_t run = StrToInt(Winrow.text());
    if (run > longestRun)
        beatRecord(runRecord, Winrow.text(), Winrow.text());
}

void TForm1::savePendingNames()
{
    const std::array<Record, 3> table = records();
    if (std::none_of(table.begin(), table.end(), [](const Record &r) { return r.waitsForName(); }))
        return;
    for (std::size_t i = 0; i < table.size(); ++i) {
        state.highScores[2 * i] = table[i].value->text();
        state.highScores[2 * i + 1] = table[i].holder->text();
    }
    // Settled only once written: a save that fails leaves the records waiting for the next.
    writeTable(state.scoreFile, state.highScores);
    for (const Record &record : table) {
        record.holder->setColor(clWindow);
        record.holder->setReadOnly(true);
    }
}

void TForm1::topGleftDblClick(TObject *)
{
    if (MessageDlg("Are you sure you want to reset the high scores?", mtWarning) != mrYes)
        return;
    writeTable(state.scoreFile, {"500", "Zembrik", "2", "Zembrik", "1", "Zembrik"});
}
