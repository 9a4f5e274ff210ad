// Resident memory over thousands of message boxes, each shown, painted and answered in turn, as
// a player who asks to give up and then says No.

#include "bench/bench_support.h"
#include "platform/base/seam.h"
#include "platform/widgets/controls.h"
#include "platform/widgets/person.h"
#include "ui/form1.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <benchmark/benchmark.h>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

double residentMegabytes()
{
    long pages = 0;
    long resident = 0;
    std::ifstream("/proc/self/statm") >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / 1e6;
}

// Says No once the box is on the screen and drawn, as a player who reads it does.
class PlayerWhoSaysNo : public Person
{
public:
    void answer(OpenBox &box) override
    {
        box.whenWaiting([this, &box] { onceDrawn(box); });
        box.waitForAnswer();
    }

private:
    void onceDrawn(OpenBox &box)
    {
        const QWidget *shown = QApplication::activeModalWidget();
        if (!shown || !shown->windowHandle() || !shown->windowHandle()->isExposed()) {
            QTimer::singleShot(1, [this, &box] { onceDrawn(box); });
            return;
        }
        // Exposed: it is drawn in this pass of the event loop, and answered in the next.
        QTimer::singleShot(0, [&box] { box.press(mrNo); });
    }

    Replace<Person> m_inForce{*this};
};

// Give up, then No, 5,000 times, over the shown window. The counters are the resident memory
// before, after the first box, the hundredth and each thousandth, and its growth from the first
// box to the last: flat means close to nothing. The boxes draw as on a screen under Xvfb
// (QT_QPA_PLATFORM=xcb) as well as offscreen.
void BM_GiveUpBoxes(benchmark::State &state)
{
    TForm1 &form = benchForm();
    form.showWindow();
    PlayerWhoSaysNo person;
    constexpr int kBoxes = 5000;
    for (auto _ : state) {
        double afterFirst = 0;
        state.counters["rss_MB_before"] = residentMegabytes();
        for (int box = 1; box <= kBoxes; ++box) {
            dispatch([&] { form.Button1Click(&form.Button1); });
            if (box == 1 || box == 100 || box % 1000 == 0) {
                const double now = residentMegabytes();
                state.counters["rss_MB_after_" + std::to_string(box)] = now;
                if (box == 1)
                    afterFirst = now;
            }
        }
        state.counters["growth_MB_first_to_last"] = residentMegabytes() - afterFirst;
    }
    // The other benchmarks' window is never shown.
    form.widget()->hide();
}
BENCHMARK(BM_GiveUpBoxes)->Unit(benchmark::kSecond)->Iterations(1);

} // namespace
