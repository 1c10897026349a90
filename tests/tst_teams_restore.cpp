// A game that survives its program: killed in the middle of a game, the next
// start offers it and restores it; refused, it is forgotten; a base changed
// meanwhile is said; a damaged file is set aside unchanged; two programs keep
// their own games.

#include "GameMoves.h"
#include "TeamGame.h"

#include "game/GameFile.h"
#include "ui/ScoreStrip.h"
#include "ui/TeamLabel.h"

#include <QApplication>
#include <QLabel>
#include <QTimer>
#include <QProcess>

#include <csignal>

namespace {
// A game of two teams, question 3 closed with 300 for the first, left in the
// state folder as a program that ended would leave it.
QString leaveGame(const QString &base)
{
    Game game;
    game.setTeams({QStringLiteral("Совы"), QStringLiteral("Ежи")});
    game.start(3, QStringLiteral("Звери"), boardOf({{QStringLiteral("Звери"), {1, 2, 3}}}));
    game.addScore(0, 300);
    playQuestion(game, 3, QStringLiteral("Звери - 300"));
    game.addScore(1, -100);
    playQuestion(game, 1, QStringLiteral("Звери - 100"));
    GameFile file;
    if (!file.save(game.saved(base)).isEmpty())
        return {};
    return file.path();  // released with `file`: abandoned
}

// The host's program of teams_player started on `base` (with `arguments`);
// what it says up to its first line.
QByteArray startPlayer(QProcess &player, const TestBase &base, const QStringList &arguments = {})
{
    player.setWorkingDirectory(base.dir());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), QString::fromUtf8(qgetenv("XDG_CONFIG_HOME")));
    env.insert(QStringLiteral("XDG_STATE_HOME"), QString::fromUtf8(qgetenv("XDG_STATE_HOME")));
    player.setProcessEnvironment(env);
    player.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    player.start(QStringLiteral(TEAMS_PLAYER), arguments);
    QByteArray said;
    if (!player.waitForStarted())
        return said;
    while (!said.contains('\n') && player.waitForReadyRead(60000))
        said += player.readAllStandardOutput();
    return said;
}

// A host starting the program: the windows joined, the main window shown.
struct Restart
{
    BoxRecorder recorder;
    MainWindow main;
    QuestionWindow question;
    ThemeChooser themes{main, &question};
    // `answers`: how the boxes of the start are answered (then OK).
    explicit Restart(const QList<boxes::Answer> &answers = {})
    {
        for (boxes::Answer a : answers)
            recorder.answerNext(a);
        main.show();
        if (!QTest::qWaitForWindowExposed(&main))
            qWarning("the main window was not shown");
    }
    QPushButton *buttonOf(qint64 id)
    {
        for (QPushButton *b : main.board().buttons())
            if (BoardView::tagOf(b) == id)
                return b;
        return nullptr;
    }
};

QStringList gameFiles(const QString &folder)
{
    return QDir(folder).entryList({QStringLiteral("game-*.json")}, QDir::Files);
}
}

