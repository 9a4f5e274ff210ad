#pragma once

// One real window for the whole fuzzing run, off screen in a scratch folder, its clock
// stopped and every box answered the moment it opens.

#include "fuzz/fuzz_support.h"
#include "platform/base/sysutils.h"
#include "platform/desktop/application.h"
#include "platform/widgets/controls.h"
#include "platform/widgets/dialogs.h"
#include "tests/support/records.h"
#include "tests/support/stand_ins.h"
#include "ui/form1.h"

#include <array>
#include <cstdlib>
#include <string>
#include <vector>

namespace fuzz {

struct FormHarness
{
    TForm1 *form = nullptr;
    std::vector<SeenBox> boxes;
};

inline FormHarness &harness()
{
    static FormHarness h;
    return h;
}

inline TForm1 &startForm()
{
    // The platform may take arguments it knows out of argv; libFuzzer's own stay untouched.
    static int argc = 1;
    static char name[] = "lettergrim-fuzz";
    static char *argv[] = {name, nullptr};
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    Application::initialize(argc, argv);
    enterScratchFolder();
    writeBytes("dontopen.txt", kDefaultTable);
    // The same draw for the same input, whenever it runs.
    static ScriptedClock clock([] { return 4321u; });
    static ScriptedPerson person([](const SeenBox &box) {
        harness().boxes.push_back(box);
        return box.type == mtWarning ? mrYes : mrOk;
    });

    FormHarness &h = harness();
    h.form = new TForm1;
    h.form->Timer1.setEnabled(false);
    h.form->Csound.setChecked(false);
    return *h.form;
}

inline void clickLetter(TForm1 &f, char letter)
{
    TButton &key = *f.letterPad()[letter - 'a'];
    dispatch([&] { key.OnClick(&key); });
}

// Ends the round and lets a clean tick run, so that the next input starts from the same state
// (the timer stays quiet about an error it has already shown until a tick runs through).
inline void settle(TForm1 &f)
{
    f.state.playing = false;
    for (TEdit *name : {&f.toptimename, &f.topGleftName, &f.topWinrowName}) {
        name->setColor(clWindow);
        name->setReadOnly(true);
    }
    f.Winrow.setText("0");
    f.Timer1.deliverTick();
}

inline std::vector<std::string> boxTexts()
{
    std::vector<std::string> texts;
    for (const auto &box : harness().boxes)
        texts.push_back(box.text);
    return texts;
}

inline std::string joined(const std::vector<std::string> &texts)
{
    std::string all;
    for (const std::string &t : texts)
        all += "[" + t + "]";
    return all;
}

} // namespace fuzz
