// buildBoard of theme 3 on a shown main window, repeated: each build replaces
// the previous full board and is painted before the next one starts. Run it in
// a folder whose base.mdb gives theme 3 seven categories of at least six
// enabled questions.

#include "BuildTimes.h"

#include "ui/board/BoardView.h"
#include "ui/Application.h"
#include "ui/Boxes.h"
#include "ui/MainWindow.h"

#include <QElapsedTimer>
#include <QThread>
#include <QWindow>

#include <cstdio>

namespace {

// One build, painted as the event loop paints after a menu command: by
// delivering the update requests that the build posted.
void buildOnce(MainWindow &window)
{
    window.playTheme(3, QString());
    QCoreApplication::processEvents();
}

// The measured loop; named so that an instruction count can be limited to it.
Q_NEVER_INLINE void timedBuilds(MainWindow &window, BuildTimes &times, int count)
{
    for (int i = 0; i < count; ++i) {
        times.start();
        buildOnce(window);
        times.stop();
    }
}


} // namespace

int main(int argc, char *argv[])
{
    bool boxShown = false;
    boxes::setHandler([&boxShown](const boxes::Box &box) {
        std::fprintf(stderr, "bench_board: box: %s\n", qPrintable(box.text));
        boxShown = true;
        return boxes::Answer::Ok;
    });

    Application app(argc, argv);
    // A base elsewhere (a server's URI, say) instead of base.mdb here.
    const BaseLocation base(qEnvironmentVariable("TARVELLA_BENCH_BASE", QStringLiteral("base.mdb")));
    const int count = buildCount(argc, argv, 200);

    MainWindow window(base);
    window.show();
    waitForExposure(window);
    if (boxShown)
        return 2;

    for (int i = 0; i < warmUpBuilds; ++i)
        buildOnce(window);
    const BoardView &board = window.board();
    if (boxShown || board.captions().size() != 7 || board.buttons().size() != 42) {
        std::fprintf(stderr, "bench_board: theme 3 gave %d rows and %d buttons, not a full 7 x 6 board\n",
                     int(board.captions().size()), int(board.buttons().size()));
        return 2;
    }

    BuildTimes times(count);
    PaintCounter counter;
    timedBuilds(window, times, count);
    times.print("bench_board", counter.paints);
    return boxShown ? 2 : 0;
}