class TestTeamsRestore : public QObject
{
    Q_OBJECT

private slots:
    // The program killed with SIGKILL after its game file shows the closed
    // question: while it ran nobody took its file; the next start restores it.
    void killedGameIsRestored()
    {
        Homes homes;
        TestBase base;
        base.create(TestBase::schema() + threeQuestions());
        QProcess player;
        QCOMPARE(startPlayer(player, base), QByteArray("played 1\n"));
        const QStringList files = gameFiles(homes.stateFolder());
        QCOMPARE(files.size(), 1);
        const QString path = homes.stateFolder() + u'/' + files[0];
        QString damage;
        const GameFile::Saved saved = GameFile::decode(fileContents(path), &damage);
        QCOMPARE(damage, QString());
        QCOMPARE(saved.closed, QList<qint64>({3}));
        QCOMPARE(saved.scores, QList<qint64>({300, 0}));
        QCOMPARE(saved.base, QFileInfo(base.basePath()).canonicalFilePath());
        // A second program meanwhile: the first one's game is not offered, and
        // its own goes to a file of its own.
        {
            Restart second;
            QCOMPARE(second.recorder.count(), 0);
            second.main.game().setTeams({QStringLiteral("Лисы")});
            second.themes.newGame();
            second.main.game().addScore(0, 5);
            QCOMPARE(second.main.gameFile().flush(), QString());
            QCOMPARE(gameFiles(homes.stateFolder()).size(), 2);
            QVERIFY(second.main.gameFile().path() != path);
            QCOMPARE(fileContents(path).size() > 0, true);
            QCOMPARE(GameFile::decode(fileContents(path), &damage).closed, QList<qint64>({3}));
            second.main.gameFile().remove();
        }

        ::kill(pid_t(player.processId()), SIGKILL);
        QVERIFY(player.waitForFinished(60000));
        QCOMPARE(player.exitStatus(), QProcess::CrashExit);

        Restart next;
        QTRY_COMPARE(next.recorder.count(), 1);
        QCOMPARE(next.recorder.boxes()[0].kind, boxes::Kind::YesNo);
        QCOMPARE(next.recorder.texts()[0], QStringLiteral("Продолжить прерванную игру?\n\n"
                                                          "Тема «Звери», сыграно вопросов: 1.\nСовы — 300, Ежи — 0"));
        MainWindow &main = next.main;
        QCOMPARE(child<MnemonicLabel>(&main, "Label1")->text(), QStringLiteral("Тема игры: Звери"));
        QVERIFY(child<QLabel>(&main, "Image1")->isHidden());
        QCOMPARE(main.board().buttons().size(), size_t(3));
        QVERIFY(next.buttonOf(3)->isHidden());
        QVERIFY(next.buttonOf(1)->isVisible());
        QCOMPARE(main.game().questionsLeft(), 2);
        QCOMPARE(main.game().names(), QStringList({"Совы", "Ежи"}));
        QCOMPARE(main.game().scores(), QList<qint64>({300, 0}));
        QCOMPARE(main.scoreStrip()->entries()[0]->accessibleName(), QStringLiteral("Совы: 300"));
        // Kept in this program's own file now; the dead one's is gone.
        QCOMPARE(main.gameFile().flush(), QString());
        QVERIFY(!QFile::exists(path));
        QCOMPARE(gameFiles(homes.stateFolder()), QStringList({QFileInfo(main.gameFile().path()).fileName()}));
        // The steps come back too: the closing, then the score.
        QCOMPARE(child<QAction>(&main, "PutBack")->text(), QStringLiteral("Отменить: вопрос Звери - 300"));
        child<QAction>(&main, "PutBack")->trigger();
        QVERIFY(next.buttonOf(3)->isVisible());
        child<QAction>(&main, "PutBack")->trigger();
        QCOMPARE(main.game().scores(), QList<qint64>({0, 0}));
        QCOMPARE(next.recorder.count(), 1);
    }

    // Killed with a question open and its answer shown: the next start opens
    // it again as the room last saw it, and closing it counts it once.
    void killedWithAQuestionOpenReopensIt()
    {
        Homes homes;
        TestBase base;
        base.create(TestBase::schema() + threeQuestions());
        QProcess player;
        QByteArray said = startPlayer(player, base, {QStringLiteral("--leave-open")});
        while (!said.contains("open\n") && player.waitForReadyRead(60000))
            said += player.readAllStandardOutput();
        QCOMPARE(said, QByteArray("played 1\nopen\n"));
        ::kill(pid_t(player.processId()), SIGKILL);
        QVERIFY(player.waitForFinished(60000));

        // What the reopened question window shows, read while it is open.
        struct Seen
        {
            bool open = false;
            QString answer;  // the answer box's text, when it shows
        } seen;
        QTimer poll;
        poll.setInterval(5);
        connect(&poll, &QTimer::timeout, this, [&] {
            auto *window = qobject_cast<QuestionWindow *>(QApplication::activeModalWidget());
            if (!window)
                return;
            poll.stop();
            seen.open = true;
            seen.answer = window->form().Memo2->isVisible() ? window->form().Memo2->toPlainText() : QString();
            window->form().Button1->click();
        });
        poll.start();
        Restart next;
        QTRY_VERIFY(seen.open);
        QCOMPARE(seen.answer, QStringLiteral("Лев\n"));
        MainWindow &main = next.main;
        QVERIFY(!main.game().isOpen());
        QCOMPARE(main.game().closed(), QList<qint64>({3, 1}));
        QCOMPARE(main.game().questionsLeft(), 1);
        QVERIFY(next.buttonOf(1)->isHidden());
        QCOMPARE(child<QAction>(&main, "PutBack")->text(), QStringLiteral("Отменить: вопрос Звери - 100"));
    }

