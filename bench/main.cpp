#include "platform/desktop/application.h"

#include <benchmark/benchmark.h>
#include <cstdlib>

int main(int argc, char **argv)
{
    // A real window that is never shown: nothing reaches a screen, nothing repaints.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    Application::initialize(argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
