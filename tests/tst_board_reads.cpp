// The board read from a base of either engine: a theme of more rows than the
// board holds, categories of more questions than a row holds, stored out of
// key order, on a file and on the tests' server.
#include "BareBoard.h"
#include "EngineBase.h"

#include "base/Query.h"
#include "base/QuestionReads.h"
#include "ui/board/MnemonicLabel.h"

#include <QMap>

namespace {

// Theme 3's categories are 20 to 28 (nine, more than the board's seven rows),
// stored out of their keys' order and among another theme's. Category c has
// questions c * 10 + k, k from 0 to 8, stored round the categories and from
// the last k back; k = 1 is out of play (0) and k = 4 has no in-play value, so
// seven are in play, one more than a row holds. Category 22 has none in play.
// A question's cost is 1000 less its key.
QString themeRows()
{
    QString sql = QStringLiteral("INSERT INTO Themes (th_id, th_name) VALUES (3, 'Варконий');\n"
                                 "INSERT INTO Themes (th_id, th_name) VALUES (1, 'Другая');\n");
    for (int c : {24, 20, 30, 27, 21, 28, 31, 22, 26, 23, 25})
        sql += QStringLiteral("INSERT INTO Categories (cat_id, cat_name, theme_id) VALUES (%1, 'Ряд %1', %2);\n")
                   .arg(c)
                   .arg(c >= 30 ? 1 : 3);
    for (int k = 8; k >= 0; --k) {
        for (int c : {31, 25, 20, 23, 27, 22, 26, 21, 24, 28, 30}) {
            const int id = c * 10 + k;
            const QString inPlay = c == 22 || k == 1 ? QStringLiteral("0") : k == 4 ? QStringLiteral("NULL")
                                                                                   : QStringLiteral("1");
            sql += QStringLiteral("INSERT INTO Questions (q_id, q_text, category_id, q_cost, q_answer, q_en)"
                                  " VALUES (%1, 'Вопрос %1', %2, %3, 'Ответ', %4);\n")
                       .arg(id)
                       .arg(c)
                       .arg(1000 - id)
                       .arg(inPlay);
        }
    }
    return sql;
}

// A server stores a changed row elsewhere: the first row and the first
// question of the board are changed, so they no longer lie first.
void changeTheFirstRow(EngineBase &base)
{
    QVERIFY(base.exec(QStringLiteral("UPDATE Categories SET cat_name = 'Первый ряд' WHERE cat_id = 20;\n"
                                     "UPDATE Questions SET q_text = 'Первый' WHERE q_id = 200;\n")));
}

// The rows of one category as EnabledQuestionsOfCategory gives them.
QList<qint64> questionsOfCategory(Connection &connection, qint64 categoryId)
{
    Query query(connection, QStringLiteral("ADOQuery2"));
    EnabledQuestionsOfCategory(query, categoryId);
    QList<qint64> ids;
    for (; !query.eof(); query.next())
        ids << query.fieldInt(QStringLiteral("q_id"));
    return ids;
}

} // namespace

class TestBoardReads : public QObject
{
    Q_OBJECT

private slots:
    void boardTakesTheFirstRowsAndQuestionsInKeyOrder_data() { engines::engineColumn(); }
    void boardTakesTheFirstRowsAndQuestionsInKeyOrder();
    void questionsOfSeveralCategoriesComeAsEachOnesOwn_data() { engines::engineColumn(); }
    void questionsOfSeveralCategoriesComeAsEachOnesOwn();
    void noCategoriesReadNoQuestions_data() { engines::engineColumn(); }
    void noCategoriesReadNoQuestions();
};

void TestBoardReads::boardTakesTheFirstRowsAndQuestionsInKeyOrder()
{
    QFETCH(QString, engine);
    EngineBase base(engine, themeRows());
    changeTheFirstRow(base);
    BareBoard bare(base.location());
    BoardView &board = bare.board;
    // Twice: the second build runs the statements the first one prepared.
    for (int build = 0; build < 2; ++build) {
        bare.build(3);
        QStringList captions;
        for (MnemonicLabel *caption : board.captions())
            captions << caption->text();
        QCOMPARE(captions, QStringList({"Первый ряд", "Ряд 21", "Ряд 22", "Ряд 23", "Ряд 24", "Ряд 25", "Ряд 26"}));

        QList<qint64> tags;
        QStringList costs;
        QList<QPoint> places;
        for (QPushButton *button : board.buttons()) {
            tags << BoardView::tagOf(button);
            costs << button->text();
            places << button->pos();
        }
        QList<qint64> expectedTags;
        QStringList expectedCosts;
        QList<QPoint> expectedPlaces;
        for (int row = 0; row < 7; ++row) {
            const int category = 20 + row;
            if (category == 22)
                continue;  // its row stays, without buttons
            int column = 0;
            for (int k : {0, 2, 3, 5, 6, 7}) {
                expectedTags << category * 10 + k;
                expectedCosts << QString::number(1000 - (category * 10 + k));
                expectedPlaces << QPoint(100 * column++ + 250, 100 * row + 100);
            }
        }
        QCOMPARE(tags, expectedTags);
        QCOMPARE(costs, expectedCosts);
        QCOMPARE(places, expectedPlaces);
        QCOMPARE(bare.game.questionsLeft(), 36);
        // Each button's row is the one its screen reader names.
        QCOMPARE(board.buttons()[6]->accessibleDescription(), board.captions()[1]->spokenText());
    }
}

void TestBoardReads::questionsOfSeveralCategoriesComeAsEachOnesOwn()
{
    QFETCH(QString, engine);
    EngineBase base(engine, themeRows());
    changeTheFirstRow(base);
    Connection connection(BaseLocation(base.location()));
    // A category twice, one out of play whole, one of another theme, one not
    // there; each of the others has seven in play.
    const QList<qint64> categories{26, 20, 22, 31, 20, 99};
    Query query(connection, QStringLiteral("ADOQuery2"));
    EnabledQuestionsOfCategories(query, categories, 4);
    QMap<qint64, QList<qint64>> byCategory;
    int count = 0;
    for (; !query.eof(); query.next(), ++count)
        byCategory[query.fieldInt(QStringLiteral("category_id"))] << query.fieldInt(QStringLiteral("q_id"));
    query.close();
    QCOMPARE(byCategory.keys(), QList<qint64>({20, 26, 31}));
    QCOMPARE(count, 12);  // four of each, a category named twice once
    // The first four of each category's own read, in its order.
    for (qint64 category : {20, 26, 31})
        QCOMPARE(byCategory.value(category), questionsOfCategory(connection, category).mid(0, 4));
    QCOMPARE(byCategory.value(20), QList<qint64>({200, 202, 203, 205}));
}

void TestBoardReads::noCategoriesReadNoQuestions()
{
    QFETCH(QString, engine);
    EngineBase base(engine, themeRows());
    Connection connection(BaseLocation(base.location()));
    Query query(connection, QStringLiteral("ADOQuery2"));
    EnabledQuestionsOfCategories(query, {}, 4);
    QVERIFY(query.eof());
    // The fields are still named: they read as empty, as a read without rows gives them.
    QCOMPARE(query.fieldText(QStringLiteral("q_cost")), QString());
    QCOMPARE(query.fieldInt(QStringLiteral("q_id")), 0);
    QCOMPARE(errorOf([&] { query.fieldText(QStringLiteral("q_nothing")); }),
             QStringLiteral("ADOQuery2: Field 'q_nothing' not found"));
}

QTEST_MAIN(TestBoardReads)
#include "tst_board_reads.moc"
