// Begin over arbitrary word-list bytes: either the error the list deserves, or a word that the
// list holds at a line that could be drawn, laid out on the twelve spots; then one guess.

#include "fuzz/form_harness.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace {

// Holds after a failed Begin too, so it is called before the two outcomes are told apart.
void checkBoard(TForm1 &f)
{
    for (TEdit *spot : f.spots()) {
        if (spot->text().size() != 1)
            fuzz::failCheck("a spot does not hold one character", spot->text());
    }
}

bool drawable(const std::vector<std::string> &lines, std::int16_t count, const std::string &word)
{
    const std::int32_t last = count >= 1 ? count : 1;
    for (std::int32_t k = 1; k <= last; ++k) {
        if (fuzz::referenceLower(fuzz::lineAt(lines, static_cast<std::size_t>(k))) == word)
            return true;
        // Once k is past the last line, further lines are all empty and just an empty word can
        // match. Stopping here spares up to 32767 rounds for a short file with a large count.
        if (static_cast<std::size_t>(k) >= lines.size())
            return word.empty(); // every later line is empty too
    }
    return false;
}

} // namespace

// One Begin on a valid one-word list lays out the board before the first input, so a failing Begin
// has a known board to leave alone.
extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    TForm1 &f = fuzz::startForm();
    fuzz::writeBytes("HANGMAN.txt", "1\r\nsetup\r\n");
    dispatch([&] { f.startClick(&f.start); });
    fuzz::settle(f);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    TForm1 &f = *fuzz::harness().form;
    const std::string list(reinterpret_cast<const char *>(data), size);
    fuzz::writeBytes("HANGMAN.txt", list);
    // Taken before Begin, because a list with a bad count must leave the spots and the answer box
    // as they were.
    std::vector<std::string> before;
    for (TEdit *spot : f.spots())
        before.push_back(spot->text());
    const std::string answerBefore = f.answer.text();
    fuzz::harness().boxes.clear();

    dispatch([&] { f.startClick(&f.start); });

    const std::vector<std::string> lines = fuzz::referenceLines(list);
    const std::string first = fuzz::lineAt(lines, 0);
    const std::optional<std::int32_t> count = fuzz::referenceStrToInt(first);
    // These hold on both outcomes: the round starts and the counters are reset even when the count
    // does not convert.
    if (!f.state.playing || f.Lleft.text() != "26" || f.Gleft.text() != "10")
        fuzz::failCheck("Begin did not start the round", f.Lleft.text());
    checkBoard(f);
    if (!count) {
        if (fuzz::boxTexts() != std::vector<std::string>{fuzz::conversionMessage(first) + "."})
            fuzz::failCheck("expected the conversion error", fuzz::joined(fuzz::boxTexts()));
        for (std::size_t i = 0; i < 12; ++i) {
            if (f.spots()[i]->text() != before[i])
                fuzz::failCheck("a failed Begin changed the board", before[i]);
        }
        // After a failed conversion the word variable holds the first line itself, the text that
        // was meant to be the count.
        if (f.answer.text() != answerBefore || f.state.word != first)
            fuzz::failCheck("a failed Begin changed the answer", f.state.word);
        fuzz::settle(f);
        return 0;
    }

    if (!fuzz::harness().boxes.empty())
        fuzz::failCheck("Begin reported", fuzz::joined(fuzz::boxTexts()));
    const std::string word = f.state.word;
    if (!drawable(lines, static_cast<std::int16_t>(*count), word))
        fuzz::failCheck("the word is no line that could be drawn", word);
    if (f.answer.text() != word)
        fuzz::failCheck("the answer box does not show the word", f.answer.text());
    if (f.state.wordLen != static_cast<std::int16_t>(word.size()))
        fuzz::failCheck("wordLen", word);
    // A word longer than twelve characters shows its first twelve; a shorter one leaves blanks
    // behind it.
    const std::size_t onBoard = std::min<std::size_t>(12, word.size());
    for (std::size_t i = 0; i < 12; ++i) {
        if (f.spots()[i]->text() != (i < onBoard ? "?" : " "))
            fuzz::failCheck("spot layout", word);
    }

    // One guess: the word's first character if a button can make it, else a letter.
    const char letter = !word.empty() && word[0] >= 'a' && word[0] <= 'z' ? word[0] : 'q';
    // Boxes are emptied before the guess, so that the checks below see just what this guess
    // opened.
    fuzz::harness().boxes.clear();
    fuzz::clickLetter(f, letter);
    f.Timer1.deliverTick();
    checkBoard(f);
    if (f.Lleft.text() != "25")
        fuzz::failCheck("the guess was not counted once", f.Lleft.text());
    const auto spots = f.spots();
    bool hidden = false;
    for (std::size_t i = 0; i < 12; ++i) {
        // For "hello" and the letter h the board must read h, four question marks and seven
        // blanks.
        const std::string expected = i >= onBoard ? " "
            : word[i] == letter                   ? std::string(1, letter)
                                                  : "?";
        if (spots[i]->text() != expected)
            fuzz::failCheck("reveal", word + " spot " + std::to_string(i) + " " + spots[i]->text());
        hidden = hidden || expected == "?";
    }
    // An empty word has no "?" from the start, so the first guess, here q, already wins.
    if (!hidden && f.state.playing)
        fuzz::failCheck("a board without \"?\" did not win", word);
    if (hidden && (!f.state.playing || !fuzz::harness().boxes.empty()))
        fuzz::failCheck("the round ended early", fuzz::joined(fuzz::boxTexts()));
    // Just the first box is compared, since record announcements or a conversion error may follow
    // the win.
    if (!hidden && (fuzz::harness().boxes.empty() || fuzz::harness().boxes[0].text != "You won!"))
        fuzz::failCheck("no win announced", fuzz::joined(fuzz::boxTexts()));
    // A round still open is given up. The scripted person answers the warning box with yes, so the
    // round ends before the next input.
    if (f.state.playing)
        dispatch([&] { f.Button1Click(&f.Button1); });
    fuzz::settle(f);
    return 0;
}
