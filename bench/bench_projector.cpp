// The board and the question window in front of a room: scaled to a large
// client area, against the same work at the layout's size or a bare dialog.
//
//   bench_projector board W H N          N full boards built and painted at a client area of W x H
//   bench_projector question W H N       N question windows opened to their first paint at W x H
//   bench_projector question-bare W H N  the same with a bare dialog of the same controls
//   bench_projector resize N             a full board resized step by step, N steps, each painted
//   bench_projector resize-bare N        the same with plain widgets placed by a resize handler
//
// Prints mean_ms=, median_ms= and max_ms= lines. Run it in a folder whose base.mdb
// gives theme 3 seven categories of at least six enabled questions.

#include "BareWindow.h"
#include "BuildTimes.h"

#include "ui/board/BoardView.h"
#include "ui/Application.h"
#include "ui/Boxes.h"
#include "ui/MainWindow.h"
#include "ui/QuestionWindow.h"
#include "ui_QuestionWindow.h"

#include <QDialog>
#include <QMainWindow>
#include <QLabel>
#include <QMenuBar>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QThread>
#include <QWindow>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// Set when a watched widget is painted.
class Painted : public QObject
{
public:
    explicit Painted(QWidget *widget) { widget->installEventFilter(this); }
    bool seen = false;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            seen = true;
        return QObject::eventFilter(watched, event);
    }
};

