#include "tests/platform/a11y/reader_fixture.h"
#include "tests/support/widget_driver.h"

#include <QAccessible>
#include <QAccessibleInterface>
#include <QString>
#include <set>
#include <string>
#include <vector>

namespace {

// What the game announces is Windows-1252: 0xE9 is an e with an acute, 0x80 the euro sign.
const std::string kBytes = "Caf\xE9 \x80"
                           "5";
const QString kSpoken = QString::fromUtf8("Café €5");

class Announcements : public ReaderTest
{
protected:
    void SetUp() override
    {
        box.create(form, 8, 8, 120, 24);
        button.create(form, 8, 40, 120, 30, "Begin");
        picture.create(form, 8, 80, 40, 40);
    }

    TEdit box;
    TButton button;
    TImage picture;
};

} // namespace

// The first window made speaks, at once, even while another window has the focus.
TEST_F(Announcements, TheMainWindowSaysTheTextAtOnceWhereverTheFocusIs)
{
    ExposedForm other;
    TEdit focused;
    focused.create(other, 8, 8, 120, 24);
    showAndActivate(form);
    showAndActivate(other);
    reader.clear();
    announce(kBytes);
    EXPECT_EQ(lastAnnouncement(), kBytes);
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    // The toolkit's own event, from the form, spoken before whatever is queued.
    ASSERT_EQ(reader.heard().size(), 1u);
    const HeardEvent &said = reader.heard()[0];
    EXPECT_EQ(said.type, QAccessible::Announcement);
    EXPECT_EQ(said.object, form.widget());
    EXPECT_EQ(said.announced, kSpoken);
    EXPECT_EQ(said.politeness, static_cast<int>(QAccessible::AnnouncementPoliteness::Assertive));
#else
    // A notification of the form, named with the text before it is shown.
    std::vector<QAccessible::Event> types;
    for (const HeardEvent &heard : reader.heard())
        types.push_back(heard.type);
    ASSERT_EQ(types,
        (std::vector<QAccessible::Event>{QAccessible::NameChanged, QAccessible::ObjectShow}));
    for (const HeardEvent &heard : reader.heard()) {
        EXPECT_EQ(heard.role, QAccessible::Notification);
        EXPECT_EQ(heard.name, kSpoken);
        QAccessibleInterface *notification = QAccessible::accessibleInterface(heard.id);
        ASSERT_NE(notification, nullptr);
        EXPECT_EQ(notification->parent(), accessibleOf(form));
    }
    EXPECT_FALSE(reader.heard()[1].state.invisible);
#endif
}

// What was said belongs to the window that said it: a new main window has said nothing.
TEST(AnnouncementsOfAWindow, LastAnnouncementIsTheMainWindowsOwn)
{
    ScreenReader reader;
    announce("before any window");
    EXPECT_TRUE(reader.heard().empty());
    EXPECT_EQ(lastAnnouncement(), "");
    std::vector<QAccessible::Id> announcerIds;
    {
        ExposedForm first;
        EXPECT_EQ(lastAnnouncement(), "");
        announce("Miss: X.");
        announce("You won the round.");
        EXPECT_EQ(lastAnnouncement(), "You won the round.");
        for (QAccessibleInterface *turn : announcers(first))
            announcerIds.push_back(QAccessible::uniqueId(turn));
    }
    // The objects announcements came from go with their window.
    for (QAccessible::Id id : announcerIds)
        EXPECT_EQ(QAccessible::accessibleInterface(id), nullptr) << id;
    ExposedForm next;
    EXPECT_EQ(lastAnnouncement(), "");
    announce("Hit: E.");
    EXPECT_EQ(lastAnnouncement(), "Hit: E.");
}

