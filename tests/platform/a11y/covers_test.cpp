/*
 * Checks how a control reports being covered by another, both in the description a reader fetches
 * and in the events a reader hears. The first test builds a new window for each row of a table,
 * creating controls below and above the tested one by order of creation, then reads that control's
 * description and state. The second keeps one window, shows and hides a panel, and compares what
 * the fixture's reader recorded since its last clear. Both rely on creation order for stacking, so
 * moving a create call changes what covers what.
 */
#include "tests/platform/a11y/reader_fixture.h"

#include <QAccessible>
#include <QAccessibleInterface>
#include <QRect>
#include <QWidget>
#include <memory>
#include <string>
#include <vector>

namespace {

// One possible cover, made as a button in the same window as the control under test.
struct Layer
{
    QRect place;
    bool madeLater; // after the control, so above it
    bool hidden;
    // Preferred for naming the cover; when it is empty the expected words use objectName instead.
    const char *accessibleName;
    const char *objectName;
};

struct CoverCase
{
    const char *what;
    // Order matters within the same madeLater value: a later entry is created later and so lies
    // higher.
    std::vector<Layer> layers;
    const char *description;
};

// Spans 40 to 72 on both axes. A layer at 30, 30 of 100 by 100 reaches 129 and holds it whole; one
// starting at 50, 50 leaves its left and top strips bare, so it does not count as a cover.
const QRect kUnder(40, 40, 33, 33);
const char kOwnWords[] = "gallows: the bare floor";

// A covered control is still shown (a reader that caches states would miss a change of it)
// and says in its description what covers it, in place of its own words.
class CoveredControls : public ReaderTest
{
};

} // namespace

TEST_F(CoveredControls, TheDescriptionNamesTheTopmostControlOverItWhole)
{
    const std::vector<CoverCase> cases = {
        {"a later control over it", {{{0, 0, 200, 200}, true, false, "about panel", ""}},
            "under about panel, unavailable"},
        {"a later control on its very place", {{kUnder, true, false, "Begin", ""}},
            "under Begin, unavailable"},
        {"a later control over part of it", {{{50, 50, 200, 200}, true, false, "Begin", ""}},
            kOwnWords},
        {"an earlier control over it", {{{0, 0, 200, 200}, false, false, "Begin", ""}}, kOwnWords},
        {"a later control over it, hidden", {{{0, 0, 200, 200}, true, true, "Begin", ""}},
            kOwnWords},
        {"two later controls over it",
            {{{0, 0, 200, 200}, true, false, "about panel", ""},
                {{30, 30, 100, 100}, true, false, "Begin", ""}},
            "under Begin, unavailable"},
        {"two, the upper one hidden",
            {{{0, 0, 200, 200}, true, false, "about panel", ""},
                {{30, 30, 100, 100}, true, true, "Begin", ""}},
            "under about panel, unavailable"},
        {"a cover with no accessible name", {{{0, 0, 200, 200}, true, false, "", "About"}},
            "under About, unavailable"},
    };
    for (const CoverCase &c : cases) {
        ExposedForm form;
        // Growth of the vector moves only the pointers, so controls already created in the form
        // keep their addresses. Declared after the form, they are destroyed before it.
        std::vector<std::unique_ptr<TButton>> layers;
        const auto make = [&](const Layer &layer) {
            auto &made = layers.emplace_back(std::make_unique<TButton>());
            // The caption "cover" appears in no expected description, so a name taken from the
            // caption would fail the test.
            made->create(form, layer.place.x(), layer.place.y(), layer.place.width(),
                layer.place.height(), "cover");
            setAccessibleName(*made, layer.accessibleName);
            made->widget()->setObjectName(QString::fromLatin1(layer.objectName));
            made->setVisible(!layer.hidden);
        };
        // Two passes over the layers, with the control created between them, turn madeLater into
        // real stacking order.
        for (const Layer &layer : c.layers) {
            if (!layer.madeLater)
                make(layer);
        }
        TButton under;
        under.create(form, kUnder.x(), kUnder.y(), kUnder.width(), kUnder.height(), "Q");
        setAccessibleDescription(under, [] { return std::string(kOwnWords); });
        for (const Layer &layer : c.layers) {
            if (layer.madeLater)
                make(layer);
        }
        form.showWindow();
        QAccessibleInterface *control = accessibleOf(under);
        EXPECT_EQ(control->text(QAccessible::Description).toStdString(), c.description) << c.what;
        const QAccessible::State state = control->state();
        // The word "unavailable" is only in the description: the state must stay that of a
        // visible, enabled control.
        EXPECT_FALSE(state.invisible) << c.what;
        EXPECT_FALSE(state.offscreen) << c.what;
        EXPECT_FALSE(state.disabled) << c.what;
    }
}

// The description changes as the cover comes and goes, and a reader is told of it for each
// control under the cover whole, with the new words ready to read.
TEST_F(CoveredControls, ACoverShownOrHiddenTellsEachControlUnderIt)
{
    TButton inside, partly, hiddenInside;
    TEdit box;
    TMemo panel;
    TButton onTop;
    inside.create(form, 20, 20, 30, 30, "Q");
    box.create(form, 60, 20, 60, 24);
    // Runs from x 180 to 239 while the panel ends at 209, so it is covered only in part.
    partly.create(form, 180, 20, 60, 30, "W");
    hiddenInside.create(form, 20, 80, 30, 30, "E");
    hiddenInside.hide();
    panel.create(form, 10, 10, 200, 150);
    panel.hide();
    setAccessibleName(panel, "about panel");
    // Lies within the panel's area but is created after it, so it is above and stays uncovered.
    onTop.create(form, 30, 120, 30, 20, "R");
    form.showWindow();
    // Where Qt cannot be told that a reader listens, nothing is worked out to tell.
    const int told = ScreenReader::layerOn() ? 1 : 0;

    struct Step
    {
        const char *what;
        bool show;
        QString words;
    };
    // Showing the panel a second time proves that the change is told on each showing, not just the
    // first.
    const std::vector<Step> steps = {{"the panel shown", true, "under about panel, unavailable"},
        {"the panel hidden", false, ""},
        {"the panel shown again", true, "under about panel, unavailable"}};
    for (const Step &step : steps) {
        reader.clear();
        panel.setVisible(step.show);
        // The description must be right even when told is 0; only the events depend on the layer
        // being on.
        for (TControl *under : std::initializer_list<TControl *>{&inside, &box}) {
            EXPECT_EQ(accessibleOf(*under)->text(QAccessible::Description), step.words)
                << step.what;
            const auto heard = reader.of(under->widget());
            int changes = 0;
            for (const HeardEvent &event : heard) {
                if (event.type == QAccessible::DescriptionChanged) {
                    ++changes;
                    // The reader copied the description while handling the event, so this fails if
                    // the event is sent before the new words can be read.
                    EXPECT_EQ(event.description, step.words) << step.what;
                }
            }
            EXPECT_EQ(changes, told) << step.what;
        }
        for (TControl *other : std::initializer_list<TControl *>{&partly, &hiddenInside, &onTop})
            EXPECT_EQ(reader.count(other->widget(), QAccessible::DescriptionChanged), 0)
                << step.what;
        // The control hidden under the panel is left out here: it must cause no event, but its
        // words are not checked.
        for (TControl *uncovered : std::initializer_list<TControl *>{&partly, &onTop})
            EXPECT_EQ(accessibleOf(*uncovered)->text(QAccessible::Description), "") << step.what;
    }
}
