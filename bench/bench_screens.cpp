// A question opened with two screens against one, and the timer's tick.
//
//   bench_screens ROUNDS
//
// Needs two screens of 1920 x 1080 (bench/two-screens.json on the offscreen
// platform, or two X screens). One screen: the board full screen on the
// projector, the question window full screen there, to the painting of its
// last control. Two screens: the host's window on the laptop, the room's
// window full screen on the projector; the click to the painting of each.
// Prints one_*, two_* (the later of the two windows), gap_* (between them)
// and tick_* (a second of the countdown to both figures painted and flushed) as
// median_ms= and max_ms= lines.

#include "ui/board/BoardView.h"
#include "game/Countdown.h"
#include "ui/Application.h"
#include "ui/Boxes.h"
#include "ui/MainWindow.h"
#include "ui/QuestionWindow.h"
#include "ui/RoomWindow.h"
#include "ui/TimerLabel.h"
#include "ui/TwoScreens.h"
#include "ui_QuestionWindow.h"

#include <QDir>
#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>
#include <QWindow>

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

namespace {

// When each watched widget was first painted, on a running clock; once all
// have been, `done` runs from the event loop (never a loop nested in a timer's
// event: Qt's timers, the windows' update requests among them, wait for that).
class PaintTimes : public QObject
{
public:
    PaintTimes(const std::vector<QWidget *> &widgets, std::function<void()> done)
        : m_widgets(widgets), at(widgets.size(), -1), m_done(std::move(done))
    {
        for (QWidget *w : m_widgets)
            w->installEventFilter(this);
        clock.start();
    }
    QElapsedTimer clock;
    std::vector<QWidget *> m_widgets;
    std::vector<qint64> at;  // nanoseconds on the clock
    qint64 doneAt = -1;      // the event loop's next turn after the last: painting over, flushed

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Paint)
            return false;
        for (std::size_t i = 0; i < m_widgets.size(); ++i) {
            if (m_widgets[i] == watched && at[i] < 0) {
                at[i] = clock.nsecsElapsed();
                if (std::all_of(at.begin(), at.end(), [](qint64 t) { return t >= 0; }))
                    QTimer::singleShot(0, this, [this] {
                        doneAt = clock.nsecsElapsed();
                        m_done();
                    });
            }
        }
        return false;
    }

private:
    std::function<void()> m_done;
};

// A phase that collected nothing (its windows never painted) prints no figure.
void print(const char *what, std::vector<double> ms)
{
    if (ms.empty()) {
        std::fprintf(stderr, "bench_screens: no %s figure: nothing was painted\n", what);
        return;
    }
    std::sort(ms.begin(), ms.end());
    std::printf("%s_median_ms=%.4f\n%s_max_ms=%.4f\n", what, ms[ms.size() / 2], what, ms.back());
}

void makeBase(const QString &path)
{
    sqlite3 *db = nullptr;
    sqlite3_open(path.toUtf8().constData(), &db);
    QString sql = QStringLiteral(
        "CREATE TABLE Themes (th_id INTEGER PRIMARY KEY AUTOINCREMENT, th_name VARCHAR(50));"
        "CREATE TABLE Categories (cat_id INTEGER PRIMARY KEY AUTOINCREMENT, cat_name NVARCHAR(50), theme_id INTEGER);"
        "CREATE TABLE Questions (q_id INTEGER PRIMARY KEY AUTOINCREMENT, q_text TEXT, category_id INTEGER,"
        " q_img BLOB, q_cost INTEGER, q_answer VARCHAR(255), q_en INTEGER DEFAULT 1);"
        "INSERT INTO Themes VALUES (3, 'Города');");
    for (int c = 1; c <= 7; ++c) {
        sql += QStringLiteral("INSERT INTO Categories VALUES (%1, 'Категория %1', 3);").arg(c);
        for (int q = 1; q <= 6; ++q)
            sql += QStringLiteral("INSERT INTO Questions (q_text, category_id, q_cost, q_answer) VALUES "
                                  "('В каком городе находится Эрмитаж? Назовите город и реку, на которой он стоит.',"
                                  " %1, %2, 'В Санкт-Петербурге, на Неве');").arg(c).arg(q * 100);
    }
    sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

void waitExposed(QWidget &w)
{
    while (!w.windowHandle() || !w.windowHandle()->isExposed())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QCoreApplication::processEvents();
}

// Xvfb runs no window manager, and without one a window made full screen
// keeps its size: this gives such a window its screen, as a window manager
// would, so that one screen paints as much as the room's window does.
class FullScreenKeeper : public QObject
{
protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show && watched->isWidgetType()) {
            auto *w = static_cast<QWidget *>(watched);
            if (w->isWindow() && w->isFullScreen() && w->screen() && w->geometry() != w->screen()->geometry())
                w->setGeometry(w->screen()->geometry());
        }
        return false;
    }
};

struct Opened
{
    double later = 0;
    double gap = 0;
};

