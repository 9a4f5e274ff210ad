/*
 * Checks what Begin does to the form: how it reads the count and the word from HANGMAN.txt, what
 * it resets, what stays when a step fails, and how the word is drawn. A table of list files covers
 * the parsing, with the hidden answer and the twelve board spots as the visible result. The other
 * tests go through several rounds on one form, ending each by clearing state.playing and ticking,
 * or by giving up, before Begin is pressed again. The draw tests replace the clock, because the
 * time of day is the seed.
 */
#include "platform/base/sysutils.h"
#include "tests/game/game_fixture.h"

#include <map>

namespace {

using RoundStartTest = GameTest;

// One list file and the form it must lead to. An empty error means that no box may appear;
// otherwise exactly one error box with that text is expected.
struct ListCase
{
    const char *name;
    std::string list;
    std::string answer; // what the answer box shows after Begin
    std::string board; // the twelve spots, "_" for an empty one
    std::string error; // the error report's text, if Begin fails
};

// GoogleTest finds this overload by argument type and prints the case name in failure messages
// instead of the raw struct.
void PrintTo(const ListCase &c, std::ostream *os) { *os << c.name; }

// Longer than the 255 characters kept of a line, so the expected answer is its first 255.
const std::string kLong(300, 'q');

class WordListTest : public RoundStartTest, public testing::WithParamInterface<ListCase>
{
};

TEST_P(WordListTest, BeginLeavesTheBoardTheListDescribes)
{
    const ListCase &c = GetParam();
    writeFile("HANGMAN.txt", c.list);
    begin();

    EXPECT_EQ(form->answer.text(), c.answer);
    EXPECT_EQ(board(), c.board);
    // The streamed text is evaluated only when the check fails, so front() is not called on an
    // empty list.
    if (c.error.empty()) {
        EXPECT_TRUE(boxes.empty()) << boxes.front().text;
    } else {
        // Has to be an ASSERT, since boxes[0] below needs an entry.
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].type, mtError);
        EXPECT_EQ(boxes[0].text, c.error);
    }
    // Whatever the list holds, the round runs.
    EXPECT_TRUE(form->state.playing);
    EXPECT_FALSE(form->start.isVisible());
    EXPECT_EQ(form->Lleft.text(), "26");
    EXPECT_EQ(form->Gleft.text(), "10");
    EXPECT_EQ(form->time.text(), "0");
}

// Lines end in CR LF; with LF alone the whole file is taken as the count line. The board shows ?
// for each character, hyphen and blank included, up to twelve, blanks for the spots beyond the
// word, and underscores where a failed first Begin left the spots empty. When adding bytes as hex
// escapes, mind the next character: in "fi\x1Ag" the escape stops only because g is not a hex
// digit.
INSTANTIATE_TEST_SUITE_P(Lists, WordListTest,
    testing::Values(ListCase{"one_word", "1\r\napple\r\n", "apple", "?????       ", ""},
        ListCase{"capitals_lowered", "1\r\nApPLE\r\n", "apple", "?????       ", ""},
        ListCase{
            "accented_capitals_lowered", "1\r\n\xC9T\xC9\r\n", "\xE9t\xE9", "???         ", ""},
        ListCase{"twelve_letters", "1\r\nabcdefghijkl\r\n", "abcdefghijkl", "????????????", ""},
        ListCase{
            "fifteen_letters", "1\r\nabcdefghijklmno\r\n", "abcdefghijklmno", "????????????", ""},
        ListCase{"hyphen_and_blank", "1\r\nab-c d\r\n", "ab-c d", "??????      ", ""},
        ListCase{"empty_line_drawn", "1\r\n\r\napple\r\n", "", "            ", ""},
        ListCase{"count_beyond_the_lines", "7\r\n", "", "            ", ""},
        ListCase{"no_line_end_at_all", "1\r\npear", "pear", "????        ", ""},
        ListCase{"blanks_before_count", "   1\r\npear\r\n", "pear", "????        ", ""},
        ListCase{"hex_count", "$1\r\nplum\r\n", "plum", "????        ", ""},
        ListCase{"hex_count_of_one_lowercase", "$0000001\r\nfig\r\n", "fig", "???         ", ""},
        ListCase{
            "count_zero_takes_first_word", "0\r\nkiwi\r\nlime\r\n", "kiwi", "????        ", ""},
        ListCase{"negative_count_takes_first_word", "-3\r\nkiwi\r\n", "kiwi", "????        ", ""},
        ListCase{"long_line_cut_to_255", "1\r\n" + kLong + "\r\n", kLong.substr(0, 255),
            "????????????", ""},
        ListCase{"ctrl_z_ends_the_word", "1\r\nfi\x1Ag\r\n", "fi", "??          ", ""},
        ListCase{"ctrl_z_before_the_word", "1\x1A\r\nfig\r\n", "", "            ", ""},
        ListCase{"blank_after_count", "12 \r\napple\r\n", "", "____________",
            "'12 ' is not a valid integer value."},
        ListCase{"letters_for_count", "ten\r\napple\r\n", "", "____________",
            "'ten' is not a valid integer value."},
        ListCase{"empty_count_line", "\r\napple\r\n", "", "____________",
            "'' is not a valid integer value."},
        ListCase{"lf_only_lines", "1\napple\n", "", "____________",
            "'1\napple\n' is not a valid integer value."}),
    [](const testing::TestParamInfo<ListCase> &info) { return std::string(info.param.name); });

