// A bare Qt loop making, showing, painting and destroying the widgets of a
// full board (7 captions, 42 buttons) with the board's fonts and geometry on a
// window like the main one: the yardstick for bench_board.

#include "BareWindow.h"
#include "BuildTimes.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollArea>
#include <QThread>
#include <QWindow>

#include <array>

namespace {

// Holds the current build's widgets. The surface owns them as their Qt parent too, so destroy()
// has to run while the surface still exists; afterwards these pointers would dangle. There is no
// destructor to do it.
struct Widgets
{
    std::array<QLabel *, 7> captions{};
    std::array<QPushButton *, 42> buttons{};

    // Deleting a child takes it out of its parent's list, so the surface won't delete it again.
    // The null pointers left behind make a second call, or the first one before any build,
    // harmless.
    void destroy()
    {
        for (QPushButton *&button : buttons) {
            delete button;
            button = nullptr;
        }
        for (QLabel *&caption : captions) {
            delete caption;
            caption = nullptr;
        }
    }
};

// The old widgets' destruction happens here, inside the timed build. `clicks` is captured by
// reference and must outlive the buttons.
void make(Widgets &widgets, QWidget *surface, int &clicks)
{
    widgets.destroy();
    // Runs on across the rows: row 2, column 3 gives b = 15 and tag 16.
    int b = 0;
    for (int row = 0; row < 7; ++row) {
        auto *caption = new QLabel(surface);
        caption->setGeometry(20, 100 * row + 100, 200, 30);
        caption->setText(QStringLiteral("Категория %1").arg(row + 1));
        caption->setFont(bare::face(32, true));
        QPalette palette = caption->palette();
        palette.setColor(QPalette::WindowText, Qt::white);
        caption->setPalette(palette);
        caption->setAutoFillBackground(true);
        // Replaces the 200 x 30 size set above by one that fits the text, so text and font have to
        // be set first.
        caption->adjustSize();
        // Children added to a parent that is already visible stay hidden until shown explicitly.
        caption->show();
        widgets.captions[row] = caption;
        for (int column = 0; column < 6; ++column, ++b) {
            auto *button = new QPushButton(surface);
            // The last button, row 6 and column 5, starts at 750, 700 and ends at 820, 750, the
            // surface's corner.
            button->setGeometry(100 * column + 250, 100 * row + 100, 70, 50);
            button->setText(QString::number(100 * (column + 1)));
            button->setProperty("tag", b + 1);
            button->setFont(bare::face(21, true));
            button->setAutoDefault(true);
            QObject::connect(button, &QPushButton::clicked, button, [&clicks] { ++clicks; });
            button->show();
            widgets.buttons[b] = button;
        }
    }
}

void buildOnce(Widgets &widgets, QWidget *surface, int &clicks)
{
    make(widgets, surface, clicks);
    QCoreApplication::processEvents();
}

Q_NEVER_INLINE void timedBuilds(Widgets &widgets, QWidget *surface, int &clicks,
                                BuildTimes &times, int count)
{
    for (int i = 0; i < count; ++i) {
        times.start();
        buildOnce(widgets, surface, clicks);
        times.stop();
    }
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const int count = buildCount(argc, argv, 200);

    QMainWindow window;
    bare::dress(window);

    // The full board reaches to 820 x 750: the same scroll bars as the main window's.
    auto *area = new QScrollArea;
    auto *surface = new QWidget;
    surface->resize(820, 750);
    QPalette palette = area->palette();
    // Set on the area, the colour reaches the surface by palette inheritance once setWidget()
    // makes it a descendant.
    palette.setColor(QPalette::Window, QColor(58, 110, 165));
    area->setPalette(palette);
    surface->setAutoFillBackground(true);
    area->setWidget(surface);
    window.setCentralWidget(area);
    // The menu bar's height is added so that 802 x 602 remains below it.
    window.resize(802, 602 + window.menuBar()->sizeHint().height());
    window.move(279, 78);
    window.show();

    waitForExposure(window);

    Widgets widgets;
    int clicks = 0;
    for (int i = 0; i < warmUpBuilds; ++i)
        buildOnce(widgets, surface, clicks);
    BuildTimes times(count);
    // Created after the warm-up, whose paints come before it.
    PaintCounter counter;
    timedBuilds(widgets, surface, clicks, times, count);
    times.print("bench_board_bare", counter.paints);
    widgets.destroy();
    return 0;
}
