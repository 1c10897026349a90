// The teams' rules, the game's steps and their undoing, the standings, and the
// game file: what it holds, how it is read back, what it refuses.

#include "GameMoves.h"

#include "game/GameFile.h"
#include "game/Game.h"
#include "game/Standings.h"
#include "game/Teams.h"

#include <QDir>
#include <QSaveFile>
#include <QFile>
#include <QLockFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>


namespace {
// A file that cannot be opened gives the same empty array as an empty file, so a caller sees the
// failure as bytes that do not decode, not as an error of its own.
QByteArray fileContents(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The count is of copies, not of UTF-16 units, so the emoji rows can ask for 30 owls just as the
// letter rows ask for 30 letters.
QString repeat(const QString &s, int n)
{
    return s.repeated(n);
}

// XDG_STATE_HOME in a folder of the test's own while it lives.
struct StateHome
{
    QTemporaryDir dir;
    // Initialised before the constructor's body runs, so it holds the value from before the
    // change. The destructor puts it back before the folder in `dir` is deleted. Declare a
    // StateHome first in a test: whatever is declared after it is then destroyed while the folder
    // still exists.
    QByteArray previous = qgetenv("XDG_STATE_HOME");
    StateHome() { qputenv("XDG_STATE_HOME", dir.path().toUtf8()); }
    ~StateHome() { qputenv("XDG_STATE_HOME", previous); }
    // Gives the path without making the folder. The first save is left to make it, and a test can
    // put something else in its place beforehand.
    QString folder() const { return dir.path() + QStringLiteral("/tarvella"); }
};

// A game of two teams with a score, a closing, a correction.
void play(Game &game)
{
    // Leaves four steps in the history: +300, the closing of 7, −200, then the score set to 1200.
    // The totals are 1200 and −200. Question 5 stays unplayed, so a test can still open it. The
    // second name has an ampersand and quotes, which must pass through the undo texts and the game
    // file unchanged.
    game.setTeams({QStringLiteral("Совы"), QStringLiteral("Ежи & «Ко»")});
    game.start(3, QStringLiteral("Звери"), boardOf({{QStringLiteral("Звери"), {5, 7}}}));
    game.addScore(0, 300);
    playQuestion(game, 7, QStringLiteral("Звери - 300"));
    game.addScore(1, -200);
    game.setScore(0, 1200);
}
}

// Qt Test runs a slot whose name ends in _data first, then the slot of the same name once for each
// row it added. Those pairs work on values in memory; the tests that write game files make a
// StateHome of their own.
class TestTeams : public QObject
{
    Q_OBJECT

private slots:
    void namesAreChecked_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QString>("error");
        QTest::newRow("empty: no teams") << "" << QStringList() << "";
        QTest::newRow("blank lines only") << "\n  \n\t\n" << QStringList() << "";
        QTest::newRow("trimmed, blanks ignored")
            << "  Совы \n\n Ежи\n" << QStringList({"Совы", "Ежи"}) << "";
        QTest::newRow("ampersand, quotes, emoji, right to left")
            << "Рок & ролл\n\"Кавычки\" «ёлочки»\nСовы 🦉\nשועלים" << QStringList({"Рок & ролл", "\"Кавычки\" «ёлочки»", "Совы 🦉", "שועלים"}) << "";
        QTest::newRow("eight teams") << "1\n2\n3\n4\n5\n6\n7\n8" << QStringList({"1", "2", "3", "4", "5", "6", "7", "8"}) << "";
        // Too many teams are refused with the number given; the list is not cut down to the first
        // eight.
        QTest::newRow("nine teams") << "1\n2\n3\n4\n5\n6\n7\n8\n9" << QStringList()
                                    << "Команд может быть не больше 8, а названо 9.";
        QTest::newRow("30 letters") << repeat("Ж", 30) << QStringList({repeat("Ж", 30)}) << "";
        QTest::newRow("31 letters") << "Совы\n\n" + repeat("Ж", 31) << QStringList()
                                    << "Строка 3: название длиннее 30 знаков.";
        // Thirty owls are 60 UTF-16 units: characters are what count.
        QTest::newRow("30 emoji") << repeat("🦉", 30) << QStringList({repeat("🦉", 30)}) << "";
        QTest::newRow("31 emoji") << repeat("🦉", 31) << QStringList() << "Строка 1: название длиннее 30 знаков.";
        // Names that differ in case alone count as the same team. The message quotes the later
        // spelling and points to the line of the first one.
        QTest::newRow("alike but for case") << "Совы\nЕжи\nСОВЫ" << QStringList()
                                            << "Строка 3: команда «СОВЫ» уже есть в строке 1.";
        // The name looks like a placeholder of QString::arg. Put into the message first and
        // followed by another arg(), its %1 would be replaced by the line number.
        QTest::newRow("a percent sign stays") << "%1\n%2\n%1" << QStringList()
                                              << "Строка 3: команда «%1» уже есть в строке 1.";
    }
    void namesAreChecked()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, names);
        QFETCH(QString, error);
        const teams::Parsed parsed = teams::parse(text);
        QCOMPARE(parsed.error, error);
        QCOMPARE(parsed.names, names);
    }

    // The score of an invalid row is a filler: the test does not compare it.
    void scoresTypedAreChecked_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<qint64>("score");
        QTest::newRow("plain") << "1200" << true << qint64(1200);
        QTest::newRow("blanks around") << "  900 " << true << qint64(900);
        QTest::newRow("negative") << "-300" << true << qint64(-300);
        // This is the typographic minus that the undo texts print, not the hyphen of the row
        // above; both must read as negative.
        QTest::newRow("minus sign") << "−300" << true << qint64(-300);
        QTest::newRow("plus") << "+5" << true << qint64(5);
        QTest::newRow("zero") << "0" << true << qint64(0);
        // The limits themselves are allowed, on both sides; one more is refused.
        QTest::newRow("the limit") << "2000000000" << true << qint64(2'000'000'000);
        QTest::newRow("minus the limit") << "-2000000000" << true << qint64(-2'000'000'000);
        QTest::newRow("beyond") << "2000000001" << false << qint64(0);
        // Twenty digits do not fit in a qint64, so this row fails in the conversion to a number,
        // before a comparison with the limit could help. It must not come out as a wrapped or cut
        // value.
        QTest::newRow("far beyond") << "99999999999999999999" << false << qint64(0);
        QTest::newRow("text") << "сто" << false << qint64(0);
        QTest::newRow("empty") << "" << false << qint64(0);
        QTest::newRow("fraction") << "1.5" << false << qint64(0);
        QTest::newRow("blank inside") << "1 200" << false << qint64(0);
        QTest::newRow("two signs") << "--3" << false << qint64(0);
        QTest::newRow("sign alone") << "-" << false << qint64(0);
    }
    void scoresTypedAreChecked()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QFETCH(qint64, score);
        const std::optional<qint64> parsed = teams::parseScore(text);
        QCOMPARE(parsed.has_value(), valid);
        // A refused text leaves the optional empty, and reading it would be undefined. A wrong
        // has_value() has already ended the test at the comparison above.
        if (valid)
            QCOMPARE(*parsed, score);
    }

    void standingsShareTiedPlaces_data()
    {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QList<qint64>>("scores");
        QTest::addColumn<QStringList>("lines");
        // The two teams with 900 share place 2 and keep the order they were given in, Лисы before
        // Ежи.
        QTest::newRow("the usual") << QStringList({"Лисы", "Совы", "Ежи"}) << QList<qint64>({900, 1200, 900})
                                   << QStringList({"1. Совы — 1200", "2. Лисы — 900", "2. Ежи — 900"});
        // Places count the teams ahead: two teams share place 1, so the team with 3 points is
        // third and no place 2 is given.
        QTest::newRow("a tie at the top, the next place counts both")
            << QStringList({"А", "Б", "В", "Г"}) << QList<qint64>({5, 5, 3, -1})
            << QStringList({"1. А — 5", "1. Б — 5", "3. В — 3", "4. Г — -1"});
        QTest::newRow("all alike") << QStringList({"А", "Б"}) << QList<qint64>({0, 0})
                                   << QStringList({"1. А — 0", "1. Б — 0"});
        // Markers inside a name must survive the building of the line, as they would not if the
        // name went in before a later arg().
        QTest::newRow("a name with markers stays") << QStringList({"%3 & %1"}) << QList<qint64>({7})
                                                   << QStringList({"1. %3 & %1 — 7"});
        QTest::newRow("no teams") << QStringList() << QList<qint64>() << QStringList();
    }
    void standingsShareTiedPlaces()
    {
        QFETCH(QStringList, names);
        QFETCH(QList<qint64>, scores);
        QFETCH(QStringList, lines);
        QCOMPARE(standings(names, scores), lines);
    }

    // Scores and closings are undone last first, each saying what it takes back.
    void undoTakesStepsBackInOrder()
    {
        Game game;
        // The spies are connected before play(), or the signals of its steps would be missed.
        QSignalSpy scores(&game, &Game::scoreChanged);
        QSignalSpy reopened(&game, &Game::questionReopened);
        play(game);
        QCOMPARE(game.scores(), QList<qint64>({1200, -200}));
        QCOMPARE(game.closed(), QList<qint64>({7}));
        // Three changes of score, three signals: naming the teams, starting the theme and closing
        // a question send none.
        QCOMPARE(scores.count(), 3);

        // A score that was set is shown with "=", a score that was added with its sign.
        QCOMPARE(game.undoText(), QStringLiteral("Отменить: Совы = 1200"));
        QCOMPARE(game.undo()->kind, GameAction::Kind::Score);
        // Taking back a set score restores the one before it, 300, and does not subtract 1200.
        QCOMPARE(game.scores(), QList<qint64>({300, -200}));
        QCOMPARE(game.undoText(), QStringLiteral("Отменить: Ежи & «Ко» −200"));
        game.undo();
        QCOMPARE(game.scores(), QList<qint64>({300, 0}));
        QCOMPARE(game.undoText(), QStringLiteral("Отменить: вопрос Звери - 300"));
        const std::optional<GameAction> closing = game.undo();
        QCOMPARE(closing->kind, GameAction::Kind::Closed);
        QCOMPARE(closing->questionId, qint64(7));
        // The two undone score steps before this one did not send the signal; it belongs to
        // closings.
        QCOMPARE(reopened.count(), 1);
        QVERIFY(game.closed().isEmpty());
        QCOMPARE(game.undoText(), QStringLiteral("Отменить: Совы +300"));
        game.undo();
        QCOMPARE(game.scores(), QList<qint64>({0, 0}));
        QVERIFY(!game.canUndo());
        // With nothing left to take back, undo() returns an empty optional and changes nothing, so
        // the earlier uses of its result rely on a history that is not empty.
        QVERIFY(!game.undo());
        QCOMPARE(game.undoText(), QStringLiteral("Отменить"));
    }

    void scoresStayWithinTheLimits()
    {
        Game game;
        game.setTeams({QStringLiteral("Совы")});
        // An empty board is enough here, since scores do not depend on questions.
        game.start(3, QStringLiteral("Звери"), {});
        game.setScore(0, 1'999'999'900);
        // 1,999,999,900 + 500 would be 2,000,000,400, so the score stops at the limit. The next
        // step would lead to −2,100,000,000 and stops at the lower one. Its amount does not fit in
        // 32 bits, so it has to travel as a qint64.
        game.addScore(0, 500);
        QCOMPARE(game.scores()[0], teams::MaxScore);
        game.addScore(0, -4'100'000'000);
        QCOMPARE(game.scores()[0], -teams::MaxScore);
        // A question without a cost is a step too: it shows in the undo item.
        game.addScore(0, 0);
        QCOMPARE(game.undoText(), QStringLiteral("Отменить: Совы +0"));
        game.undo();
        // The first undo drops the step of 0, this one the step of −4,100,000,000, which brings
        // the score back to the upper limit.
        game.undo();
        QCOMPARE(game.scores()[0], teams::MaxScore);
    }

    // New teams start at 0 and take their score steps out of the history; the closings stay.
    void newTeamsStartAtZero()
    {
        Game game;
        play(game);
        // Of the four steps of play(), the three score steps go: they refer to teams that are no
        // longer there.
        game.setTeams({QStringLiteral("Лисы")});
        QCOMPARE(game.scores(), QList<qint64>({0}));
        QCOMPARE(game.history().size(), 1);
        QCOMPARE(game.history()[0].kind, GameAction::Kind::Closed);
        // A new theme clears the closings and the history but keeps the teams.
        game.start(4, QStringLiteral("Реки"), {});
        QVERIFY(game.closed().isEmpty());
        QVERIFY(!game.canUndo());
        QCOMPARE(game.names(), QStringList({"Лисы"}));
    }

    void gameFileReadsBackWhatItHolds()
    {
        Game game;
        play(game);
        // Starts with some text, so the comparison below shows that a good record makes decode()
        // clear it.
        QString damage = QStringLiteral("unset");
        const GameFile::Saved saved = GameFile::decode(GameFile::encode(game.saved(QStringLiteral("/x/base.mdb"))), &damage);
        QCOMPARE(damage, QString());
        QCOMPARE(saved.base, QStringLiteral("/x/base.mdb"));
        QCOMPARE(saved.themeId, qint64(3));
        QCOMPARE(saved.themeName, QStringLiteral("Звери"));
        QCOMPARE(saved.names, game.names());
        QCOMPARE(saved.scores, game.scores());
        QCOMPARE(saved.closed, game.closed());
        QCOMPARE(saved.history, game.history());
        QVERIFY(!saved.open);

        // A question open, its answer shown: kept with the game.
        const auto [row, column] = placeOf(game, 5);
        // Question 5 is the one play() left unplayed. It has to be open before reveal(), and the
        // record then holds both its number and that the answer was shown.
        QVERIFY(game.open(row, column, QStringLiteral("Звери - 100"), QString(), QString(), 100));
        game.reveal();
        const GameFile::Saved open = GameFile::decode(GameFile::encode(game.saved(QStringLiteral("/x/base.mdb"))), &damage);
        QCOMPARE(damage, QString());
        QCOMPARE(open.open, std::optional<qint64>(5));
        QVERIFY(open.revealed);
    }

    void damagedOrForeignFilesAreNotTrusted_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("damage");
        Game game;
        play(game);
        // Most rows below change one spot of this good record. They search for exact bytes, so
        // they depend on JSON written without spaces: a replacement that finds nothing leaves the
        // record good and its row fails. Each row changes a copy, as replace() works in place.
        const QByteArray good = GameFile::encode(game.saved(QStringLiteral("/x/base.mdb")));
        QTest::newRow("cut short") << good.left(good.size() / 2) << "файл не читается как запись игры";
        QTest::newRow("empty") << QByteArray() << "файл не читается как запись игры";
        // The length is given because the bytes begin with a zero: read as a C string they would
        // be empty and repeat the row above.
        QTest::newRow("binary") << QByteArray("\x00\xff\xfe", 3) << "файл не читается как запись игры";
        QTest::newRow("another program's JSON") << QByteArray("{\"format\":\"other\",\"version\":1}")
                                                << "это не запись игры этой программы";
        QTest::newRow("a later version") << QByteArray(good).replace("\"version\":1", "\"version\":2")
                                         << "это не запись игры этой программы";
        QTest::newRow("a score as text") << QByteArray(good).replace("\"score\":1200", "\"score\":\"много\"")
                                         << "в записи игры неверное поле «teams»";
        QTest::newRow("a fractional score") << QByteArray(good).replace("\"score\":1200", "\"score\":1.5")
                                            << "в записи игры неверное поле «teams»";
        // The game has two teams, numbered 0 and 1, so 5 points past the list.
        QTest::newRow("a step of a team not there") << QByteArray(good).replace("\"team\":1", "\"team\":5")
                                                    << "в записи игры неверное поле «history»";
        QTest::newRow("a step of an unknown kind") << QByteArray(good).replace("\"kind\":\"closed\"", "\"kind\":\"x\"")
                                                   << "в записи игры неверное поле «history»";
        // The file follows the same rule as typed names: "СОВЫ" and "Совы" are one team.
        QTest::newRow("two teams alike") << QByteArray(good).replace("Ежи & «Ко»", "СОВЫ")
                                         << "в записи игры неверное поле «teams»";
        QTest::newRow("no base") << QByteArray(good).replace("/x/base.mdb", "") << "в записи игры неверное поле «base»";
        QTest::newRow("an open question of no number")
            << QByteArray(good).replace("\"history\":", "\"open\":{\"question\":\"7\",\"revealed\":true},\"history\":")
            << "в записи игры неверное поле «open»";
        QTest::newRow("an open question, revealed or not unsaid")
            << QByteArray(good).replace("\"history\":", "\"open\":{\"question\":7},\"history\":")
            << "в записи игры неверное поле «open»";
    }
    void damagedOrForeignFilesAreNotTrusted()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, damage);
        QString found;
        GameFile::decode(bytes, &found);
        QCOMPARE(found, damage);
    }

    // Written whole; while its program lives, nobody else takes it; once
    // released, it is abandoned and can be forgotten.
    void fileIsHeldWhileItsProgramLives()
    {
        StateHome home;
        Game game;
        play(game);
        // Held by pointer so that the test can end it halfway, as the end of a program would.
        auto file = std::make_unique<GameFile>();
        // The two calls report different failures: save() says at once that the folder cannot be
        // made, while flush() waits for the write and returns its error. The file may be read from
        // disk after flush().
        QCOMPARE(file->save(game.saved(QStringLiteral("/x/base.mdb"))), QString());
        QCOMPARE(file->flush(), QString());
        const QString path = file->path();
        QVERIFY(path.startsWith(home.folder() + QStringLiteral("/game-")));
        QString damage;
        QCOMPARE(GameFile::decode(fileContents(path), &damage).scores, game.scores());
        QVERIFY(GameFile::abandoned().isEmpty());

        // Another program's file whose owner still runs is left alone.
        QLockFile other(home.folder() + QStringLiteral("/game-1-2.json.lock"));
        // Waits for nothing, and holds the lock until the test returns. A game file counts as
        // owned while the lock beside it, its name plus ".lock", is held.
        QVERIFY(other.tryLock(0));
        QFile otherFile(home.folder() + QStringLiteral("/game-1-2.json"));
        QVERIFY(otherFile.open(QIODevice::WriteOnly));
        otherFile.write(GameFile::encode(game.saved(QStringLiteral("/y/base.mdb"))));
        otherFile.close();
        QVERIFY(GameFile::abandoned().isEmpty());

        file.reset();  // the program ends without removing its game
        const QList<GameFile::Abandoned> left = GameFile::abandoned();
        // One and not two: the file of `other` is still locked.
        QCOMPARE(left.size(), 1);
        QCOMPARE(left[0].path, path);
        QCOMPARE(left[0].damage, QString());
        QCOMPARE(left[0].saved.closed, QList<qint64>({7}));
        GameFile::forget(path);
        QVERIFY(!QFile::exists(path));
        QVERIFY(GameFile::abandoned().isEmpty());
        // forget() removes the game it is given and leaves its neighbour alone.
        QVERIFY(otherFile.exists());
    }

    void endedGameLeavesNoFile()
    {
        StateHome home;
        Game game;
        play(game);
        GameFile file;
        QCOMPARE(file.save(game.saved(QStringLiteral("/x/base.mdb"))), QString());
        const QString path = file.path();
        // Removed while the write may still be under way: nothing comes back.
        file.remove();
        // Waits for any write still under way, so that a file written late would be there for the
        // checks below to find.
        QCOMPARE(file.flush(), QString());
        QVERIFY(!QFile::exists(path));
        // The lock file has to be gone too, not just the record.
        QVERIFY(QDir(home.folder()).entryList(QDir::Files).isEmpty());
    }

    // A write that fails once the folder is there (a folder stands where the
    // file goes, as a full disk would refuse it): said by the writer, each time.
    void failedWriteIsSaid()
    {
        StateHome home;
        Game game;
        play(game);
        GameFile file;
        QSignalSpy failed(&file, &GameFile::writeFailed);
        // This first save succeeds. It makes the folder and settles the path, which the test then
        // blocks.
        QCOMPARE(file.save(game.saved(QStringLiteral("/x/base.mdb"))), QString());
        QCOMPARE(file.flush(), QString());
        QVERIFY(QFile::remove(file.path()));
        QVERIFY(QDir().mkdir(file.path()));
        // The folder is there, so save() has nothing to report; the failure shows in flush() and
        // in the signal.
        QCOMPARE(file.save(game.saved(QStringLiteral("/x/base.mdb"))), QString());
        QVERIFY(!file.flush().isEmpty());
        // Runs the event loop while it waits, as the signal may arrive after flush() has returned.
        QTRY_COMPARE(failed.count(), 1);
        // The game goes on: the next step is tried again.
        game.addScore(0, 1);
        file.save(game.saved(QStringLiteral("/x/base.mdb")));
        QVERIFY(!file.flush().isEmpty());
        // A second failure sends a second signal: the first does not silence the later ones.
        QTRY_COMPARE(failed.count(), 2);
        QVERIFY(QDir().rmdir(file.path()));
        // The same object writes again once the path is free, with no reset in between.
        file.save(game.saved(QStringLiteral("/x/base.mdb")));
        QCOMPARE(file.flush(), QString());
        QString damage;
        // The file holds 1201 and −200, so the point added while writing failed is not lost.
        QCOMPARE(GameFile::decode(fileContents(file.path()), &damage).scores, game.scores());
    }

    // A state folder that cannot be made (a file stands where it would go):
    // the save says why, and nothing is left behind.
    void unwritableFolderIsSaid()
    {
        StateHome home;
        QFile blocker(home.folder());
        // Opening for writing creates the file, which now occupies the name the state folder
        // needs.
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        Game game;
        play(game);
        GameFile file;
        QCOMPARE(file.save(game.saved(QStringLiteral("/x/base.mdb"))),
                 QStringLiteral("не удалось создать папку %1").arg(home.folder()));
        // Without a folder no file is chosen, so the path stays empty.
        QCOMPARE(file.path(), QString());
        QVERIFY(GameFile::abandoned().isEmpty());
    }
};

// Runs with a QCoreApplication: no display is needed, yet there is an event loop for the waiting
// checks.
QTEST_GUILESS_MAIN(TestTeams)
#include "tst_teams.moc"