// The question of board button `i` opened, timed to the painting of
// `watched` (asked once the question window has its controls), then closed
// and put back.
Opened open(MainWindow &main, QuestionWindow &question, int i, const std::vector<QWidget *> &watched)
{
    Opened result;
    PaintTimes times(watched, [&] { question.close(); });
    // Never waiting for ever: a window not painted in 5 s counts as 5 s.
    QTimer::singleShot(5000, &question, [&] { question.close(); });
    times.clock.restart();
    main.board().buttons()[std::size_t(i)]->click();
    qint64 first = times.at[0] < 0 ? 5'000'000'000 : times.at[0], last = first;
    for (qint64 t : times.at) {
        const qint64 v = t < 0 ? 5'000'000'000 : t;
        first = std::min(first, v);
        last = std::max(last, v);
    }
    result.later = double(last) / 1e6;
    result.gap = double(last - first) / 1e6;
    main.putBack();
    QCoreApplication::processEvents();
    return result;
}

} // namespace

int main(int argc, char *argv[])
{
    Application app(argc, argv);
    const int rounds = argc > 1 ? std::max(10, atoi(argv[1])) : 100;
    boxes::setHandler([](const boxes::Box &box) {
        std::fprintf(stderr, "bench_screens: box: %s\n", qPrintable(box.text));
        return boxes::Answer::Ok;
    });
    if (QGuiApplication::screens().size() < 2) {
        std::fprintf(stderr, "bench_screens: two screens are needed\n");
        return 2;
    }
    QTemporaryDir dir(QDir::currentPath() + QStringLiteral("/bench-screens-XXXXXX"));
    qputenv("XDG_STATE_HOME", (dir.path() + QStringLiteral("/state")).toUtf8());
    qputenv("XDG_CONFIG_HOME", (dir.path() + QStringLiteral("/config")).toUtf8());
    makeBase(dir.filePath(QStringLiteral("base.mdb")));
    QDir::setCurrent(dir.path());

    QScreen *laptop = QGuiApplication::screens()[0];
    QScreen *projector = QGuiApplication::screens()[1];
    QuestionWindow question;
    MainWindow main;
    main.attach(nullptr, &question);
    main.setScreen(laptop);
    main.show();
    waitExposed(main);
    main.playTheme(3, QString());
    QCoreApplication::processEvents();
    const int warmUp = 5;

    // One screen: full screen, as a host plays on a projector today (the
    // screens are alike: which one does not matter).
    FullScreenKeeper keeper;
    if (QGuiApplication::platformName() == QLatin1String("xcb"))
        app.installEventFilter(&keeper);
    main.toggleFullScreen();
    if (main.geometry() != laptop->geometry()) {
        main.setGeometry(laptop->geometry());
        main.setWindowState(main.windowState() | Qt::WindowFullScreen);
    }
    waitExposed(main);
    std::vector<double> one;
    for (int i = 0; i < rounds + warmUp; ++i) {
        const Opened o = open(main, question, i % 42, {question.form().Button2});
        if (i >= warmUp)
            one.push_back(o.later);
    }
    if (question.size() != laptop->size() || main.size() != laptop->size()) {
        std::fprintf(stderr, "bench_screens: one screen is not full screen (%dx%d, question %dx%d)\n", main.width(),
                     main.height(), question.width(), question.height());
        return 2;
    }
    main.toggleFullScreen();
    app.removeEventFilter(&keeper);
    QCoreApplication::processEvents();

    // Two screens: the host's window on the laptop, the room's on the projector.
    main.twoScreens().turnOn();
    RoomWindow *room = main.twoScreens().room();
    if (!room || room->screen() == main.screen() || room->size() != projector->size()) {
        std::fprintf(stderr, "bench_screens: the room's window is not full screen on the projector\n");
        return 2;
    }
    waitExposed(*room);
    std::vector<double> two, gap;
    for (int i = 0; i < rounds + warmUp; ++i) {
        const Opened o = open(main, question, i % 42, {question.form().Button2, room->questionView()->form().Memo1->viewport()});
        if (i >= warmUp) {
            two.push_back(o.later);
            gap.push_back(o.gap);
        }
    }

    // A second of the countdown, to the room's large figure painted (the host's small one with it).
    qint64 now = 0;
    main.countdown().setClock([&now] { return now; });
    main.countdown().setLength(600);
    std::vector<double> tick;
    std::unique_ptr<PaintTimes> times;
    int round = 0;
    std::function<void()> next = [&] {
        if (times) {
            if (round++ >= warmUp)
                tick.push_back(double(times->doneAt) / 1e6);
        }
        if (round >= rounds + warmUp) {
            question.close();
            return;
        }
        times = std::make_unique<PaintTimes>(
            std::vector<QWidget *>{room->questionView()->timerLabel(), question.timerLabel()}, next);
        now += 1000;
        main.countdown().poll();
    };
    QTimer::singleShot(0, &question, [&] {
        main.countdown().toggle();
        QTimer::singleShot(100, &question, next);
    });
    main.board().buttons()[0]->click();
    times.reset();

    print("one", one);
    print("two", two);
    print("gap", gap);
    print("tick", tick);
    return 0;
}
