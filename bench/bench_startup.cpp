// The program's own start-up as a host starts it (the icon, Qt's Russian
// texts, the base's check in the background), ended at the first paint of the
// main window. Run it in a folder that holds the base.mdb to measure.

#include "FirstPaint.h"

#include "ui/Application.h"
#include "ui/Boxes.h"
#include "ui/MainWindow.h"
#include "ui/Startup.h"

#include <cstdio>

int main(int argc, char *argv[])
{
    // A box would wait for a click that never comes: report it and fail the run instead.
    bool boxShown = false;
    boxes::setHandler([&boxShown](const boxes::Box &box) {
        std::fprintf(stderr, "bench_startup: box during start-up: %s\n", qPrintable(box.text));
        boxShown = true;
        return boxes::Answer::Ok;
    });

    Application app(argc, argv);
    app.dress();
    // A base elsewhere (a server's URI, say) instead of base.mdb here.
    const BaseLocation base(qEnvironmentVariable("TARVELLA_BENCH_BASE", QStringLiteral("base.mdb")));
    std::optional<Windows> windows = makeWindows(base);
    if (!windows)
        return 1;
    FirstPaint firstPaint{windows->mainWindow.get(), windows->mainWindow->centralWidget()};
    windows->mainWindow->show();
    const int rc = app.exec();
    return boxShown ? 2 : rc;
}
