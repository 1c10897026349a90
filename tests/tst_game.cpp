// A game's rules on the Game object alone, without a window: sequences of
// moves and the board, scores, undo command and phase they leave.

#include "GameMoves.h"

#include "game/Game.h"

#include <QSignalSpy>
#include <QTest>

#include <memory>

// Plays sequences of moves on a Game and compares the state they leave with expected values. In
// the large table each move is a short text command, which move() turns into a call on the Game,
// while boardState() and phaseName() turn the result into strings that are easy to read when a
// comparison fails. The other tests call the Game directly, because they also look at return
// values, signals or the state between moves. Each test builds its own Game, so nothing passes
// from one to the next. BoardRows is made a metatype because it serves as a column of test data.
Q_DECLARE_METATYPE(BoardRows)

namespace {
// Two rows: "Звери" of questions 1, 2, 3 (100, 200, 300) and "Реки" of 4, 5 (100, 200).
BoardRows twoRows()
{
    // Ids run on across the rows while costs start again in each, so question 4 is at row 1,
    // column 0 and costs 100.
    return boardOf({{QStringLiteral("Звери"), {1, 2, 3}}, {QStringLiteral("Реки"), {4, 5}}});
}

// The board as one string: a row a group, "o" an open question, "x" a closed one.
QString boardState(const Game &game)
{
    // Closing question 2 of twoRows() gives "oxo/oo".
    QStringList rows;
    for (const BoardRow &row : game.rows()) {
        QString r;
        for (const BoardQuestion &q : row.questions)
            r += q.closed ? u'x' : u'o';
        rows << r;
    }
    // A board without rows gives an empty string, which is what the row "the theme gone" expects.
    return rows.join(u'/');
}

QString phaseName(Game::Phase phase)
{
    // There is no default branch, so a compiler that checks enum switches can point here when a
    // phase is added.
    switch (phase) {
    case Game::Phase::None:
        return QStringLiteral("none");
    case Game::Phase::Playing:
        return QStringLiteral("playing");
    case Game::Phase::RoundOver:
        return QStringLiteral("round over");
    case Game::Phase::Over:
        return QStringLiteral("over");
    }
    // Reached only by a value outside the four phases; the empty name matches no expected one, so
    // the comparison fails.
    return {};
}

// One move, as the host makes it:
//   "open R C [KIND]"  the question at row R, column C, titled "<row> - <cost>",
//               for its cost; KIND: stake, cat, norisk (else ordinary)
//   "stake T N", "hand T", "cancel"   a stake question to team T for N, a cat
//               in the bag to team T, the waiting question not played
//   "reveal", "close", "undo", "hide" (the end told: the board leaves)
//   "right T", "wrong T"   the open question's cost to team T
//   "add T N", "set T N"   a score changed by N, or corrected to N
//   "teams A,B"            new teams
//   "restore"              the game kept in a file and restored on the same board
void move(std::unique_ptr<Game> &game, const QString &text)
{
    // Words are parted by single spaces, so a team name given to "teams" can't contain one. "open
    // 0 2 cat" becomes four words, with the kind at index 3.
    const QStringList w = text.split(u' ');
    const QString &verb = w[0];
    if (verb == QLatin1StringView("open")) {
        const int row = w[1].toInt();
        const int column = w[2].toInt();
        const BoardRows &rows = game->rows();
        // A place off the board is a legal move to try, as in "open 7 0". The row is checked
        // first, so rows[row] is read only when that row exists; a missing place goes to open()
        // with an empty title and cost 0.
        const bool exists = row < int(rows.size()) && column < int(rows[row].questions.size());
        const QString cost = exists ? rows[row].questions[column].cost : QString();
        // value() gives an empty string when the fourth word is absent, where w[3] would be out of
        // range.
        const QString kind = w.value(3);
        // Any word other than these three, a misspelt one included, gives an ordinary question.
        const QuestionKind k = kind == QLatin1StringView("stake") ? QuestionKind::Stake
                               : kind == QLatin1StringView("cat")  ? QuestionKind::Cat
                               : kind == QLatin1StringView("norisk") ? QuestionKind::NoRisk
                                                                     : QuestionKind::Ordinary;
        // The result of open() is not looked at here or for the other moves: a refused move shows
        // in the table as a board, score or undo text that did not change. The title, such as
        // "Звери - 300", is what the undo text later names.
        game->open(row, column, exists ? rows[row].caption + QStringLiteral(" - ") + cost : QString(),
                   QStringLiteral("Вопрос"), QStringLiteral("Ответ"), cost.toLongLong(), k);
    } else if (verb == QLatin1StringView("stake")) {
        game->setStake(w[1].toInt(), w[2].toLongLong());
    } else if (verb == QLatin1StringView("hand")) {
        game->handTo(w[1].toInt());
    } else if (verb == QLatin1StringView("cancel")) {
        game->cancelOpen();
    } else if (verb == QLatin1StringView("reveal")) {
        game->reveal();
    } else if (verb == QLatin1StringView("close")) {
        game->closeQuestion();
    } else if (verb == QLatin1StringView("undo")) {
        game->undo();
    } else if (verb == QLatin1StringView("hide")) {
        game->hideBoard();
    } else if (verb == QLatin1StringView("right") || verb == QLatin1StringView("wrong")) {
        // One branch serves both verbs; the flag is true only for "right".
        game->score(w[1].toInt(), verb == QLatin1StringView("right"));
    } else if (verb == QLatin1StringView("add")) {
        game->addScore(w[1].toInt(), w[2].toLongLong());
    } else if (verb == QLatin1StringView("set")) {
        game->setScore(w[1].toInt(), w[2].toLongLong());
    } else if (verb == QLatin1StringView("teams")) {
        // "teams" with no second word sets an empty list, which is a game without teams.
        game->setTeams(w.size() > 1 ? w[1].split(u',') : QStringList());
    } else if (verb == QLatin1StringView("restore")) {
        // The path is only kept as text here. The closings come back from the saved game, since
        // twoRows() builds a board with every question open.
        const SavedGame saved = game->saved(QStringLiteral("/x/base.mdb"));
        auto restored = std::make_unique<Game>();
        restored->restore(saved, saved.themeName, twoRows());
        // The old Game is destroyed here, so no reference into it may be used afterwards. The
        // pointer is passed by reference so that the moves that follow reach the restored game.
        game = std::move(restored);
    } else {
        // QFAIL leaves only move(): the failure is recorded, but the calling loop goes on with its
        // next move.
        QFAIL(qPrintable(QStringLiteral("no such move: ") + text));
    }
}
}

