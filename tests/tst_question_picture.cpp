/*
 * Tests where and when a question's own picture is shown: with the answer as a rule, or from the
 * opening when q_img_first is 1. The tests store picture bytes in the base through PictureGame,
 * open the question by its board button, press the reveal button and compare geometry and pixels.
 * When the bytes give no picture, the portrait must show, the boxes must stand at their layout
 * places and no message may appear. Question ids start at 1 and board buttons at 0, so question 1
 * is opened by button 0.
 */
#include "PictureGame.h"

#include "base/Connection.h"
#include "base/QuestionReads.h"
#include "ui/Pictures.h"

#include <QAccessible>

using namespace picturegame;

namespace {
// The question window's boxes at the layout's size.
const QRect questionBox(16, 56, 737, 209);
const QRect answerBox(168, 288, 585, 209);
// Together with the answer box this spans x 16 to 753 and y 288 to 497, the 737 x 209 room that a
// picture shares with the answer.
const QRect portraitBox(16, 296, 137, 193);

// Bytes whose header reads as a picture's but that do not decode: a PNG cut
// in its picture data, or with that data spoilt.
QByteArray brokenPng(bool cut)
{
    QByteArray bytes = picture({400, 300}, Qt::red, "PNG");
    // In a PNG a chunk's data follows its four-letter type. Everything before it stays whole, so
    // the size can still be read from the header.
    const qsizetype data = bytes.indexOf("IDAT") + 4;
    if (cut)
        return bytes.left(data + 8);
    // The length is kept and the start of the compressed data overwritten, so decoding fails on
    // the content and not on an early end.
    for (qsizetype i = data; i < data + 16; ++i)
        bytes[i] = char(0x55);
    return bytes;
}

// The controls as the layout places them, no picture of the question's own.
void verifyLayoutPlaces(PictureGame &g)
{
    // A comparison that fails in here returns from this helper alone: the test is marked as
    // failed, but its next lines still run.
    QCOMPARE(g.form().Memo1->geometry(), questionBox);
    QCOMPARE(g.form().Memo2->geometry(), answerBox);
    QCOMPARE(g.image()->geometry(), portraitBox);
    QVERIFY(g.ownImage()->isHidden());
    QCOMPARE(g.form().Memo1->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
}
}

class TestQuestionPicture : public QObject
{
    Q_OBJECT

private slots:
    void ownPictureIsShownLargeWithTheAnswer_data();
    void ownPictureIsShownLargeWithTheAnswer();
    void withoutAPictureThePortraitShows_data();
    void withoutAPictureThePortraitShows();
    void pictureIsReadWhenRevealedNotWhenOpened();
    void eachQuestionShowsItsOwn();
    void baseWithoutPictureColumnShowsThePortrait();
    void pictureQuestionShowsItFromTheOpening();
    void onlyTheValueOneMakesAPictureQuestion_data();
    void onlyTheValueOneMakesAPictureQuestion();
    void pictureQuestionThatDoesNotDecodeOpensAsText_data();
    void pictureQuestionThatDoesNotDecodeOpensAsText();
    void baseWithoutTheColumnHasNoPictureQuestions();
};

void TestQuestionPicture::ownPictureIsShownLargeWithTheAnswer_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QRect>("shown");
    // Worked for the wide jpeg: at the full height of 209 its width is 209 x 400 / 300 = 278, the
    // fraction dropped. A gap of 15 puts the answer at 16 + 278 + 15 = 309, and it runs to the
    // right edge at 753, so it is 444 wide.
    QTest::addColumn<QRect>("answer");
    // Over the picture box and the answer box together (16, 288, 737 x 209),
    // the answer beside it: the picture is larger so than with it beneath.
    QTest::newRow("wide jpeg") << picture({400, 300}, Qt::red, "JPG") << QRect(16, 288, 278, 209)
                               << QRect(309, 288, 444, 209);
    // Here the width is 209 x 300 / 900 = 69, so the answer starts at 16 + 69 + 15 = 100 and gets
    // 653.
    QTest::newRow("tall png") << picture({300, 900}, Qt::red, "PNG") << QRect(16, 288, 69, 209)
                              << QRect(100, 288, 653, 209);
    // The proportions of the first row at ten times the size: the places must come out the same.
    QTest::newRow("large jpeg") << picture({4000, 3000}, Qt::red, "JPG") << QRect(16, 288, 278, 209)
                                << QRect(309, 288, 444, 209);
    // Smaller than its room: enlarged, for the back of the room.
    QTest::newRow("small png") << picture({100, 50}, Qt::red, "PNG") << QRect(16, 288, 418, 209)
                               << QRect(449, 288, 304, 209);
}

