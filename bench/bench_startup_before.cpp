// Start-up as it was before the theme window: the main window, the editor
// with its three tables and the question window, ended at the first paint of
// the main window. The yardstick for bench_startup's theme window table.
// Run it in a folder that holds the base.mdb to measure.

#include "FirstPaint.h"

#include "ui/Application.h"
#include "ui/Boxes.h"
#include "ui/EditorWindow.h"
#include "ui/MainWindow.h"
#include "ui/QuestionWindow.h"

#include <cstdio>
#include <memory>

int main(int argc, char *argv[])
{
    bool boxShown = false;
    boxes::setHandler([&boxShown](const boxes::Box &box) {
        std::fprintf(stderr, "bench_startup_before: box during start-up: %s\n", qPrintable(box.text));
        boxShown = true;
        return boxes::Answer::Ok;
    });

    Application app(argc, argv);
    auto form1 = std::make_unique<MainWindow>();
    auto form2 = std::make_unique<EditorWindow>(form1->connection());
    auto form4 = std::make_unique<QuestionWindow>();
    form1->attach(form2.get(), form4.get());
    FirstPaint firstPaint{form1.get(), form1->centralWidget()};
    form1->show();
    const int rc = app.exec();
    form4.reset();
    form2.reset();
    form1.reset();
    return boxShown ? 2 : rc;
}
