#pragma once

// buildOnce of theme 3 on a shown main window, as bench_board and
// bench_players time it. Run in a folder whose base.mdb gives theme 3 seven
// categories of at least six enabled questions.

#include "BuildTimes.h"

#include "ui/board/BoardView.h"
#include "ui/Boxes.h"
#include "ui/MainWindow.h"

#include <cstdio>

// Every box answered and said on stderr: a run that showed one measured something else.
inline const bool &boxesNoted(const char *program)
{
    static const char *name = nullptr;
    static bool shown = false;
    name = program;
    boxes::setHandler([](const boxes::Box &box) {
        std::fprintf(stderr, "%s: box: %s\n", name, qPrintable(box.text));
        shown = true;
        return boxes::Answer::Ok;
    });
    return shown;
}

// base.mdb here, or a base elsewhere (a server's URI, say) from TARVELLA_BENCH_BASE.
inline BaseLocation benchBase()
{
    return BaseLocation(qEnvironmentVariable("TARVELLA_BENCH_BASE", QStringLiteral("base.mdb")));
}

// One build, painted as the event loop paints after a menu command: by
// delivering the update requests that the build posted.
inline void buildOnce(MainWindow &window)
{
    window.playTheme(3, QString());
    QCoreApplication::processEvents();
}

// The warm-up builds; false, said on stderr, unless theme 3 gave a full 7 x 6 board.
inline bool warmFullBoard(MainWindow &window, const char *program)
{
    for (int i = 0; i < warmUpBuilds; ++i)
        buildOnce(window);
    const BoardView &board = window.board();
    if (board.captions().size() == 7 && board.buttons().size() == 42)
        return true;
    std::fprintf(stderr, "%s: theme 3 gave %d rows and %d buttons, not a full 7 x 6 board\n", program,
                 int(board.captions().size()), int(board.buttons().size()));
    return false;
}

// The measured loop, each build replacing the previous full board and painted
// before the next one starts; named so that an instruction count can be limited to it.
Q_NEVER_INLINE inline void timedBuilds(MainWindow &window, BuildTimes &times, int count)
{
    for (int i = 0; i < count; ++i) {
        times.start();
        buildOnce(window);
        times.stop();
    }
}
