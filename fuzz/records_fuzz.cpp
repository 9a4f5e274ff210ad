// Arbitrary bytes as the records file, under a won one-letter round: the six boxes show the
// file, the record check announces exactly the records the model finds beaten (or stops at the
// value the conversion rejects), and the save at the next Begin writes back what the boxes hold.

#include "fuzz/form_harness.h"

#include <cstddef>
#include <cstdint>

namespace {

std::string announcement(const std::string &record, const std::string &value)
{
    return "You have got a new high score! The new " + record + " is " + value
        + ". You can now enter your name in the now red box.";
}

// What one input should lead to: the box texts in the order they open, starting with the win, the
// six record boxes as value and name in turn, and one red flag for each record.
struct Expected
{
    std::vector<std::string> boxes{"You won!"};
    std::array<std::string, 6> table;
    std::array<bool, 3> red{};
};

// The round: won at its first tick, so ticks is 1, time "0", Gleft "10" and Winrow "1".
Expected model(const std::vector<std::string> &lines)
{
    Expected e;
    // A file with fewer than six lines leaves the remaining boxes empty, and an empty value then
    // fails the conversion.
    for (std::size_t i = 0; i < 6; ++i)
        e.table[i] = fuzz::lineAt(lines, i);
    struct Record
    {
        // value is what gets compared and stored, shown is what the announcement quotes. They
        // differ for the time: one tick is stored as 1 but reads as "0" on the clock.
        const char *name;
        std::int32_t value;
        const char *shown;
        bool lowerWins;
    };
    const Record records[] = {{"fastest time", 1, "0", true},
        {"highest guesses left", 10, "10", false}, {"most wins in a row", 1, "1", false}};
    // Value r sits at entry 2 * r and its name at 2 * r + 1. The order of the records matters,
    // because the first value that does not convert ends the check: records before it keep their
    // changes, those after it are not looked at.
    for (std::size_t r = 0; r < 3; ++r) {
        const std::optional<std::int32_t> stored = fuzz::referenceStrToInt(e.table[2 * r]);
        if (!stored) {
            e.boxes.push_back(fuzz::conversionMessage(e.table[2 * r]) + ".");
            break;
        }
        const Record &rec = records[r];
        // A tie beats nothing. With a stored time of "253" the round's 1 is lower, so entry 0
        // becomes "1", while a stored "1" stays and its name box does not turn red.
        if (rec.lowerWins ? rec.value < *stored : rec.value > *stored) {
            e.table[2 * r] = std::to_string(rec.value);
            e.red[r] = true;
            e.boxes.push_back(announcement(rec.name, rec.shown));
        }
    }
    return e;
}

} // namespace

// The list holds the single word "a", so a click on that letter wins the round at the first tick
// whatever the draw.
extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    TForm1 &f = fuzz::startForm();
    fuzz::writeBytes("HANGMAN.txt", "1\r\na\r\n");
    fuzz::settle(f);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    TForm1 &f = *fuzz::harness().form;
    const std::string file(reinterpret_cast<const char *>(data), size);
    fuzz::writeBytes("dontopen.txt", file);
    fuzz::harness().boxes.clear();

    dispatch([&] { f.startClick(&f.start); });
    if (!fuzz::harness().boxes.empty())
        fuzz::failCheck("Begin reported", fuzz::joined(fuzz::boxTexts()));
    // The click just stores the letter; the tick loads the records, counts the guess and runs the
    // win with its record check.
    fuzz::clickLetter(f, 'a');
    f.Timer1.deliverTick();

    const Expected e = model(fuzz::referenceLines(file));
    if (fuzz::boxTexts() != e.boxes)
        fuzz::failCheck("boxes differ from the model", fuzz::joined(fuzz::boxTexts()));
    TEdit *boxes[] = {
        &f.toptime, &f.toptimename, &f.topGleft, &f.topGleftName, &f.topWinrow, &f.topWinrowName};
    for (std::size_t i = 0; i < 6; ++i) {
        if (boxes[i]->text() != e.table[i])
            fuzz::failCheck("record box differs", std::to_string(i) + ": " + boxes[i]->text());
    }
    TEdit *names[] = {&f.toptimename, &f.topGleftName, &f.topWinrowName};
    bool pending = false;
    for (std::size_t r = 0; r < 3; ++r) {
        // A box that waits for a name must be both red and writable, any other must be neither.
        if ((names[r]->color() == clRed) != e.red[r] || names[r]->isReadOnly() == e.red[r])
            fuzz::failCheck("name box state", std::to_string(r));
        pending = pending || e.red[r];
    }
    if (f.state.ticks != 1 || f.time.text() != "0")
        fuzz::failCheck("clock", f.time.text());

    // The save is checked when at least one record fell, since that is when the table has changed.
    if (pending) {
        std::array<std::string, 6> table = e.table;
        // Sometimes a player types a name, odd bytes included.
        if (size > 0 && data[0] % 2) {
            const std::string typed = fuzz::lineAt(fuzz::referenceLines(file), 0);
            for (std::size_t r = 0; r < 3; ++r) {
                if (e.red[r]) {
                    names[r]->setText(typed);
                    if (names[r]->text() != typed)
                        fuzz::failCheck("a name box changed the typed name", names[r]->text());
                    table[2 * r + 1] = typed;
                }
            }
        }
        // The round is over, so this tick does not reload the records and the typed names stay in
        // their boxes.
        f.Timer1.deliverTick();
        fuzz::harness().boxes.clear();
        dispatch([&] { f.startClick(&f.start); });
        if (!fuzz::harness().boxes.empty())
            fuzz::failCheck("the save reported", fuzz::joined(fuzz::boxTexts()));
        std::string saved;
        for (const std::string &line : table)
            saved += line + "\r\n";
        // The warning line follows the six lines exactly as the constant holds it, with no line
        // end added here.
        saved += kWarningLine;
        if (fuzz::readBytes("dontopen.txt") != saved)
            fuzz::failCheck(
                "the saved table differs from the boxes", fuzz::readBytes("dontopen.txt"));
    }
    // Takes the name boxes out of their red, writable state and resets the win count to "0", on
    // which the model's Winrow of "1" depends.
    fuzz::settle(f);
    return 0;
}