TEST_F(RoundStartTest, CountKeepsItsLowSixteenBits)
{
    writeFile("HANGMAN.txt", "70000\r\nword\r\n");
    begin();
    // 70000 - 65536 = 4464. In the same way $FFFF0001 below keeps only its low half, 1.
    EXPECT_EQ(form->state.wordCount, 4464);

    writeFile("HANGMAN.txt", "$FFFF0001\r\nword\r\n");
    tick();
    form->state.playing = false;
    tick();
    begin();
    EXPECT_EQ(form->state.wordCount, 1);
    EXPECT_EQ(form->answer.text(), "word");
}

TEST_F(RoundStartTest, MissingListAtFirstBeginLeavesEmptySpotsAndTheFirstGuessWins)
{
    std::filesystem::remove("HANGMAN.txt");
    begin();
    ASSERT_EQ(boxTexts(), std::vector<std::string>{"File not found."});
    EXPECT_EQ(boxes[0].type, mtError);
    EXPECT_EQ(board(), "____________");
    EXPECT_TRUE(form->state.playing);

    guess('e');
    // The file error is still first in the list, so the win is looked up at the back.
    EXPECT_EQ(boxTexts().back(), "You won!");
    EXPECT_EQ(form->score.text(), "1");
    EXPECT_EQ(form->outof.text(), "1");
}

TEST_F(RoundStartTest, FailedListKeepsThePreviousRoundsBoard)
{
    begin();
    guess('p');
    ASSERT_EQ(board(), "?pp??       ");
    std::filesystem::remove("HANGMAN.txt");
    // Queued for the give-up box that the next press opens, which ends the running round.
    answers.push_back(mrYes);
    press(form->Button1);
    tick();
    // Drops the give-up question, so that the comparison below sees only the error from the second
    // Begin.
    boxes.clear();
    begin();
    ASSERT_EQ(boxTexts(), std::vector<std::string>{"File not found."});
    EXPECT_EQ(board(), "?pp??       ");
    EXPECT_EQ(form->answer.text(), "apple");
    EXPECT_TRUE(form->state.playing);
    // The counters are reset before the list is read, so they are fresh although the board is
    // still the old one.
    EXPECT_EQ(form->Lleft.text(), "26");
}

TEST_F(RoundStartTest, BeginResetsTheRoundButNotTheTallies)
{
    begin();
    guess('z');
    guess('q');
    // Makes sure there is something to reset: two misses have shown man2 and disabled z.
    ASSERT_TRUE(form->man2.isVisible());
    ASSERT_FALSE(letter('z').isEnabled());
    // Ended by hand, so that no win or loss changes the tallies written next.
    form->state.playing = false;
    form->score.setText("3");
    form->outof.setText("5");
    form->Winrow.setText("2");
    tick();

    begin();
    EXPECT_EQ(form->Gleft.text(), "10");
    EXPECT_EQ(form->Lleft.text(), "26");
    EXPECT_EQ(form->state.ticks, 0);
    for (char c = 'a'; c <= 'z'; ++c)
        EXPECT_TRUE(letter(c).isEnabled()) << c;
    for (TImage *stage : {&form->man1, &form->man2, &form->man10})
        EXPECT_FALSE(stage->isVisible());
    EXPECT_TRUE(form->Image4.isVisible());
    EXPECT_EQ(form->score.text(), "3");
    EXPECT_EQ(form->outof.text(), "5");
    EXPECT_EQ(form->Winrow.text(), "2");
}

