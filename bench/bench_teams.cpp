// Teams: a score change to the painted strip on a shown main window of eight
// teams with 30-character names, and the game file kept after every step: its
// cost on the GUI thread, and the write with the file's and the folder's sync
// to the disk on the writer's thread. Also the start-up's
// look for a game to continue, in an empty state folder. Makes its own base and
// state folder in a temporary folder (on this machine's disk, not in memory).
//
//   bench_teams [ROUNDS]

#include "game/GameFile.h"
#include "game/Game.h"
#include "ui/Application.h"
#include "ui/Boxes.h"
#include "ui/MainWindow.h"
#include "ui/ScoreStrip.h"
#include "ui/TeamLabel.h"

#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QTemporaryDir>

#include <sqlite3.h>
#include <QWindow>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {
struct Figures
{
    std::vector<double> ms;
    void print(const char *name)
    {
        std::sort(ms.begin(), ms.end());
        const double median = ms[ms.size() / 2];
        const double p95 = ms[std::min(ms.size() - 1, ms.size() * 95 / 100)];
        std::printf("%s: %zu rounds, median %.3f ms, 95%% %.3f ms, longest %.3f ms\n", name, ms.size(), median, p95,
                    ms.back());
        std::printf("%s_median_ms=%.4f\n%s_max_ms=%.4f\n", name, median, name, ms.back());
    }
};

// Notes the paint of one widget.
class PaintSeen : public QObject
{
public:
    bool seen = false;
protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            seen = true;
        return QObject::eventFilter(watched, event);
    }
};

QStringList eightTeams()
{
    QStringList names;
    for (int i = 1; i <= 8; ++i)
        names << QStringLiteral("Команда номер %1 из длинных имён").arg(i).left(30);
    return names;
}
}

int main(int argc, char *argv[])
{
    Application app(argc, argv);
    const int rounds = argc > 1 ? std::max(10, atoi(argv[1])) : 200;
    boxes::setHandler([](const boxes::Box &) { return boxes::Answer::Ok; });
    // Next to the build, on the disk: a temporary folder in memory would not sync.
    QTemporaryDir dir(QDir::currentPath() + QStringLiteral("/bench-teams-XXXXXX"));
    qputenv("XDG_STATE_HOME", (dir.path() + QStringLiteral("/state")).toUtf8());
    qputenv("XDG_CONFIG_HOME", (dir.path() + QStringLiteral("/config")).toUtf8());
    {
        sqlite3 *db = nullptr;
        sqlite3_open(dir.filePath(QStringLiteral("base.mdb")).toUtf8().constData(), &db);
        sqlite3_exec(db, "CREATE TABLE Themes (th_id INTEGER PRIMARY KEY AUTOINCREMENT, th_name VARCHAR(50))",
                     nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }
    QDir::setCurrent(dir.path());

    // The start-up's look for an abandoned game: an empty state folder.
    {
        QDir().mkpath(GameFile::folder());
        Figures scan;
        for (int i = 0; i < rounds; ++i) {
            QElapsedTimer t;
            t.start();
            const auto found = GameFile::abandoned();
            scan.ms.push_back(double(t.nsecsElapsed()) / 1e6 + double(found.size()));
        }
        scan.print("offer_scan");
    }

    MainWindow window;
    window.game().setTeams(eightTeams());
    window.game().start(3, QStringLiteral("Тема"), {});
    window.show();
    while (!window.windowHandle() || !window.windowHandle()->isExposed())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QCoreApplication::processEvents();

    // "+" pressed: the game's step, its file written, the strip repainted.
    TeamLabel *entry = window.scoreStrip()->entries()[3];
    PaintSeen paint;
    entry->installEventFilter(&paint);
    // One change before the clock runs: the first save makes the folder and
    // the lock (timed on its own below), the first paint loads the fonts.
    window.game().addScore(3, 0);
    window.gameFile().flush();
    QCoreApplication::processEvents();
    Figures scored;
    for (int i = 0; i < rounds; ++i) {
        paint.seen = false;
        QElapsedTimer t;
        t.start();
        window.game().addScore(3, (i % 2) ? -300 : 500);
        while (!paint.seen)
            QCoreApplication::processEvents(QEventLoop::AllEvents);
        scored.ms.push_back(double(t.nsecsElapsed()) / 1e6);
        // The host's next press comes seconds later: the disk has caught up by then.
        window.gameFile().flush();
    }
    scored.print("score_painted");

    // The write alone, of a long game: 42 closings and 200 score steps.
    Game game;
    game.setTeams(eightTeams());
    BoardRows rows(board::MaxRows);
    for (int i = 0; i < board::MaxRows * board::MaxColumns; ++i) {
        BoardRow &row = rows[std::size_t(i / board::MaxColumns)];
        row.caption = QStringLiteral("Категория %1").arg(i / board::MaxColumns);
        row.questions.push_back(BoardQuestion{i + 1, QString::number(100 * (i % board::MaxColumns + 1))});
    }
    game.start(3, QStringLiteral("Тема"), rows);
    // All but the last closed: a game over leaves nothing to keep.
    for (int i = 0; i + 1 < board::MaxRows * board::MaxColumns; ++i) {
        game.open(i / board::MaxColumns, i % board::MaxColumns, QStringLiteral("Категория - %1").arg(i * 100),
                  QString(), QString(), 100);
        game.closeQuestion();
        for (int j = 0; j < 5; ++j)
            game.addScore(j, 100 * (i % 5));
    }
    GameFile file;
    const QString base = dir.filePath(QStringLiteral("base.mdb"));
    // The run's first save makes the folder and takes the lock: once a run.
    QElapsedTimer first;
    first.start();
    file.save(game.saved(base));
    file.flush();
    std::printf("first_save_ms=%.4f\n", double(first.nsecsElapsed()) / 1e6);
    Figures handed;   // on the GUI thread: the game's lists taken and handed to the writer
    Figures written;  // on the writer's thread: the write, the file's and the folder's sync
    for (int i = 0; i < rounds; ++i) {
        QElapsedTimer t;
        t.start();
        const QString failure = file.save(game.saved(base));
        handed.ms.push_back(double(t.nsecsElapsed()) / 1e6);
        const QString writeFailure = file.flush();
        written.ms.push_back(double(file.lastWriteNs()) / 1e6);
        if (!failure.isEmpty() || !writeFailure.isEmpty()) {
            std::fprintf(stderr, "bench_teams: %s%s\n", qPrintable(failure), qPrintable(writeFailure));
            return 1;
        }
    }
    std::printf("game file: %lld bytes\n", qint64(GameFile::encode(game.saved(base)).size()));
    handed.print("file_handed");
    written.print("file_write");
    file.remove();
    window.game().leave();
    return 0;
}