void TestQuestionPicture::ownPictureIsShownLargeWithTheAnswer()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QRect, shown);
    QFETCH(QRect, answer);
    PictureGame g;
    QVERIFY(g.setPicture(1, bytes));
    QVERIFY(g.whileOpen(0, [&] {
        // Nothing of it before the reveal.
        verifyLayoutPlaces(g);
        g.form().Button2->click();
        QVERIFY(g.ownImage()->isVisible());
        // The picture takes the portrait's place; the two are never up together here.
        QVERIFY(g.image()->isHidden());
        QCOMPARE(g.ownImage()->geometry(), shown);
        // Decoded at the size shown, not stretched by the box.
        QCOMPARE(g.ownImage()->pixmap().size(), shown.size());
        QVERIFY(isRed(g.ownImage()->pixmap().toImage()));
        QCOMPARE(g.form().Memo2->geometry(), answer);
        QVERIFY(g.form().Memo2->isVisible());
        QCOMPARE(g.form().Memo2->toPlainText(), QStringLiteral("Лев\n"));
        QCOMPARE(g.form().Memo1->geometry(), questionBox);
        QCOMPARE(g.ownImage()->accessibleName(), QStringLiteral("Рисунок к ответу"));
    }));
    QCOMPARE(g.recorder.count(), 0);
}

void TestQuestionPicture::withoutAPictureThePortraitShows_data()
{
    // A QVariant, so that the rows can store NULL, bytes or text in the same column.
    QTest::addColumn<QVariant>("stored");
    QTest::newRow("NULL") << QVariant();
    QTest::newRow("not a picture") << QVariant(QByteArray("these bytes are no picture"));
    QTest::newRow("cut jpeg") << QVariant(picture({400, 300}, Qt::red, "JPG").left(20));
    QTest::newRow("png cut in its data") << QVariant(brokenPng(true));
    QTest::newRow("png with its data spoilt") << QVariant(brokenPng(false));
    // Empty but not null, which makes it a case apart from the NULL row.
    QTest::newRow("empty") << QVariant(QByteArray(""));
    QTest::newRow("text") << QVariant(QStringLiteral("картинка.jpg"));
    // The length is given because the literal holds zero bytes and would otherwise end at the
    // first one.
    QTest::newRow("gif") << QVariant(QByteArray("GIF89a\x01\x00\x01\x00\x00\x00\x00;", 14));
}

void TestQuestionPicture::withoutAPictureThePortraitShows()
{
    QFETCH(QVariant, stored);
    PictureGame g;
    QVERIFY(g.setPicture(1, stored));
    QVERIFY(g.whileOpen(0, [&] {
        g.form().Button2->click();
        // Fitted into the 137 x 193 box with its proportions kept, the portrait is 187 high.
        QCOMPARE(g.image()->pixmap().size(), QSize(137, 187));
        QCOMPARE(g.image()->pixmap().toImage(), portrait(QSize(137, 193)));
        QVERIFY(g.image()->isVisible());
        // The portrait's answer keeps its place, pixel for pixel.
        verifyLayoutPlaces(g);
    }));
    // Bytes that cannot be shown are passed over silently: the host gets the portrait and no error
    // box.
    QCOMPARE(g.recorder.count(), 0);
}

void TestQuestionPicture::pictureIsReadWhenRevealedNotWhenOpened()
{
    PictureGame g;
    // Kept outside the lambda and checked after it. If the window never opened, this stays null
    // and the size check fails.
    QImage shown;
    g.whileOpen(0, [&] {
        // Stored after the window opened: the reveal still finds it.
        QVERIFY(g.setPicture(1, picture({200, 200}, Qt::blue, "PNG")));
        g.form().Button2->click();
        shown = g.ownImage()->pixmap().toImage();
        // Pressing again changes nothing, whatever the base holds now.
        QVERIFY(g.setPicture(1, QVariant()));
        // The base holds NULL by now, so a second read would bring up the portrait.
        g.form().Button2->click();
        QCOMPARE(g.ownImage()->pixmap().toImage(), shown);
        QVERIFY(g.image()->isHidden());
    });
    // The square of 200 is enlarged to the full height of the room, 209.
    QCOMPARE(shown.size(), QSize(209, 209));
    QCOMPARE(shown.pixelColor(100, 100), QColor(Qt::blue));
}

