// The editor's first opening, until its first rows are painted; then the
// rest of the questions' keys arriving in idle time (how long, and the
// longest turn of the event loop meanwhile: a stalled frame); then its
// questions grid scrolled from top to bottom and back, as a scroll bar dragged
// by its thumb does: each step moves the view and paints it. Prints the
// opening time, the longest step and the median.
// Run it in a folder that holds the base.mdb to measure.

#include "ui/Application.h"
#include "ui/Boxes.h"
#include "ui/DbGrid.h"
#include "ui/EditorWindow.h"
#include "ui/MainWindow.h"
#include "ui/Startup.h"
#include "ui_EditorWindow.h"

#include <QElapsedTimer>
#include <QEvent>
#include <QScrollBar>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// When the viewport of the grid named `grid` first finished a paint that
// showed rows: watched from the application (the grid is made as the editor
// opens), its paint run inside the filter, so the time taken is when it is done.
class FirstRowsPainted : public QObject
{
public:
    FirstRowsPainted(QString grid, const QElapsedTimer &clock) : m_name(std::move(grid)), m_clock(clock)
    {
        qApp->installEventFilter(this);
    }
    double ms() const { return m_ms; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Paint || m_inside || m_ms >= 0)
            return false;
        auto *grid = qobject_cast<DbGrid *>(watched->parent());
        if (!grid || grid->objectName() != m_name || watched != grid->viewport())
            return false;
        m_inside = true;
        QCoreApplication::sendEvent(watched, event);
        m_inside = false;
        if (grid->rowAt(0) >= 0 && grid->model()->rowCount() > 1)
            m_ms = double(m_clock.nsecsElapsed()) / 1e6;
        return true;
    }

private:
    QString m_name;
    const QElapsedTimer &m_clock;
    bool m_inside = false;
    double m_ms = -1;
};

} // namespace

int main(int argc, char *argv[])
{
    bool boxShown = false;
    boxes::setHandler([&boxShown](const boxes::Box &box) {
        std::fprintf(stderr, "bench_scroll: box: %s\n", qPrintable(box.text));
        boxShown = true;
        return boxes::Answer::Ok;
    });
    Application app(argc, argv);
    // A base elsewhere (a server's URI, say) instead of base.mdb here.
    const BaseLocation base(qEnvironmentVariable("TARVELLA_BENCH_BASE", QStringLiteral("base.mdb")));
    const int steps = argc > 1 ? std::max(2, std::atoi(argv[1])) : 400;
    std::optional<Windows> windows = makeWindows(base);
    if (!windows || boxShown)
        return 2;
    EditorWindow &editor = *windows->editor;
    // The first opening of the editor reads the first page of each table's
    // keys and makes its controls: how long until its first rows are painted.
    QElapsedTimer opening;
    FirstRowsPainted painted(QStringLiteral("DBGrid3"), opening);
    opening.start();
    editor.show();
    editor.repaint();
    QCoreApplication::processEvents();
    const double openingMs = double(opening.nsecsElapsed()) / 1e6;
    const int firstRows = editor.questionTable.recordCount();
    // The rest of the keys, as the event loop takes them in while idle.
    double longestTurnMs = 0;
    QElapsedTimer turn;
    while (editor.questionTable.rowsPending()) {
        turn.start();
        QCoreApplication::processEvents();
        longestTurnMs = std::max(longestTurnMs, double(turn.nsecsElapsed()) / 1e6);
    }
    const double allRowsMs = double(opening.nsecsElapsed()) / 1e6;
    DbGrid *grid = editor.form().DBGrid3;
    QScrollBar *bar = grid->verticalScrollBar();
    const int top = bar->minimum();
    const int bottom = bar->maximum();

    std::vector<double> ms;
    ms.reserve(size_t(2 * steps));
    QElapsedTimer timer;
    auto stepTo = [&](int value) {
        timer.start();
        bar->setValue(value);
        grid->viewport()->repaint();
        QCoreApplication::processEvents();
        ms.push_back(double(timer.nsecsElapsed()) / 1e6);
    };
    for (int i = 0; i <= steps; ++i)
        stepTo(top + int((qint64(bottom - top) * i) / steps));
    for (int i = steps; i >= 0; --i)
        stepTo(top + int((qint64(bottom - top) * i) / steps));

    std::vector<double> sorted = ms;
    std::sort(sorted.begin(), sorted.end());
    std::printf("bench_scroll: %zu steps over %d rows, median %.2f ms, max %.2f ms\n", sorted.size(),
                editor.questionTable.recordCount(), sorted[sorted.size() / 2], sorted.back());
    std::printf("bench_scroll: first opening of the editor %.1f ms (its first %d rows painted)\n", openingMs,
                firstRows);
    std::printf("bench_scroll: every key in after %.1f ms, the longest turn of the event loop meanwhile %.2f ms\n",
                allRowsMs, longestTurnMs);
    std::printf("first_rows_ms=%.3f\n", painted.ms());
    std::printf("opening_ms=%.3f\n", openingMs);
    std::printf("all_rows_ms=%.3f\n", allRowsMs);
    std::printf("keys_turn_ms=%.3f\n", longestTurnMs);
    std::printf("max_ms=%.3f\n", sorted.back());
    std::printf("median_ms=%.3f\n", sorted[sorted.size() / 2]);
    return boxShown ? 2 : 0;
}
