// buildBoard of theme 3 on a shown main window, repeated: each build replaces
// the previous full board and is painted before the next one starts. Run it in
// a folder whose base.mdb gives theme 3 seven categories of at least six
// enabled questions.

#include "BoardBuilds.h"

#include "ui/Application.h"

int main(int argc, char *argv[])
{
    const bool &boxShown = boxesNoted("bench_board");
    Application app(argc, argv);
    const int count = buildCount(argc, argv, 200);

    MainWindow window(benchBase());
    window.show();
    waitForExposure(window);
    if (boxShown || !warmFullBoard(window, "bench_board") || boxShown)
        return 2;

    BuildTimes times(count);
    PaintCounter counter;
    timedBuilds(window, times, count);
    times.print("bench_board", counter.paints);
    return boxShown ? 2 : 0;
}