// Runs the event loop until `painted` is seen (or 5 s pass).
void untilPainted(Painted &painted)
{
    QElapsedTimer waited;
    waited.start();
    while (!painted.seen && waited.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    QCoreApplication::processEvents();
}


void printTimes(const char *what, std::vector<double> ms)
{
    std::sort(ms.begin(), ms.end());
    double total = 0;
    for (double v : ms)
        total += v;
    std::printf("%s: %zu rounds\n", what, ms.size());
    std::printf("mean_ms=%.4f\nmedian_ms=%.4f\nmax_ms=%.4f\n", total / double(ms.size()), ms[ms.size() / 2],
                ms.back());
}

void resizeClient(QMainWindow &window, QSize client)
{
    window.resize(client.width(), client.height() + window.menuBar()->sizeHint().height());
}

int boards(QSize client, int count)
{
    MainWindow window;
    resizeClient(window, client);
    window.show();
    waitForExposure(window);
    for (int i = 0; i < warmUpBuilds; ++i) {
        window.playTheme(3, QString());
        QCoreApplication::processEvents();
    }
    const BoardView &board = window.board();
    if (board.captions().size() != 7 || board.buttons().size() != 42) {
        std::fprintf(stderr, "bench_projector: theme 3 gave %d rows and %d buttons\n", int(board.captions().size()),
                     int(board.buttons().size()));
        return 2;
    }
    std::vector<double> ms;
    QElapsedTimer timer;
    for (int i = 0; i < count; ++i) {
        timer.start();
        window.playTheme(3, QString());
        // Painted as the event loop paints after a menu command.
        if (!qEnvironmentVariableIsSet("BENCH_NO_PAINT"))
            QCoreApplication::processEvents();
        ms.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    printTimes("board", ms);
    return 0;
}

const QString questionText = QStringLiteral("В каком городе находится Эрмитаж? Назовите город и реку, на которой он стоит.");

int questions(QSize client, int count)
{
    QuestionWindow window;
    window.form();
    window.resize(client);
    std::vector<double> ms;
    QElapsedTimer timer;
    for (int i = 0; i < count + warmUpBuilds; ++i) {
        // The last control painted: the window is then on the screen whole.
        Painted painted(window.form().Button2);
        timer.start();
        window.fill(QStringLiteral("Города - %1").arg(100 * (i % 5 + 1)), questionText,
                    QStringLiteral("В Санкт-Петербурге, на Неве"));
        window.show();
        untilPainted(painted);
        if (i >= warmUpBuilds)
            ms.push_back(double(timer.nsecsElapsed()) / 1e6);
        window.hide();
        QCoreApplication::processEvents();
    }
    printTimes("question", ms);
    return 0;
}

// The question window's controls with plain Qt, placed at the same factor.
int bareQuestions(QSize client, int count)
{
    const double f = std::max(1.0, std::min(client.width() / 760.0, client.height() / 580.0));
    const int ox = int((client.width() - 760 * f) / 2);
    const int oy = int((client.height() - 580 * f) / 2);
    auto place = [&](QWidget *w, int x, int y, int width, int height) {
        w->setGeometry(ox + int(x * f), oy + int(y * f), int(width * f), int(height * f));
    };
    QDialog dialog;
    dialog.resize(client);
    QPalette pal = dialog.palette();
    pal.setColor(QPalette::Window, QColor(166, 202, 240));
    dialog.setPalette(pal);
    auto *title = new QLabel(&dialog);
    title->setFont(bare::face(int(40 * f), true));
    title->move(ox + int(16 * f), oy + int(8 * f));
    auto *text = new QPlainTextEdit(&dialog);
    place(text, 16, 56, 737, 209);
    text->setFont(bare::face(int(32 * f)));
    text->setReadOnly(true);
    auto *picture = new QLabel(&dialog);
    place(picture, 16, 296, 137, 193);
    picture->hide();
    auto *answer = new QPlainTextEdit(&dialog);
    place(answer, 168, 288, 585, 209);
    answer->setFont(bare::face(int(24 * f)));
    answer->hide();
    auto *close = new QPushButton(QStringLiteral("Закрыть"), &dialog);
    place(close, 248, 536, 89, 33);
    auto *reveal = new QPushButton(QStringLiteral("Правильный ответ"), &dialog);
    place(reveal, 392, 536, 153, 33);
    for (QPushButton *b : {close, reveal})
        b->setFont(bare::face(int(13 * f), true));
    std::vector<double> ms;
    QElapsedTimer timer;
    for (int i = 0; i < count + warmUpBuilds; ++i) {
        Painted painted(reveal);
        timer.start();
        title->setText(QStringLiteral("Города - %1").arg(100 * (i % 5 + 1)));
        title->adjustSize();
        text->setPlainText(questionText + u'\n');
        answer->setPlainText(QStringLiteral("В Санкт-Петербурге, на Неве\n"));
        answer->hide();
        dialog.show();
        untilPainted(painted);
        if (i >= warmUpBuilds)
            ms.push_back(double(timer.nsecsElapsed()) / 1e6);
        dialog.hide();
        QCoreApplication::processEvents();
    }
    printTimes("question-bare", ms);
    return 0;
}

// The steps: up from the layout's size to 1920 x 1080 and back down, evenly.
void resizeSteps(QMainWindow &window, QWidget *painted, int count, const char *what)
{
    std::vector<double> ms;
    QElapsedTimer timer;
    const int half = std::max(1, count / 2);
    for (int i = 0; i < 2 * half; ++i) {
        const int k = i < half ? i + 1 : 2 * half - i - 1;
        const QSize client(802 + (1920 - 802) * k / half, 602 + (1080 - 602) * k / half);
        Painted seen(painted);
        timer.start();
        resizeClient(window, client);
        untilPainted(seen);
        ms.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    printTimes(what, ms);
}

// A board of plain captions and buttons that a resize handler places at the
// same factor, with pixel fonts.
class BareBoard : public QMainWindow
{
public:
    BareBoard()
    {
        bare::dress(*this);
        auto *surface = new QWidget;
        QPalette pal = surface->palette();
        pal.setColor(QPalette::Window, QColor(58, 110, 165));
        surface->setPalette(pal);
        surface->setAutoFillBackground(true);
        setCentralWidget(surface);
        for (int row = 0; row < 7; ++row) {
            auto *caption = new QLabel(QStringLiteral("Категория %1").arg(row + 1), surface);
            m_controls.push_back({caption, QRect(20, 100 * row + 100, 200, 30), 32});
            for (int column = 0; column < 6; ++column) {
                auto *button = new QPushButton(QString::number(100 * (column + 1)), surface);
                m_controls.push_back({button, QRect(100 * column + 250, 100 * row + 100, 70, 50), 21});
            }
        }
    }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QMainWindow::resizeEvent(event);
        const QSize area = centralWidget()->size();
        const double f = std::max(1.0, std::min(area.width() / 802.0, area.height() / 602.0));
        const int ox = int((area.width() - 802 * f) / 2);
        const int oy = int((area.height() - 602 * f) / 2);
        for (const Control &c : m_controls) {
            c.widget->setGeometry(ox + int(c.layout.x() * f), oy + int(c.layout.y() * f),
                                  int(c.layout.width() * f), int(c.layout.height() * f));
            c.widget->setFont(bare::face(int(c.pixels * f + 0.5), true));
        }
    }

private:
    struct Control
    {
        QWidget *widget;
        QRect layout;
        int pixels;
    };
    std::vector<Control> m_controls;
};

int bareResizes(int count)
{
    BareBoard window;
    resizeClient(window, QSize(802, 602));
    window.show();
    waitForExposure(window);
    resizeSteps(window, window.centralWidget(), count, "resize-bare");
    return 0;
}

int resizes(int count)
{
    MainWindow window;
    resizeClient(window, QSize(802, 602));
    window.show();
    waitForExposure(window);
    window.playTheme(3, QString());
    QCoreApplication::processEvents();
    resizeSteps(window, window.centralWidget(), count, "resize");
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    bool boxShown = false;
    boxes::setHandler([&boxShown](const boxes::Box &box) {
        std::fprintf(stderr, "bench_projector: box: %s\n", qPrintable(box.text));
        boxShown = true;
        return boxes::Answer::Ok;
    });
    Application app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: bench_projector board|question|question-bare W H N | resize N\n");
        return 2;
    }
    const char *mode = argv[1];
    int result = 2;
    if (std::strcmp(mode, "resize") == 0) {
        result = resizes(std::atoi(argv[2]));
    } else if (std::strcmp(mode, "resize-bare") == 0) {
        result = bareResizes(std::atoi(argv[2]));
    } else if (argc >= 5) {
        const QSize client(std::atoi(argv[2]), std::atoi(argv[3]));
        const int count = std::atoi(argv[4]);
        if (std::strcmp(mode, "board") == 0)
            result = boards(client, count);
        else if (std::strcmp(mode, "question") == 0)
            result = questions(client, count);
        else if (std::strcmp(mode, "question-bare") == 0)
            result = bareQuestions(client, count);
    }
    return boxShown ? 2 : result;
}
