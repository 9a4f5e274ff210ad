/*
 * Gives the window's boxes, pictures and gauges what a screen reader reads from them, and speaks
 * the events of a round. describeForScreenReaders attaches names, roles and descriptions, some as
 * callbacks that look at the form when they run. The announce methods instead build one sentence
 * from the text the boxes hold at that moment, so a caller has to update the boxes and state
 * first. Both share the small helpers that turn box text into words.
 */
#include "platform/a11y/accessibility.h"
#include "ui/form1.h"

#include <array>
#include <cctype>
#include <string>

namespace {

// What each stage picture adds up to, from the bare floor to the end.
constexpr std::array<const char *, 11> kStageLooks{"gallows: the bare floor", "gallows: empty",
    "gallows: head", "gallows: head and body", "gallows: head, body and one arm",
    "gallows: head, body and both arms", "gallows: head, body, both arms and one leg",
    "gallows: the whole figure without feet", "gallows: the whole figure with one foot",
    "gallows: the whole figure, standing", "hanged"};

// A box holding just "?" becomes "blank"; other text is upper-cased, so "c" gives "C".
std::string spoken(const std::string &boxText)
{
    if (boxText == "?")
        return "blank";
    std::string letters = boxText;
    // toupper is undefined for negative values, which a plain char can hold, hence the cast to
    // unsigned char.
    for (char &c : letters)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return letters;
}

// A spot as a review of the window reads it: nothing for an unused one.
std::string spokenSpot(const std::string &boxText)
{
    // An empty text also finds nothing, so "" and a run of spaces both give an empty result.
    if (boxText.find_first_not_of(' ') == std::string::npos)
        return {};
    return spoken(boxText);
}

// "Holder of the top time", for the record whose value is "Top time".
std::string holderName(const Record &record)
{
    std::string name = record.spoken;
    name[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(name[0])));
    return "Holder of the " + name;
}

// Compares the count as text: "0" gives "No guesses left.", "1" gives "1 guess left." and "7"
// gives "7 guesses left."
std::string guessesLeft(const std::string &count)
{
    if (count == "0")
        return "No guesses left.";
    return count + (count == "1" ? " guess left." : " guesses left.");
}

} // namespace

void TForm1::describeForScreenReaders()
{
    setAccessibleRole(*this, AccessibleRole::Frame);

    const auto labelled = [](TEdit &label, const std::string &labelName, TEdit &value,
                              const std::string &valueName) {
        setAccessibleName(label, labelName);
        setAccessibleName(value, valueName);
        setAccessibleLabel(value, label);
    };
    // Holds references, so the table below works on the form's own boxes and not on copies.
    struct Pair
    {
        TEdit &label;
        TEdit &value;
        const char *labelName;
        const char *valueName;
    };
    // Where the label box alone would leave the listener guessing, both carry the full name.
    const std::array<Pair, 6> pairs{
        {{Edit16, Lleft, "Letters Left:", "Letters Left:"}, {Edit29, score, "Score:", "Score:"},
            {Edit19, outof, "out of", "out of"}, {Edit17, Gleft, "Guesses Left:", "Guesses Left:"},
            {Edit2, time, "Time:", "Time in seconds:"},
            {Edit1, Winrow, "Wins in a row:", "Wins in a row:"}}};
    for (const Pair &pair : pairs)
        labelled(pair.label, pair.labelName, pair.value, pair.valueName);
    // Screen readers read a labelled box by its label's text, and three of those say "Top:".
    setAccessibleDescription(time, "seconds");
    for (const Record &record : records()) {
        const std::string spoken = record.spoken;
        const std::string unit = record.unit;
        // The unit brings its own leading space: "Top time" with the unit " seconds" would give
        // "Top time in seconds:".
        labelled(*record.label, spoken + ":", *record.value,
            spoken + (unit.empty() ? "" : " in" + unit) + ":");
        setAccessibleDescription(*record.value, record.description);
        setAccessibleName(*record.holder, holderName(record));
        // Captures the record by value, so the callback doesn't depend on the loop's reference
        // after the loop ends.
        setAccessibleDescription(*record.holder, [record] {
            return record.waitsForName() ? std::string("new record: type your name here")
                                         : std::string();
        });
        refreshAccessibleDescription(*record.holder);
    }

    // The order must match kStageLooks, as one index serves both: Image4 gets the bare floor, man1
    // the empty gallows and man10 "hanged".
    const std::array<TImage *, 11> pictures{
        &Image4, &man1, &man2, &man3, &man4, &man5, &man6, &man7, &man8, &man9, &man10};
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        setAccessibleRole(*pictures[i], AccessibleRole::Picture);
        setAccessibleDescription(*pictures[i], kStageLooks[i]);
    }

    const auto gauge = [](TGauge &control, const char *name, auto value) {
        setAccessibleRole(control, AccessibleRole::ProgressBar);
        setAccessibleName(control, name);
        setAccessibleValue(control, value);
    };
    // Pairs percentDone with a fixed 0 to 100, whatever range the gauge itself has; the other two
    // gauges report their own limits.
    const auto won = [this] { return AccessibleValue{percent.percentDone(), 0, 100}; };
    gauge(percent, "Rounds won, percent", won);
    gauge(ManCount, "Guesses left, bar", [this] {
        return AccessibleValue{ManCount.progress(), ManCount.minValue(), ManCount.maxValue()};
    });
    gauge(TimeCount, "Tenths of the running second", [this] {
        return AccessibleValue{TimeCount.progress(), TimeCount.minValue(), TimeCount.maxValue()};
    });

    concealWhileHidden(answer);
    for (TEdit *spot : spots())
        setSpokenText(*spot, spokenSpot);
    // The clock's box changes every second; its value is read when the player comes to it.
    keepChangesQuiet(time);
}

// Counts the spots showing "?", so it must run once the board is set and before a letter is
// revealed. Five of them and "9" in Gleft give "A new round: 5 letters, 9 guesses left."
void TForm1::announceRound()
{
    int letters = 0;
    for (TEdit *spot : spots())
        letters += spot->text() == "?" ? 1 : 0;
    announce("A new round: " + std::to_string(letters) + (letters == 1 ? " letter, " : " letters, ")
        + guessesLeft(Gleft.text()));
}

void TForm1::announceNewRecord(const Record &record)
{
    // The value box must already hold the new record, since its text is read here.
    announce("New record, " + std::string(record.message) + ": " + record.spoken + " holds "
        + record.value->text() + record.unit + ". Type your name into the red box "
        + holderName(record) + ".");
}

void TForm1::announceWin() { announce("You won the round."); }

void TForm1::announceLoss() { announce("You lost the round. The word was " + state.word + "."); }

void TForm1::announceGiveUp() { announce("You gave up the round."); }

void TForm1::announceAbout(bool shown)
{
    announce(shown ? "About is shown over the window. Tab to it to read it; Space closes it."
                   : "About is closed.");
}

// The caller decides hit or miss; state.guess must still hold the letter tried. Unused spots are
// skipped and the rest joined by spaces: "c", "?", "t" are spoken as "C blank T".
void TForm1::announceGuess(bool hit)
{
    std::string board;
    for (TEdit *spot : spots()) {
        const std::string shown = spot->text();
        if (shown.empty() || shown == " ")
            continue;
        board += (board.empty() ? "" : " ") + spoken(shown);
    }
    announce(std::string(hit ? "Hit: " : "Miss: ") + spoken(state.guess) + ". Board: " + board
        + ". " + guessesLeft(Gleft.text()));
}