    // Ended while a round's end was told: the end is told again, and the
    // next round's board follows with the scores kept.
    void gameBetweenTwoRoundsGoesOnWithTheNext()
    {
        Homes homes;
        TestBase base;
        base.create(TestBase::schema() + threeQuestions()
                    + QStringLiteral("INSERT INTO Themes VALUES (4, 'Реки');\n"
                                     "INSERT INTO Categories VALUES (2, 'Реки', 4);\n"
                                     "INSERT INTO Questions (q_id, q_text, category_id, q_cost, q_answer)"
                                     " VALUES (4, 'Самая длинная?', 2, 500, 'Нил');\n"));
        {
            Game game;
            game.setTeams({QStringLiteral("Совы")});
            game.startRounds({{4, QStringLiteral("Реки")}, {3, QStringLiteral("Звери")}},
                             boardOf({{QStringLiteral("Реки"), {4}}}));
            game.addScore(0, 500);
            QVERIFY(playQuestion(game, 4, QStringLiteral("Реки - 500")));
            QCOMPARE(game.phase(), Game::Phase::RoundOver);
            GameFile file;
            QCOMPARE(file.save(game.saved(QFileInfo(base.basePath()).canonicalFilePath())), QString());
            QCOMPARE(file.flush(), QString());
        }
        Restart next({boxes::Answer::Ok});
        QTRY_COMPARE(next.recorder.count(), 2);
        QCOMPARE(next.recorder.texts()[1], QStringLiteral("Раунд 1 окончен\n\n1. Совы — 500"));
        QCOMPARE(next.main.game().round(), 1);
        QCOMPARE(next.main.game().scores(), QList<qint64>{500});
        QCOMPARE(child<MnemonicLabel>(&next.main, "Label1")->text(), QStringLiteral("Тема игры: Звери (раунд 2 из 2)"));
        QCOMPARE(next.main.board().buttons().size(), size_t(3));
    }

    void refusedGameIsForgotten()
    {
        Homes homes;
        TestBase base;
        base.create(TestBase::schema() + threeQuestions());
        const QString path = leaveGame(QFileInfo(base.basePath()).canonicalFilePath());
        QVERIFY(QFile::exists(path));
        Restart next({boxes::Answer::Cancel});
        QTRY_COMPARE(next.recorder.count(), 1);
        QVERIFY(!QFile::exists(path));
        QVERIFY(gameFiles(homes.stateFolder()).isEmpty());
        QVERIFY(child<QLabel>(&next.main, "Image1")->isVisible());
        QCOMPARE(next.main.board().buttons().size(), size_t(0));
        QVERIFY(!next.main.game().inProgress());
    }