void TestQuestionPicture::eachQuestionShowsItsOwn()
{
    PictureGame g(schemaWithPictureFirst() + twoQuestions);
    QVERIFY(g.setPicture(1, picture({200, 100}, Qt::green, "PNG")));
    // Twice as wide as high, so 2 x 209 = 418. This opening moves the boxes, which is what the
    // next one has to undo.
    QCOMPARE(g.revealed(0).size(), QSize(418, 209));
    // The next question has none: the portrait, not the last picture, and the
    // boxes back in their places.
    QVERIFY(g.whileOpen(1, [&] {
        verifyLayoutPlaces(g);
        g.form().Button2->click();
        QCOMPARE(g.image()->pixmap().toImage(), portrait(QSize(137, 193)));
        verifyLayoutPlaces(g);
    }));
}

void TestQuestionPicture::baseWithoutPictureColumnShowsThePortrait()
{
    // The tables are written out here so that Questions has no picture column at all.
    PictureGame g(QStringLiteral("CREATE TABLE Themes (th_id INTEGER PRIMARY KEY, th_name VARCHAR(50));\n"
                          "CREATE TABLE Categories (cat_id INTEGER PRIMARY KEY, cat_name NVARCHAR(50), theme_id INTEGER);\n"
                          "CREATE TABLE Questions (q_id INTEGER PRIMARY KEY, q_text TEXT, category_id INTEGER,"
                          " q_cost INTEGER, q_answer VARCHAR(255), q_en INTEGER DEFAULT 1);\n")
           + twoQuestions);
    QCOMPARE(g.revealed(0), portrait(QSize(137, 193)));
    // The absent column must not surface as a database error either.
    QCOMPARE(g.recorder.count(), 0);
}

