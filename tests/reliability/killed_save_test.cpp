#include "platform/files/text_file.h"
#include "tests/reliability/reliability_fixture.h"

#include <chrono>
#include <csignal>
#include <poll.h>
#include <random>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

// The records file is written as the game writes it: opened for reading, re-created, seven
// lines, closed.
void save(const std::string &tableText)
{
    TextFile file;
    file.assign("dontopen.txt");
    file.reset();
    file.rewrite();
    std::size_t start = 0;
    for (std::size_t end; (end = tableText.find("\r\n", start)) != std::string::npos;) {
        file.writeLine(tableText.substr(start, end - start));
        start = end + 2;
    }
    file.close();
}

int leftoverTemporaries()
{
    int count = 0;
    for (const auto &entry : std::filesystem::directory_iterator("."))
        count += entry.path().filename().string().rfind(".dontopen.txt.", 0) == 0;
    return count;
}

// Saves go through a temporary, or, where the file has a second name, over the old table.
enum class Path { Replace, InPlace };

void PrintTo(Path path, std::ostream *out)
{
    *out << (path == Path::Replace ? "replace" : "in place");
}

class KilledSaveTest : public testing::TestWithParam<Path>
{
};

TEST_P(KilledSaveTest, FileHoldsTheOldTableOrTheNewOneWhereverTheProcessDies)
{
    ScratchDir dir;
    // Of two lengths, so that a rewrite in place both cuts and grows the file.
    const std::string tables[] = {
        recordsTable("500", "2", "1", "Old"), recordsTable("30", "10", "2", "Somebody New")};
    writeFile("dontopen.txt", tables[0]);
    if (GetParam() == Path::InPlace)
        std::filesystem::create_hard_link("dontopen.txt", "other.txt");

    // Kill points are spread over about two saves' time.
    const auto started = std::chrono::steady_clock::now();
    for (int i = 0; i < 10; ++i)
        save(tables[i % 2]);
    const auto saveTime = (std::chrono::steady_clock::now() - started) / 10;
    const auto spread = std::chrono::duration_cast<std::chrono::microseconds>(saveTime * 2);

    const unsigned seed = std::random_device{}();
    std::mt19937 random(seed);
    std::uniform_int_distribution<long> delay(0, std::max<long>(spread.count(), 50));
    int killedInside = 0;
    int kept = 0;
    for (int kill = 0; kill < 100; ++kill) {
        int progress[2];
        ASSERT_EQ(pipe(progress), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(progress[0]);
            for (int n = 0;; ++n) {
                save(tables[n % 2]);
                if (write(progress[1], "s", 1) != 1)
                    _exit(1);
            }
        }
        close(progress[1]);
        // Once the child has saved whole tables, kill it at a random moment of a later save.
        pollfd ready{progress[0], POLLIN, 0};
        ASSERT_EQ(poll(&ready, 1, 10000), 1) << "the saving child made no progress";
        std::this_thread::sleep_for(std::chrono::microseconds(delay(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the child ended on its own: " << status;
        char done[4096];
        const ssize_t saves = read(progress[0], done, sizeof done);
        close(progress[0]);
        // What a killed save leaves beside the file stays there: later saves must not mind.
        const int leftovers = leftoverTemporaries();
        killedInside += leftovers > kept;
        kept = leftovers;

        const std::string content = readFile("dontopen.txt");
        const std::string shown = tableLines(content);
        ASSERT_TRUE(shown == tables[0] || shown == tables[1])
            << "kill " << kill << " after " << saves << " more saves (seed " << seed << ") left:\n"
            << content;
        if (GetParam() == Path::InPlace) {
            ASSERT_EQ(readFile("other.txt"), content) << "both names see one table";
            killedInside += content != shown; // between the new table's write and the cut
        }
    }
    // The spread should land some kills between writing the new table and putting it in place.
    RecordProperty("kills_inside_a_save", killedInside);
    std::cout << killedInside << " of 100 kills fell inside a save (seed " << seed << ")\n";
}

INSTANTIATE_TEST_SUITE_P(Paths, KilledSaveTest, testing::Values(Path::Replace, Path::InPlace),
    [](const auto &info) { return info.param == Path::Replace ? "replace" : "in_place"; });

} // namespace