// QTest runs each private slot as a test, except those ending in _data, which fill the table for
// the slot of the same name. Renaming one of such a pair means renaming both.
class TestGame : public QObject
{
    Q_OBJECT

private slots:
    // Values in a row must follow the order of the columns, and their types must match those
    // fetched or compared in the test, because QTest checks both only at run time.
    void movesLeaveTheGameAsTheRulesSay_data()
    {
        QTest::addColumn<QStringList>("teams");
        QTest::addColumn<QStringList>("moves");
        QTest::addColumn<QString>("board");
        QTest::addColumn<QList<qint64>>("scores");
        QTest::addColumn<QString>("undo");
        QTest::addColumn<QString>("phase");
        QTest::addColumn<bool>("kept");

        const QStringList none;
        const QStringList two{QStringLiteral("Совы"), QStringLiteral("Ежи")};
        using L = QList<qint64>;
        // A bare "Отменить" means that there is no step to take back.
        QTest::newRow("nothing played") << two << QStringList{} << "ooo/oo" << L{0, 0} << "Отменить"
                                        << "playing" << false;
        // Without teams a closing alone does not make the game worth keeping, and the undo text
        // names no question.
        QTest::newRow("a closing, without teams") << none << QStringList{"open 0 1", "close"} << "oxo/oo" << L{}
                                                  << "Вернуть закрытый вопрос" << "playing" << false;
        // Without teams the undo text stays the same even when the history is empty again.
        QTest::newRow("a closing put back, without teams")
            << none << QStringList{"open 0 1", "close", "undo"} << "ooo/oo" << L{} << "Вернуть закрытый вопрос"
            << "playing" << false;
        // The cost counts while the question is open: 300 is added for a right answer and taken
        // for a wrong one. The closing is a step of its own and the last one, so undo offers it
        // first.
        QTest::newRow("right and wrong for the open question's cost")
            << two << QStringList{"open 0 2", "right 0", "wrong 1", "close"} << "oox/oo" << L{300, -300}
            << "Отменить: вопрос Звери - 300" << "playing" << true;
        // The history is the score, then the closing. One undo reopens the question but leaves the
        // 300, and the text moves on to the score step.
        QTest::newRow("undo takes back the closing, then the score")
            << two << QStringList{"open 0 2", "right 0", "close", "undo"} << "ooo/oo" << L{300, 0}
            << "Отменить: Совы +300" << "playing" << true;
        // Two scores and one closing make three steps, so three undos empty the history.
        QTest::newRow("undo to the start")
            << two << QStringList{"open 0 2", "right 0", "wrong 1", "close", "undo", "undo", "undo"} << "ooo/oo"
            << L{0, 0} << "Отменить" << "playing" << false;
        // The undo text writes a typographic minus sign, not the hyphen of the number -200; the
        // expected string must use the same character.
        QTest::newRow("a wrong answer says minus") << two << QStringList{"open 1 1", "wrong 1"} << "ooo/oo"
                                                   << L{0, -200} << "Отменить: Ежи −200" << "playing" << true;
        // A correction is named by the value it sets, "= 500", while an added score is named by
        // its difference.
        QTest::newRow("a correction") << two << QStringList{"add 0 100", "set 1 500"} << "ooo/oo" << L{100, 500}
                                      << "Отменить: Ежи = 500" << "playing" << true;
        // The scoring before the opening and the one after the closing are both ignored and leave
        // no step, so the closing is still the one to undo.
        QTest::newRow("no open question scores nothing")
            << two << QStringList{"right 0", "open 0 0", "close", "wrong 1"} << "xoo/oo" << L{0, 0}
            << "Отменить: вопрос Звери - 100" << "playing" << true;
        // 1999999900 + 500 would be 2000000400 and is held at 2000000000. Taking 4100000000 from
        // that is held at -2000000000. The undo text gives the change really made, −4000000000,
        // not the one asked for.
        QTest::newRow("scores stay within two thousand million")
            << QStringList{"Совы"} << QStringList{"set 0 1999999900", "add 0 500", "add 0 -4100000000"} << "ooo/oo"
            << L{-2'000'000'000} << "Отменить: Совы −4000000000" << "playing" << true;
        // The second opening is refused, so "right 0" finds no open question and the score stays
        // at 0.
        QTest::newRow("a closed question does not open again")
            << two << QStringList{"open 0 0", "close", "open 0 0", "right 0"} << "xoo/oo" << L{0, 0}
            << "Отменить: вопрос Звери - 100" << "playing" << true;
        // The second opening is refused while the first question is open, so the 100 and the
        // closing both belong to row 0, column 0.
        QTest::newRow("one question open at a time")
            << two << QStringList{"open 0 0", "open 0 1", "right 0", "close"} << "xoo/oo" << L{100, 0}
            << "Отменить: вопрос Звери - 100" << "playing" << true;
        // Row 1 has only columns 0 and 1, and there is no row 7. Nothing opens, so "close" has
        // nothing to close and leaves no step.
        QTest::newRow("no question there") << two << QStringList{"open 1 2", "open 7 0", "close"} << "ooo/oo"
                                           << L{0, 0} << "Отменить" << "playing" << false;
        // Setting teams replaces the scores, 100 and 0 becoming a single 0, while the closing
        // stays on the board and can still be undone.
        QTest::newRow("new teams start at 0 and keep the closings")
            << two << QStringList{"open 0 0", "right 0", "close", "teams Лисы"} << "xoo/oo" << L{0}
            << "Отменить: вопрос Звери - 100" << "playing" << true;
        // Closing the fifth question ends the game and empties the history, so the final "undo"
        // changes neither the board nor the scores. A finished game is not worth keeping.
        QTest::newRow("the last question ends the game, nothing left to undo")
            << two
            << QStringList{"open 0 0", "right 0", "close", "open 0 1", "close", "open 0 2", "close", "open 1 0", "close",
                           "open 1 1", "wrong 1", "close", "undo"}
            << "xxx/xx" << L{100, -200} << "Отменить" << "over" << false;
        // Hiding the board does not drop its rows, which is why the state can still be read as
        // "xxx/xx".
        QTest::newRow("after the end nothing opens")
            << none
            << QStringList{"open 0 0", "close", "open 0 1", "close", "open 0 2", "close", "open 1 0", "close",
                           "open 1 1", "close", "hide", "open 0 0"}
            << "xxx/xx" << L{} << "Вернуть закрытый вопрос" << "over" << false;
        // The first "right 0" comes before the stake is named and is ignored, as is "right 1" from
        // the team that did not stake. A stake of 600 is within the score of 700, so the last
        // answer gives 700 + 600 = 1300.
        QTest::newRow("a stake: only that team answers, right adds the stake")
            << two << QStringList{"add 0 700", "open 0 0 stake", "right 0", "stake 0 600", "right 1", "right 0", "close"}
            << "xoo/oo" << L{1300, 0} << "Отменить: вопрос Звери - 100" << "playing" << true;
        // Team 1 has a score of 0 but may stake 300, the highest cost on the board, although the
        // question itself costs 200.
        QTest::newRow("a stake lost") << two << QStringList{"open 0 1 stake", "stake 1 300", "wrong 1", "close"}
                                      << "oxo/oo" << L{0, -300} << "Отменить: вопрос Звери - 200" << "playing" << true;
        // With a score of 0 the range is 100 to 300, so 301 and 99 both fail. The question goes on
        // waiting for its team and can be neither scored nor closed; "cancel" puts it back open on
        // the board without a step.
        QTest::newRow("a stake above the board and the score is refused")
            << two << QStringList{"open 0 0 stake", "stake 0 301", "stake 0 99", "right 0", "close", "cancel"}
            << "ooo/oo" << L{0, 0} << "Отменить" << "playing" << false;
        // The upper limit is the larger of the board's highest cost and the team's score: here
        // 1000 rather than 300.
        QTest::newRow("a stake up to the team's score")
            << two << QStringList{"set 0 1000", "open 0 0 stake", "stake 0 1000", "right 0"} << "ooo/oo"
            << L{2000, 0} << "Отменить: Совы +1000" << "playing" << true;
        // Only the team given the cat can answer: "right 0" is ignored and "wrong 1" costs team 1
        // the 300.
        QTest::newRow("a cat in the bag goes to one team for its value")
            << two << QStringList{"open 0 2 cat", "hand 1", "right 0", "wrong 1", "close"} << "oox/oo" << L{0, -300}
            << "Отменить: вопрос Звери - 300" << "playing" << true;
        // A right answer to the 200 question gives 400, and a wrong one leaves the score at 0.
        // Unlike a stake or a cat, the question waits for no team.
        QTest::newRow("no risk: twice when right, nothing when wrong")
            << two << QStringList{"open 1 1 norisk", "right 0", "wrong 1", "close"} << "ooo/ox" << L{400, 0}
            << "Отменить: вопрос Реки - 200" << "playing" << true;
        // There is no team to name, so the question must not wait for one: "close" works directly,
        // without "stake" or "hand".
        QTest::newRow("without teams every kind is ordinary")
            << none << QStringList{"open 0 0 stake", "close", "open 0 1 cat", "close"} << "xxo/oo" << L{}
            << "Вернуть закрытый вопрос" << "playing" << false;
        QTest::newRow("restored as kept") << two
                                          << QStringList{"open 0 2", "right 0", "close", "open 1 0", "close",
                                                         "add 1 50", "restore"}
                                          << "oox/xo" << L{300, 50} << "Отменить: Ежи +50" << "playing" << true;
        // The kept steps are the score, the closing of question 3 and the closing of question 4.
        // Two undos reopen 4 and then 3, leaving the score step as the next.
        QTest::newRow("restored, then undone in the kept order")
            << two << QStringList{"open 0 2", "right 0", "close", "open 1 0", "close", "restore", "undo", "undo"}
            << "ooo/oo" << L{300, 0} << "Отменить: Совы +300" << "playing" << true;
    }

    void movesLeaveTheGameAsTheRulesSay()
    {
        QFETCH(QStringList, teams);
        QFETCH(QStringList, moves);
        auto game = std::make_unique<Game>();
        // The teams come before the board, because the kind of a question matters only when there
        // are teams.
        game->setTeams(teams);
        game->start(3, QStringLiteral("Звери"), twoRows());
        for (const QString &m : moves)
            move(game, m);
        // QTEST compares with the column of that name in the current row and leaves the test at
        // the first difference.
        QTEST(boardState(*game), "board");
        QTEST(game->scores(), "scores");
        QTEST(game->undoText(), "undo");
        QTEST(phaseName(game->phase()), "phase");
        QTEST(game->worthKeeping(), "kept");
        // These two checks hold for every row and need no column: undo is possible exactly when
        // the history has steps, and questionsLeft() agrees with a separate count of the open
        // questions.
        QCOMPARE(game->canUndo(), !game->history().isEmpty());
        int open = 0;
        for (const QChar c : boardState(*game))
            open += c == u'o';
        QCOMPARE(game->questionsLeft(), open);
    }

    // What the views hear: each change once, with the place it happened.
    void viewsHearEveryChange()
    {
        Game game;
        game.setTeams({QStringLiteral("Совы")});
        // A spy records only from its creation, so the signals of setTeams() above are not
        // counted.
        QSignalSpy board(&game, &Game::boardChanged);
        QSignalSpy opened(&game, &Game::questionOpened);
        QSignalSpy revealed(&game, &Game::answerRevealed);
        QSignalSpy closed(&game, &Game::questionClosed);
        QSignalSpy reopened(&game, &Game::questionReopened);
        QSignalSpy scored(&game, &Game::scoreChanged);
        QSignalSpy undo(&game, &Game::undoChanged);
        QSignalSpy hidden(&game, &Game::boardHidden);
        game.start(3, QStringLiteral("Звери"), boardOf({{QStringLiteral("Звери"), {1}}, {QStringLiteral("Реки"), {2}}}));
        QCOMPARE(board.count(), 1);
        QCOMPARE(undo.count(), 0);  // still "Отменить": nothing to undo, as before

        // The ampersand inside the caption marks a keyboard mnemonic; it must be gone from the
        // undo text checked below.
        QVERIFY(game.open(1, 0, QStringLiteral("Ре&ки - 100"), QStringLiteral("Q"), QStringLiteral("A"), 100));
        QCOMPARE(opened.count(), 1);
        QCOMPARE(game.openQuestion().id, qint64(2));
        game.reveal();
        // Revealing twice must tell the views once.
        game.reveal();
        QCOMPARE(revealed.count(), 1);
        QVERIFY(game.openQuestion().revealed);
        game.score(0, true);
        // takeFirst() also removes the signal from the spy, so a later look starts from an empty
        // list.
        QCOMPARE(scored.takeFirst(), QVariantList{0});
        game.closeQuestion();
        QVERIFY(!game.isOpen());
        // The signal carries the row and then the column, not the id of the question.
        QCOMPARE(closed.takeFirst(), (QVariantList{1, 0}));
        // The undo text names the question as the room saw its title.
        QCOMPARE(game.undoText(), QStringLiteral("Отменить: вопрос Реки - 100"));
        // Opening the question and revealing the answer are not steps, so they leave the undo text
        // alone.
        QCOMPARE(undo.count(), 2);  // the score, then the closing
        game.undo();
        QCOMPARE(reopened.takeFirst(), (QVariantList{1, 0}));
        QCOMPARE(game.undoText(), QStringLiteral("Отменить: Совы +100"));

        // The end: told first, then the board leaves.
        QVERIFY(playQuestion(game, 1, QStringLiteral("Звери - 100")));
        // Question 2 is played again because the undo above put it back on the board.
        QVERIFY(playQuestion(game, 2, QStringLiteral("Реки - 100")));
        QVERIFY(game.isOver());
        QVERIFY(game.boardShown());
        QCOMPARE(hidden.count(), 0);
        // Only the closing was undone, so the 100 scored earlier still stands.
        QCOMPARE(game.endMessage(), QStringLiteral("Игра закончена!\n\n1. Совы — 100"));
        game.hideBoard();
        game.hideBoard();
        QCOMPARE(hidden.count(), 1);
        QVERIFY(!game.boardShown());
        // Closing, reopening and hiding have signals of their own; boardChanged is for a whole new
        // or emptied board.
        QCOMPARE(board.count(), 1);

        game.leave();
        QCOMPARE(board.count(), 2);
        QCOMPARE(game.phase(), Game::Phase::None);
        QVERIFY(game.rows().empty());
        QVERIFY(game.themeName().isEmpty());
    }

    // A stake question open when the game was kept: its team and stake come
    // back; one still waiting for its team was never shown, so nothing of it does.
    void questionForOneTeamIsKeptOnceNamed()
    {
        Game game;
        game.setTeams({QStringLiteral("Совы"), QStringLiteral("Ежи")});
        game.start(3, QStringLiteral("Звери"), twoRows());
        QVERIFY(game.open(0, 1, QStringLiteral("Звери - 200"), QString(), QString(), 200, QuestionKind::Stake));
        QVERIFY(game.openQuestion().waiting);
        QVERIFY(!game.canScore(0));
        // A waiting question is left out of the saved game, just as it does not make the game
        // worth keeping.
        QVERIFY(!game.saved(QString()).open);
        QVERIFY(!game.worthKeeping());  // nothing played, nothing shown yet
        // The range starts at the question's cost of 200 and ends at the board's highest cost of
        // 300, since team 1 has a score of 0.
        QCOMPARE(game.stakeRange(1), (std::pair<qint64, qint64>(200, 300)));
        QVERIFY(game.setStake(1, 250));
        QVERIFY(game.worthKeeping());
        const SavedGame saved = game.saved(QStringLiteral("/x/base.mdb"));
        // The open question is kept by its id, not by its place on the board.
        QCOMPARE(saved.open, std::optional<qint64>(2));
        QCOMPARE(saved.openTeam, 1);
        QCOMPARE(saved.openStake, qint64(250));

        Game restored;
        const Game::Restored r = restored.restore(saved, saved.themeName, twoRows());
        // restore() looks the id up on the board it is given and returns its place: question 2 is
        // at row 0, column 1.
        QCOMPARE(std::make_pair(r.openRow, r.openColumn), std::make_pair(0, 1));
        QCOMPARE(r.openTeam, 1);
        QCOMPARE(r.openStake, qint64(250));
    }

    // Rounds one after another: each its own board, the scores going on, the
    // end of each told, the theme line naming the round; kept and restored
    // in the middle of the second.
    void roundsFollowOneAnother()
    {
        Game game;
        game.setTeams({QStringLiteral("Совы")});
        QSignalSpy ended(&game, &Game::ended);
        const QList<Round> rounds{{3, QStringLiteral("Звери")}, {4, QStringLiteral("Реки")}};
        // Only the first round's board is passed; the caller supplies each later one to
        // nextRound().
        game.startRounds(rounds, boardOf({{QStringLiteral("Звери"), {1}}}));
        QCOMPARE(game.themeLine(), QStringLiteral("Тема игры: Звери (раунд 1 из 2)"));
        game.nextRound(boardOf({{QStringLiteral("Реки"), {2, 3}}}));  // not before the round is over
        QCOMPARE(game.round(), 0);
        QVERIFY(game.open(0, 0, QStringLiteral("Звери - 100"), QString(), QString(), 100));
        game.score(0, true);
        game.closeQuestion();
        QCOMPARE(game.phase(), Game::Phase::RoundOver);
        QCOMPARE(ended.count(), 1);
        QVERIFY(game.worthKeeping());
        // The end of a round empties the history, so a finished round can't be reopened. The game
        // is still worth keeping, because another round follows.
        QVERIFY(!game.canUndo());
        QCOMPARE(game.endMessage(), QStringLiteral("Раунд 1 окончен\n\n1. Совы — 100"));
        // Between rounds hideBoard() does nothing; it takes the board away only once the whole
        // game is over.
        game.hideBoard();
        QVERIFY(game.boardShown());

        game.nextRound(boardOf({{QStringLiteral("Реки"), {2, 3}}}));
        QCOMPARE(game.phase(), Game::Phase::Playing);
        QCOMPARE(game.round(), 1);
        QCOMPARE(game.themeId(), qint64(4));
        QCOMPARE(game.themeLine(), QStringLiteral("Тема игры: Реки (раунд 2 из 2)"));
        QCOMPARE(game.scores(), QList<qint64>{100});
        QCOMPARE(game.questionsLeft(), 2);
        QVERIFY(playQuestion(game, 2, QStringLiteral("Реки - 100")));

        const SavedGame saved = game.saved(QStringLiteral("/x/base.mdb"));
        QCOMPARE(saved.rounds, rounds);
        QCOMPARE(saved.round, 1);
        Game restored;
        // The board passed is that of the round that was being played. The kept closing of
        // question 2 is made again on it, which leaves only question 3.
        restored.restore(saved, QStringLiteral("Реки"), boardOf({{QStringLiteral("Реки"), {2, 3}}}));
        QCOMPARE(restored.round(), 1);
        QCOMPARE(restored.themeLine(), QStringLiteral("Тема игры: Реки (раунд 2 из 2)"));
        QCOMPARE(restored.questionsLeft(), 1);

        // This goes on with the first game; the restored copy is a separate object and stays as it
        // is.
        QVERIFY(playQuestion(game, 3, QStringLiteral("Реки - 200")));
        QCOMPARE(game.phase(), Game::Phase::Over);
        QCOMPARE(ended.count(), 2);
        QCOMPARE(game.endMessage(), QStringLiteral("Игра закончена!\n\n1. Совы — 100"));
        QVERIFY(!game.worthKeeping());
    }

    // The final: strikes in turn from the lowest score, secret stakes within
    // the score, marks while the question is open, the results told one
    // team at a time; each step undone, and the game kept in the middle of it.
    void finalGoesThroughItsSteps()
    {
        Game game;
        game.setTeams({QStringLiteral("Совы"), QStringLiteral("Ежи"), QStringLiteral("Лисы")});
        QSignalSpy ended(&game, &Game::ended);
        BoardRows finalRows = boardOf({{QStringLiteral("А"), {10}}, {QStringLiteral("Б"), {12, 11}},
                                       {QStringLiteral("В"), {13}}});
        // Putting the dearer question first makes sure that the choice below is made by cost and
        // not by position.
        finalRows[1].questions[0].cost = QStringLiteral("300");  // Б: 12 for 300, then 11 for 200
        // The third value marks the second round as a final; the first round leaves it out and has
        // no final step.
        game.startRounds({{1, QStringLiteral("Разминка")}, {2, QStringLiteral("Финал"), true}},
                         boardOf({{QStringLiteral("Разминка"), {1}}}));
        QCOMPARE(game.finalStep(), Game::FinalStep::None);
        // The scores become 500, 0 and 300, so strikes go from team 1 to team 2 and stakes are
        // open to teams 0 and 2.
        game.setScore(0, 500);
        game.setScore(2, 300);
        QVERIFY(playQuestion(game, 1, QStringLiteral("Разминка - 100")));
        game.nextRound(finalRows);
        QVERIFY(game.isFinal());

        QCOMPARE(game.finalStep(), Game::FinalStep::Striking);
        QCOMPARE(game.strikingTeam(), 1);  // Ежи, 0
        QCOMPARE(game.finalLine(), QStringLiteral("Финал. Вычёркивает: Ежи"));
        QVERIFY(!game.open(1, 0, QString(), QString(), QString(), 100));  // nothing opens while striking
        QVERIFY(game.strike(0));
        // A refused strike must not pass the turn on, so the next team is still the one after Ежи.
        QVERIFY(!game.strike(0));
        QCOMPARE(game.undoText(), QStringLiteral("Отменить: вычеркнута тема А"));
        QCOMPARE(game.strikingTeam(), 2);  // Лисы, 300
        // Three categories need two strikes. When only Б is left, the game moves on to the stakes
        // by itself.
        QVERIFY(game.strike(2));
        QCOMPARE(game.finalStep(), Game::FinalStep::Staking);
        // Only teams with a score above 0 take part, and a stake runs from 1 to the team's score:
        // 501 and 0 are refused for a team with 500.
        QCOMPARE(game.finalists(), QList<int>({0, 2}));
        QCOMPARE(game.finalLine(), QStringLiteral("Финал. Команды делают ставки"));
        QVERIFY(!game.setFinalStake(0, 501));
        QVERIFY(!game.setFinalStake(0, 0));
        QVERIFY(!game.setFinalStake(1, 1));  // no score, no stake
        QVERIFY(game.setFinalStake(0, 400));
        QCOMPARE(game.finalLine(), QStringLiteral("Финал. Ставку сделали: Совы"));
        // The line is shown to the room, so it names who has staked but not how much.
        QVERIFY(!game.finalLine().contains(QStringLiteral("400")));

        // Kept now, and restored where it was.
        const SavedGame saved = game.saved(QStringLiteral("/x/base.mdb"));
        Game restored;
        // The restored game needs the whole board, struck categories included, because the strikes
        // are put back by their place on it.
        restored.restore(saved, QStringLiteral("Финал"), finalRows);
        QCOMPARE(restored.finalStep(), Game::FinalStep::Staking);
        QVERIFY(restored.isStruck(0) && restored.isStruck(2) && !restored.isStruck(1));
        QVERIFY(restored.hasStaked(0));
        QVERIFY(!restored.hasStaked(2));
        // The undo text keeps the stake secret as well.
        QCOMPARE(restored.undoText(), QStringLiteral("Отменить: ставка Совы"));

        // The last missing stake moves the game to the question, and undoing that stake moves it
        // back.
        QVERIFY(game.setFinalStake(2, 300));
        QCOMPARE(game.finalStep(), Game::FinalStep::Answering);
        game.undo();
        QCOMPARE(game.finalStep(), Game::FinalStep::Staking);
        QVERIFY(game.setFinalStake(2, 300));
        QCOMPARE(game.finalQuestion(), std::make_pair(1, 1));  // the cheaper of Б's two
        QCOMPARE(game.finalLine(), QStringLiteral("Финал: Б"));

        // Only the chosen question of the category left can be opened; the dearer one beside it is
        // refused.
        QVERIFY(!game.open(1, 0, QStringLiteral("Б - 300"), QString(), QString(), 300));
        // Whatever kind the base gives it, the final's question is the final's.
        QVERIFY(game.open(1, 1, QStringLiteral("Б - 200"), QString(), QString(), 200, QuestionKind::Cat));
        QVERIFY(!game.openQuestion().waiting);
        // During the final, score() records a right or wrong mark and leaves the scores alone.
        game.score(0, true);
        game.score(1, true);  // did not stake: not marked
        game.score(2, false);
        QCOMPARE(game.scores(), QList<qint64>({500, 0, 300}));  // marked only
        // Closing the final's question does not end the game while there are results to tell.
        game.closeQuestion();
        QCOMPARE(game.finalStep(), Game::FinalStep::Telling);
        QCOMPARE(ended.count(), 1);  // the first round's end only
        QVERIFY(game.tellNext());
        // The stake is applied when the result is told: 500 + 400 = 900. Лисы keep their 300 until
        // their turn.
        QCOMPARE(game.scores(), QList<qint64>({900, 0, 300}));
        QCOMPARE(game.finalLine(), QStringLiteral("Совы: ставка 400 — верно"));
        QCOMPARE(game.undoText(), QStringLiteral("Отменить: итог Совы"));
        game.undo();
        QCOMPARE(game.scores(), QList<qint64>({500, 0, 300}));
        QVERIFY(game.tellNext());
        // The first call tells Совы again after the undo. The second tells Лисы, 300 - 300 = 0,
        // and as the last result it ends the game.
        QVERIFY(game.tellNext());
        QCOMPARE(game.finalLine(), QStringLiteral("Совы: ставка 400 — верно\nЛисы: ставка 300 — неверно"));
        QCOMPARE(game.phase(), Game::Phase::Over);
        QCOMPARE(ended.count(), 2);
        QVERIFY(!game.tellNext());
        // Equal scores share a place, so both teams with 0 are second.
        QCOMPARE(game.endMessage(), QStringLiteral("Игра закончена!\n\n1. Совы — 900\n2. Ежи — 0\n2. Лисы — 0"));
    }

    // A final no team can stake on: struck out, answered, and over when it closes.
    void finalWithoutStakes()
    {
        Game game;
        // The only team has a score of 0, so it can't stake.
        game.setTeams({QStringLiteral("Совы")});
        game.startRounds({{2, QStringLiteral("Финал"), true}},
                         boardOf({{QStringLiteral("А"), {10}}, {QStringLiteral("Б"), {11}}}));
        // One strike leaves one category, and with no finalists the stakes are passed over.
        QVERIFY(game.strike(1));
        QCOMPARE(game.finalStep(), Game::FinalStep::Answering);
        QVERIFY(game.finalists().isEmpty());
        QVERIFY(playQuestion(game, 10, QStringLiteral("А - 100")));
        QCOMPARE(game.phase(), Game::Phase::Over);
    }

    // A new board keeps the teams: what follows the teams is not made anew,
    // and only the scores that go back to 0 are said.
    void newBoardKeepsTheTeams()
    {
        Game game;
        game.setTeams({QStringLiteral("Совы"), QStringLiteral("Ежи")});
        game.start(3, QStringLiteral("Звери"), twoRows());
        game.addScore(1, 300);
        QSignalSpy teams(&game, &Game::teamsChanged);
        QSignalSpy scores(&game, &Game::scoreChanged);
        // Team 0 already had 0, so only team 1, going from 300 to 0, is announced.
        game.start(4, QStringLiteral("Реки"), twoRows());
        QCOMPARE(teams.count(), 0);
        QCOMPARE(scores.count(), 1);
        QCOMPARE(scores.takeFirst(), QVariantList{1});
        QCOMPARE(game.scores(), QList<qint64>({0, 0}));
        game.leave();
        QCOMPARE(teams.count(), 0);
        // takeFirst() emptied this spy, and leaving changes no score because both are already 0.
        QCOMPARE(scores.count(), 0);
    }

    // With no teams the message is the heading alone, without a ranking below it.
    void endMessageWithoutTeams()
    {
        Game game;
        game.start(3, QStringLiteral("Звери"), boardOf({{QStringLiteral("Звери"), {1}}}));
        QVERIFY(playQuestion(game, 1, QStringLiteral("Звери - 100")));
        QCOMPARE(game.endMessage(), QStringLiteral("Игра закончена!"));
    }

    // A kept game on the board the base gives now: questions gone from it
    // are counted and their steps dropped; a game all closed is over and hidden.
    void restoreOnTheBoardOfNow_data()
    {
        QTest::addColumn<QList<qint64>>("closed");
        QTest::addColumn<BoardRows>("now");
        QTest::addColumn<int>("missing");
        QTest::addColumn<QString>("board");
        QTest::addColumn<int>("steps");
        QTest::addColumn<bool>("over");

        const BoardRows same = boardOf({{QStringLiteral("Звери"), {1, 2}}});
        QTest::newRow("as it was") << QList<qint64>{2} << same << 0 << "ox" << 2 << false;
        // Question 2 is not on the new board: it counts as missing and its closing is dropped from
        // the history, which leaves only the score step.
        QTest::newRow("a question gone") << QList<qint64>{2} << boardOf({{QStringLiteral("Звери"), {1, 3}}}) << 1
                                         << "oo" << 1 << false;
        // A board without questions does not count as over, although nothing on it is open.
        QTest::newRow("the theme gone") << QList<qint64>{2} << BoardRows{} << 1 << "" << 1 << false;
        // An ended game keeps no steps, so neither the score nor the two closings remain.
        QTest::newRow("all closed: over") << QList<qint64>{2, 1} << same << 0 << "xx" << 0 << true;
        // Question 2 is in both rows and was closed twice, so both of its places are closed. The
        // score and two closings make three steps.
        QTest::newRow("a question twice on the board")
            << QList<qint64>{2, 2} << boardOf({{QStringLiteral("Звери"), {2}}, {QStringLiteral("Реки"), {2, 1}}}) << 0
            << "x/xo" << 3 << false;
    }

    void restoreOnTheBoardOfNow()
    {
        QFETCH(QList<qint64>, closed);
        QFETCH(BoardRows, now);
        SavedGame saved;
        saved.themeId = 3;
        saved.themeName = QStringLiteral("Звери");
        saved.names = {QStringLiteral("Совы")};
        saved.scores = {500, 700};  // one more than teams: dropped
        saved.closed = closed;
        // The score goes into the history before the closings, so undo reaches it last and takes
        // the 500 back to 0.
        GameAction score;
        score.kind = GameAction::Kind::Score;
        score.team = 0;
        score.after = 500;
        saved.history << score;
        for (qint64 id : closed) {
            // The kind is left at its default, which is a closing. For id 2 the caption is "Звери
            // - 200".
            GameAction closing;
            closing.questionId = id;
            closing.caption = QStringLiteral("Звери - %1").arg(id * 100);
            saved.history << closing;
        }

        Game game;
        QSignalSpy hidden(&game, &Game::boardHidden);
        // The name passed differs from the saved one by its "!", which shows that the current name
        // replaces the kept one.
        const Game::Restored restored = game.restore(saved, QStringLiteral("Звери!"), now);
        QTEST(restored.missing, "missing");
        QTEST(boardState(game), "board");
        QTEST(int(game.history().size()), "steps");
        QTEST(game.isOver(), "over");
        QCOMPARE(game.boardShown(), !game.isOver());
        QCOMPARE(game.scores(), QList<qint64>{500});
        QCOMPARE(game.themeName(), QStringLiteral("Звери!"));
        QCOMPARE(game.worthKeeping(), !game.isOver());
        // Undo takes back the closings that were made again, last first; an
        // ended game has nothing to take back.
        while (game.canUndo())
            game.undo();
        // Undo reopens everything in an unfinished game; a finished one keeps its closed questions
        // and its 500.
        QCOMPARE(boardState(game).contains(u'x'), game.isOver());
        QCOMPARE(game.scores(), QList<qint64>{game.isOver() ? 500 : 0});
        // A game restored as over starts with its board already hidden, so the views are not told
        // that it leaves.
        QCOMPARE(hidden.count(), 0);
    }
};

// Game needs no window, so the test runs with a core application and without a display.
QTEST_GUILESS_MAIN(TestGame)
#include "tst_game.moc"