    // The base changed between the end of the program and the restart.
    void whatTheBaseLostIsSaid()
    {
        Homes homes;
        TestBase base;
        base.create(TestBase::schema() + threeQuestions());
        const QString path = leaveGame(QFileInfo(base.basePath()).canonicalFilePath());
        QVERIFY(base.exec(QStringLiteral("DELETE FROM Questions WHERE q_id = 3")));
        QVERIFY(base.exec(QStringLiteral("UPDATE Themes SET th_name = 'Хищники' WHERE th_id = 3")));
        Restart next;
        QTRY_COMPARE(next.recorder.count(), 2);
        QCOMPARE(next.recorder.texts()[1],
                 QStringLiteral("Не всё удалось восстановить:\nТема «Звери» теперь называется «Хищники».\n"
                                "Сыгранных вопросов, которых больше нет на доске (их удалили из базы или убрали "
                                "из игры): 1."));
        MainWindow &main = next.main;
        QCOMPARE(child<MnemonicLabel>(&main, "Label1")->text(), QStringLiteral("Тема игры: Хищники"));
        QCOMPARE(main.board().buttons().size(), size_t(2));
        QVERIFY(next.buttonOf(1)->isHidden());
        QCOMPARE(main.game().questionsLeft(), 1);
        // The scores are the host's record: kept whole.
        QCOMPARE(main.game().scores(), QList<qint64>({300, -100}));
        QCOMPARE(main.game().closed(), QList<qint64>({1}));
        // Undo finds the steps that are left: the closing of 1, then the scores.
        child<QAction>(&main, "PutBack")->trigger();
        QVERIFY(next.buttonOf(1)->isVisible());
        child<QAction>(&main, "PutBack")->trigger();
        QCOMPARE(main.game().scores(), QList<qint64>({300, 0}));
        child<QAction>(&main, "PutBack")->trigger();
        QCOMPARE(main.game().scores(), QList<qint64>({0, 0}));
        QVERIFY(!QFile::exists(path));
    }

    void damagedFileIsSetAsideUnchanged()
    {
        Homes homes;
        TestBase base;
        base.create(TestBase::schema() + threeQuestions());
        QVERIFY(QDir().mkpath(homes.stateFolder()));
        const QString path = homes.stateFolder() + QStringLiteral("/game-1-1.json");
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("{\"format\":\"tarvella-game\",\"version\":1,\"teams\":");
        f.close();
        const QByteArray hash = fileHash(path);
        Restart next;
        QTRY_COMPARE(next.recorder.count(), 1);
        QCOMPARE(next.recorder.boxes()[0].kind, boxes::Kind::Message);
        const QStringList aside = QDir(homes.stateFolder()).entryList({QStringLiteral("game-1-1.json.damaged-*")});
        QCOMPARE(aside.size(), 1);
        const QString asidePath = homes.stateFolder() + u'/' + aside[0];
        QCOMPARE(next.recorder.texts()[0],
                 QStringLiteral("Запись прерванной игры %1 не годится (файл не читается как запись игры); она "
                                "отложена в сторону под именем %2.").arg(path, asidePath));
        QCOMPARE(fileHash(asidePath), hash);
        QVERIFY(!QFile::exists(path));
        QCOMPARE(next.main.board().buttons().size(), size_t(0));
        // Set aside, it is never offered again.
        Restart again;
        // Offered from a zero timer once the window shows, and asked again here.
        QCoreApplication::processEvents();
        again.main.offerAbandonedGame();
        QCOMPARE(again.recorder.count(), 0);
    }

    // Another base's game is said once, then offered when that base is opened.
    void anotherBasesGameWaitsForIt()
    {
        Homes homes;
        TestBase base;
        base.create(TestBase::schema() + threeQuestions());
        const QString other = base.dir() + QStringLiteral("/club.mdb");
        QVERIFY(TestBase::createFile(other, TestBase::schema() + threeQuestions()));
        const QString path = leaveGame(QFileInfo(other).canonicalFilePath());
        Restart next({boxes::Answer::Ok, boxes::Answer::Ok});
        QCoreApplication::processEvents();
        QCOMPARE(next.recorder.texts(),
                 QStringList{QStringLiteral("Сохранена прерванная игра другой базы: %1.\nОна будет предложена, когда "
                                            "эта база будет открыта («Файл» → «Открыть базу…»).").arg(other)});
        next.main.offerAbandonedGame();
        QCOMPARE(next.recorder.count(), 1);
        QVERIFY(QFile::exists(path));
        QCOMPARE(next.main.board().buttons().size(), size_t(0));

        next.recorder.clear();
        next.main.openBaseAt(BaseLocation(other));
        QCOMPARE(next.recorder.count(), 1);
        QVERIFY(next.recorder.texts()[0].startsWith(QStringLiteral("Продолжить прерванную игру?")));
        QCOMPARE(next.main.game().scores(), QList<qint64>({300, -100}));
        QCOMPARE(next.main.game().questionsLeft(), 1);
    }
};

QTEST_MAIN(TestTeamsRestore)
#include "tst_teams_restore.moc"