void TestQuestionPicture::pictureQuestionShowsItFromTheOpening()
{
    PictureGame g(schemaWithPictureFirst() + twoQuestions);
    QVERIFY(g.setPicture(1, picture({800, 1200}, Qt::red, "JPG")));
    QVERIFY(g.set(1, "q_img_first", 1));
    QVERIFY(g.whileOpen(0, [&] {
        // Over the three boxes (16, 56, 737 x 441), the texts beside it, the
        // question above where the answer will be.
        QVERIFY(g.ownImage()->isVisible());
        // The three boxes span y 56 to 497, so the height is 441 and the width 441 x 800 / 1200 =
        // 294.
        QCOMPARE(g.ownImage()->geometry(), QRect(16, 56, 294, 441));
        QCOMPARE(g.ownImage()->pixmap().size(), QSize(294, 441));
        QVERIFY(isRed(g.ownImage()->pixmap().toImage()));
        QCOMPARE(g.ownImage()->accessibleName(), QStringLiteral("Рисунок к вопросу"));
        // The texts start at 16 + 294 + 15 = 325 and run to 753, which leaves 428.
        QCOMPARE(g.form().Memo1->geometry(), QRect(325, 56, 428, 243));
        QCOMPARE(g.form().Memo1->toPlainText(), QStringLiteral("Кто рычит?\n"));
        // In the ordinary layout this bar is always off; beside a picture the box is narrower and
        // may need it.
        QCOMPARE(g.form().Memo1->verticalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
        QVERIFY(g.form().Memo2->isHidden());
        QVERIFY(g.image()->isHidden());
        // A pixmap's cache key changes when its content is replaced, so an equal key after the
        // reveal shows that no new picture was set. The name hides the picture() function for the
        // rest of the lambda.
        const qint64 picture = g.ownImage()->pixmap().cacheKey();

        // The reveal adds the answer and moves nothing.
        g.form().Button2->click();
        QVERIFY(g.form().Memo2->isVisible());
        // Below the question with the same gap: 56 + 243 + 15 = 314, and 314 + 183 = 497, the
        // bottom of the room. The space was kept free from the opening, which is why nothing
        // moves.
        QCOMPARE(g.form().Memo2->geometry(), QRect(325, 314, 428, 183));
        QCOMPARE(g.form().Memo2->toPlainText(), QStringLiteral("Лев\n"));
        QCOMPARE(g.ownImage()->pixmap().cacheKey(), picture);
        QCOMPARE(g.ownImage()->geometry(), QRect(16, 56, 294, 441));
        QCOMPARE(g.form().Memo1->geometry(), QRect(325, 56, 428, 243));
        QVERIFY(g.image()->isHidden());
    }));
    QCOMPARE(g.recorder.count(), 0);
}

void TestQuestionPicture::onlyTheValueOneMakesAPictureQuestion_data()
{
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<bool>("first");
    QTest::newRow("1") << QVariant(1) << true;
    QTest::newRow("0") << QVariant(0) << false;
    QTest::newRow("NULL") << QVariant() << false;
    QTest::newRow("2") << QVariant(2) << false;
    QTest::newRow("-1") << QVariant(-1) << false;
    QTest::newRow("text") << QVariant(QStringLiteral("да")) << false;
    // Cut to a whole number this would be 1, so the value has to be compared as stored.
    QTest::newRow("real") << QVariant(1.5) << false;
}

void TestQuestionPicture::onlyTheValueOneMakesAPictureQuestion()
{
    QFETCH(QVariant, stored);
    QFETCH(bool, first);
    PictureGame g(schemaWithPictureFirst() + twoQuestions);
    QVERIFY(g.setPicture(1, picture({400, 300}, Qt::red, "PNG")));
    QVERIFY(g.set(1, "q_img_first", stored));
    QVERIFY(g.whileOpen(0, [&] {
        // The flag decides just the time: when it is not 1, the picture is absent at the opening
        // and the boxes keep their places.
        QCOMPARE(g.ownImage()->isVisible(), first);
        if (!first)
            verifyLayoutPlaces(g);
        // Either way the reveal shows it large.
        g.form().Button2->click();
        QVERIFY(g.ownImage()->isVisible());
        QVERIFY(g.image()->isHidden());
    }));
    QCOMPARE(g.recorder.count(), 0);
}

void TestQuestionPicture::pictureQuestionThatDoesNotDecodeOpensAsText_data()
{
    QTest::addColumn<QVariant>("stored");
    // Tells whether the header alone gives a size, so the rows cover both a failure at the header
    // and one in the decoding.
    QTest::addColumn<bool>("sizeReads");
    QTest::newRow("NULL") << QVariant() << false;
    QTest::newRow("not a picture") << QVariant(QByteArray("these bytes are no picture")) << false;
    QTest::newRow("png cut in its data") << QVariant(brokenPng(true)) << true;
    QTest::newRow("png with its data spoilt") << QVariant(brokenPng(false)) << true;
}

void TestQuestionPicture::pictureQuestionThatDoesNotDecodeOpensAsText()
{
    QFETCH(QVariant, stored);
    QFETCH(bool, sizeReads);
    // The cut ones pass the header's test: their decoding is what fails.
    QCOMPARE(pictures::shownSize(stored.toByteArray()).isValid(), sizeReads);
    PictureGame g(schemaWithPictureFirst() + twoQuestions);
    QVERIFY(g.setPicture(1, stored));
    QVERIFY(g.set(1, "q_img_first", 1));
    QVERIFY(g.whileOpen(0, [&] {
        // The flag is set but there is nothing to show, so the window must look as it does for a
        // question without the flag.
        verifyLayoutPlaces(g);
        QCOMPARE(g.form().Memo1->toPlainText(), QStringLiteral("Кто рычит?\n"));
        QVERIFY(g.form().Memo2->isHidden());
        g.form().Button2->click();
        // The reveal tries no broken picture either and falls back to the portrait.
        QCOMPARE(g.image()->pixmap().toImage(), portrait(QSize(137, 193)));
        verifyLayoutPlaces(g);
    }));
    QCOMPARE(g.recorder.count(), 0);
}

void TestQuestionPicture::baseWithoutTheColumnHasNoPictureQuestions()
{
    // The usual tables, made before the column: the picture waits for the reveal.
    PictureGame g;
    QVERIFY(g.setPicture(1, picture({400, 300}, Qt::red, "PNG")));
    QVERIFY(g.whileOpen(0, [&] {
        verifyLayoutPlaces(g);
        g.form().Button2->click();
        QCOMPARE(g.ownImage()->geometry(), QRect(16, 288, 278, 209));
    }));
    // A connection of the test's own, to call the read directly. It stays open while the table is
    // changed below, so the read has to notice the change.
    Connection connection;
    connection.open();
    // Without the column the answer is a plain false, and the count below shows that no message
    // came with it.
    QCOMPARE(QuestionPictureFirst(connection, 1), false);
    QCOMPARE(g.recorder.count(), 0);

    // With it, the same read finds the flag; with no questions table at all, none.
    QVERIFY(g.base.exec(QStringLiteral("ALTER TABLE Questions ADD COLUMN q_img_first INTEGER DEFAULT 0;\n"
                                       "UPDATE Questions SET q_img_first = 1 WHERE q_id = 1;\n")));
    QCOMPARE(QuestionPictureFirst(connection, 1), true);
    QCOMPARE(QuestionPictureFirst(connection, 2), false);
    QVERIFY(g.base.exec(QStringLiteral("DROP TABLE Questions;\n")));
    // With the table itself gone the read still answers false instead of failing the caller.
    QCOMPARE(QuestionPictureFirst(connection, 1), false);
}

// The application object is made first, since pixmaps and widgets need it, and so it also outlives
// the test object. The exit code is the one qExec() returns, nonzero when a test failed.
int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    TestQuestionPicture test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_question_picture.moc"