TEST_F(RoundStartTest, StartCueThatCannotPlayStopsBeginAfterTheCounters)
{
    form->Csound.setChecked(true);
    // Traces of an earlier round: a Begin that got past the cue would hide man3 and enable q
    // again.
    form->man3.show();
    form->butq.setEnabled(false);
    begin(); // no cue files here at all
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].type, mtError);
    EXPECT_FALSE(boxes[0].text.empty());
    EXPECT_EQ(boxes[0].text.back(), '.');
    EXPECT_TRUE(form->state.playing);
    EXPECT_EQ(form->Gleft.text(), "10");
    EXPECT_EQ(form->time.text(), "0");
    // The steps after the cue did not run.
    EXPECT_TRUE(form->man3.isVisible());
    EXPECT_FALSE(form->butq.isEnabled());
    EXPECT_EQ(form->answer.text(), "");
}

TEST_F(RoundStartTest, DrawIsUniformOverTheList)
{
    writeFile("HANGMAN.txt", "3\r\napple\r\nbanana\r\ncherry\r\n");
    // Each Begin seeds from the time of day; let a hundredth of a second pass between them.
    int hundredths = 0;
    // Every reading moves the clock on by one, so no two rounds get the same seed.
    ScriptedClock clock([&] { return static_cast<std::uint32_t>(hundredths += 1); });
    std::map<std::string, int> seen;
    for (int round = 0; round < 300; ++round) {
        form->state.playing = false;
        tick();
        begin();
        ++seen[form->answer.text()];
    }
    // A blank or cut word would show up as a fourth key.
    ASSERT_EQ(seen.size(), 3u);
    // 300 draws over three words give about 100 each, with a standard deviation near 8, so these
    // limits are almost five deviations away.
    for (const auto &[word, count] : seen)
        EXPECT_TRUE(count > 60 && count < 140) << word << " drawn " << count << " times";
}

TEST_F(RoundStartTest, EachBeginSeedsTheDrawFromTheTimeOfDay)
{
    // A thousand words, so that two unrelated draws agree one time in a thousand.
    std::string list = "1000\r\n";
    // The three decimal digits of i become letters: 0 gives aaa, 123 gives bcd, 999 gives jjj, so
    // no word repeats.
    for (int i = 0; i < 1000; ++i)
        list +=
            std::string{char('a' + i / 100), char('a' + i / 10 % 10), char('a' + i % 10)} + "\r\n";
    writeFile("HANGMAN.txt", list);
    std::uint32_t now = 12 * 360000; // noon, in hundredths of a second
    // The lambda holds now by reference, so drawAt sets the clock just by assigning to it.
    ScriptedClock clock([&] { return now; });
    const auto drawAt = [&](std::uint32_t hundredths) {
        now = hundredths;
        form->state.playing = false;
        tick();
        begin();
        return form->answer.text();
    };

    // The same moment of the day draws the same word, however often Begin is pressed.
    const std::string atNoon = drawAt(12 * 360000);
    for (int round = 0; round < 20; ++round)
        EXPECT_EQ(drawAt(12 * 360000), atNoon) << "round " << round;

    // Moments a hundredth of a second apart draw words of their own.
    std::map<std::string, int> seen;
    for (std::uint32_t h = 1; h <= 20; ++h)
        ++seen[drawAt(12 * 360000 + h)];
    // Twenty draws from a thousand words rarely collide, about 0.2 pairs on average, so 15 leaves
    // room for chance but not for neighbouring seeds that share a word.
    EXPECT_GE(seen.size(), 15u);
    // Noon again after other draws: the word depends on the seed, not on what was drawn before it.
    EXPECT_EQ(drawAt(12 * 360000), atNoon);
}

} // namespace