#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
// Announcements are the toolkit's own events: a review of the window finds no object of them,
// before or after some of them.
TEST_F(Announcements, NoAnnouncementLeavesAnObjectBehind)
{
    form.showWindow();
    QAccessibleInterface *window = accessibleOf(form);
    const auto widgetsOnly = [&](const char *when) {
        EXPECT_TRUE(announcers(form).empty()) << when;
        EXPECT_EQ(window->childCount(), 3) << when;
        for (int i = 0; i < window->childCount(); ++i) {
            ASSERT_NE(window->child(i), nullptr) << when << ", child " << i;
            EXPECT_NE(window->child(i)->object(), nullptr) << when << ", child " << i;
            EXPECT_EQ(window->indexOfChild(window->child(i)), i) << when << ", child " << i;
        }
    };
    widgetsOnly("before the first");
    announce("Miss: X. Board: blank blank blank blank blank. 9 guesses left.");
    announce("one more");
    EXPECT_EQ(lastAnnouncement(), "one more");
    widgetsOnly("after two");
}
#else
TEST_F(Announcements, SuccessiveAnnouncementsTakeTurns)
{
    form.showWindow();
    const std::vector<QAccessibleInterface *> turns = announcers(form);
    ASSERT_GE(turns.size(), 2u) << "one object alone would let a quick second text overwrite "
                                   "the first before a screen reader reads it";
    const auto said = [](int n) { return QStringLiteral("announcement %1").arg(n); };
    const int rounds = 2 * static_cast<int>(turns.size()) + 1;
    std::vector<QAccessibleInterface *> used;
    for (int n = 0; n < rounds; ++n) {
        announce(said(n).toStdString());
        // The text is shown on one object alone; the one before is hidden and keeps its text.
        QAccessibleInterface *shown = nullptr;
        for (QAccessibleInterface *turn : turns) {
            if (!turn->state().invisible) {
                EXPECT_EQ(shown, nullptr) << "two shown at announcement " << n;
                shown = turn;
            }
        }
        ASSERT_NE(shown, nullptr) << n;
        EXPECT_EQ(shown->text(QAccessible::Name), said(n));
        if (n > 0) {
            EXPECT_NE(shown, used.back()) << n;
            EXPECT_EQ(used.back()->text(QAccessible::Name), said(n - 1));
        }
        used.push_back(shown);
    }
    // Every object takes its turn, in a fixed round.
    for (std::size_t n = 0; n + turns.size() < used.size(); ++n)
        EXPECT_EQ(used[n], used[n + turns.size()]) << n;
    EXPECT_EQ(std::set<QAccessibleInterface *>(used.begin(), used.end()).size(), turns.size());
}

// A reader takes the text from the object the show event names, so the one before is hidden
// first and the new one is named before it shows; the window lists them after its widgets.
TEST_F(Announcements, EachTextIsNamedAndShownAfterTheLastIsHidden)
{
    form.showWindow();
    QAccessibleInterface *window = accessibleOf(form);
    const std::vector<QAccessibleInterface *> turns = announcers(form);
    ASSERT_EQ(window->childCount(), 3 + static_cast<int>(turns.size()));
    for (int i = 0; i < window->childCount(); ++i) {
        EXPECT_EQ(window->indexOfChild(window->child(i)), i) << "child " << i;
        EXPECT_EQ(window->child(i)->parent(), window) << "child " << i;
        EXPECT_EQ(window->child(i)->object() == nullptr, i >= 3) << "child " << i;
    }
    announce("Miss: X.");
    reader.clear();
    announce("Hit: E.");
    const std::vector<HeardEvent> &heard = reader.heard();
    ASSERT_EQ(heard.size(), 3u);
    EXPECT_EQ(heard[0].type, QAccessible::ObjectHide);
    EXPECT_EQ(heard[0].name, "Miss: X.");
    EXPECT_TRUE(heard[0].state.invisible);
    EXPECT_EQ(heard[1].type, QAccessible::NameChanged);
    EXPECT_EQ(heard[2].type, QAccessible::ObjectShow);
    EXPECT_EQ(heard[1].id, heard[2].id);
    EXPECT_NE(heard[0].id, heard[2].id);
    EXPECT_EQ(heard[2].name, "Hit: E.");
    EXPECT_FALSE(heard[2].state.invisible);
    EXPECT_EQ(heard[2].role, QAccessible::Notification);
}
#endif
