// The board and the question window at sizes larger than their layouts: one
// factor, centred, with pixel fonts; the layout's own pixels at its own size.

#include "BoxRecorder.h"
#include "NewGameDriver.h"
#include "TestBase.h"

#include "ui/board/BoardView.h"
#include "ui/board/LayoutScale.h"
#include "ui/board/MnemonicLabel.h"
#include "ui/AutoScrollArea.h"
#include "ui/MainWindow.h"
#include "ui/QuestionWindow.h"
#include "ui_QuestionWindow.h"

#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollBar>

namespace {
// The factor and offset a window places its controls with.
const LayoutScale &scaleOf(QWidget &window)
{
    return *window.findChild<LayoutScale *>();
}

// Theme 3 with `categories` categories of `questions` questions; category
// names may be given.
QString boardSql(int categories, int questions, const QString &name = QString())
{
    QString sql = QStringLiteral("INSERT INTO Themes VALUES (3, 'Тема');\n");
    for (int c = 1; c <= categories; ++c) {
        sql += QStringLiteral("INSERT INTO Categories VALUES (%1, '%2', 3);\n")
                   .arg(c)
                   .arg(name.isEmpty() ? QStringLiteral("Категория %1").arg(c) : name);
        for (int q = 1; q <= questions; ++q)
            sql += QStringLiteral("INSERT INTO Questions (q_text, category_id, q_cost, q_answer) "
                                  "VALUES ('Вопрос', %1, %2, 'Ответ');\n").arg(c).arg(q * 100);
    }
    return sql;
}

// Gives the main window a client area of `client` below its menu bar.
void resizeClient(MainWindow &window, QSize client)
{
    const int menu = window.menuBar()->isVisible() ? window.menuBar()->height() : 0;
    window.resize(client.width(), client.height() + menu);
    QTRY_COMPARE(window.centralWidget()->size(), client);
}
}

class TestScale : public QObject
{
    Q_OBJECT

private slots:
    void factorAndOffsetFollowTheArea_data();
    void factorAndOffsetFollowTheArea();
    void edgesScaleSoGapsStayEven();
    void boardScalesAndComesBackToItsLayout();
    void themeLineKeepsItsSizeWhereTheOldScaledToIt();
    void smallerWindowKeepsLayoutAndScrolls();
    void shownColumnsAreCentred_data();
    void shownColumnsAreCentred();
    void longCaptionScalesWithItsFont();
    void questionWindowScalesWithItsPicture();
    void answerScrollBarOnlyWhenScaledAnswerOverflows_data();
    void answerScrollBarOnlyWhenScaledAnswerOverflows();
    void pictureSetLaterIsFittedToTheBox();
    void portraitRevealedLargerIsDrawnFromTheOriginal();
};

void TestScale::factorAndOffsetFollowTheArea_data()
{
    QTest::addColumn<QSize>("area");
    QTest::addColumn<qreal>("factor");
    QTest::addColumn<QPoint>("offset");
    QTest::newRow("layout size") << QSize(802, 602) << 1.0 << QPoint(0, 0);
    QTest::newRow("twice") << QSize(1604, 1204) << 2.0 << QPoint(0, 0);
    QTest::newRow("full hd") << QSize(1920, 1080) << 1080.0 / 602 << QPoint(240, 0);
    QTest::newRow("tall") << QSize(1604, 2000) << 2.0 << QPoint(0, 398);
    QTest::newRow("only wider") << QSize(1000, 602) << 1.0 << QPoint(99, 0);
    QTest::newRow("smaller") << QSize(600, 400) << 1.0 << QPoint(0, 0);
    QTest::newRow("wider but lower") << QSize(1900, 500) << 1.0 << QPoint(0, 0);
}

void TestScale::factorAndOffsetFollowTheArea()
{
    QFETCH(QSize, area);
    QFETCH(qreal, factor);
    QFETCH(QPoint, offset);
    LayoutScale scale(QSize(802, 602));
    scale.setArea(area);
    QCOMPARE(scale.factor(), factor);
    QCOMPARE(scale.offset(), offset);
    QCOMPARE(scale.mapPixels(21), qMax(1, qRound(21 * factor)));
}

void TestScale::edgesScaleSoGapsStayEven()
{
    LayoutScale scale(QSize(802, 602));
    scale.setArea(QSize(1203, 903));  // 1.5
    QCOMPARE(scale.map(QRect(250, 100, 70, 50)), QRect(375, 150, 105, 75));
    // 350 * 1.5 = 525: the next button starts where the gap says.
    QCOMPARE(scale.map(QRect(350, 100, 70, 50)).left(), 525);
    scale.setArea(QSize(802, 602));
    QCOMPARE(scale.map(QRect(250, 100, 70, 50)), QRect(250, 100, 70, 50));
}

void TestScale::boardScalesAndComesBackToItsLayout()
{
    TestBase base;
    base.create(TestBase::schema() + boardSql(2, 2));
    BoxRecorder recorder;
    MainWindow window;
    ThemeChooser chooser(window);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    chooser.newGame();
    BoardView &board = window.board();
    QCOMPARE(board.buttons().size(), 4);

    resizeClient(window, QSize(1604, 1204));
    QCOMPARE(scaleOf(window).factor(), 2.0);
    QCOMPARE(board.buttons()[0]->geometry(), QRect(500, 200, 140, 100));
    QCOMPARE(board.buttons()[3]->geometry(), QRect(700, 400, 140, 100));
    QCOMPARE(board.buttons()[0]->font().pixelSize(), 42);
    QVERIFY(board.buttons()[0]->font().bold());
    QCOMPARE(board.captions()[1]->pos(), QPoint(40, 400));
    QCOMPARE(board.captions()[1]->font().pixelSize(), 64);
    QCOMPARE(board.captions()[1]->size(), board.captions()[1]->sizeHint());
    QCOMPARE(child<MnemonicLabel>(&window, "Label1")->pos(), QPoint(342, 16));
    QCOMPARE(child<MnemonicLabel>(&window, "Label1")->font().pixelSize(), 80);
    QCOMPARE(child<QLabel>(&window, "Image1")->geometry(), QRect(0, 0, 1600, 1200));
    // A board that fits shows no scroll bar.
    QVERIFY(!child<AutoScrollArea>(&window, "scrollArea")->verticalScrollBar()->isVisible());

    // A new board built at this size is made at this size.
    chooser.newGame();
    QCOMPARE(board.buttons()[1]->geometry(), QRect(700, 200, 140, 100));
    QCOMPARE(board.captions()[0]->font().pixelSize(), 64);
    QCOMPARE(child<MnemonicLabel>(&window, "Label1")->font().pixelSize(), 80);

    // A wider area: the factor follows the height, and the board's two
    // columns move towards the middle as far as the layout's right edge allows.
    resizeClient(window, QSize(1920, 1204));
    QCOMPARE(scaleOf(window).offset(), QPoint(316, 0));
    QCOMPARE(board.buttons()[0]->pos(), QPoint(816, 200));

    // The hidden splash is fitted when it shows again.
    resizeClient(window, QSize(1604, 1204));
    window.game().leave();
    QTRY_COMPARE(child<QLabel>(&window, "Image1")->pixmap().size(), QSize(1600, 1200));
    chooser.newGame();

    resizeClient(window, QSize(802, 602));
    QCOMPARE(scaleOf(window).factor(), 1.0);
    QCOMPARE(board.buttons()[0]->geometry(), QRect(250, 100, 70, 50));
    QCOMPARE(board.buttons()[3]->geometry(), QRect(350, 200, 70, 50));
    QCOMPARE(board.buttons()[0]->font().pixelSize(), 21);
    QCOMPARE(board.captions()[1]->pos(), QPoint(20, 200));
    QCOMPARE(board.captions()[1]->font().pixelSize(), 32);
    QCOMPARE(child<MnemonicLabel>(&window, "Label1")->pos(), QPoint(171, 8));
    QCOMPARE(child<MnemonicLabel>(&window, "Label1")->font().pixelSize(), 40);
    QCOMPARE(child<QLabel>(&window, "Image1")->geometry(), QRect(0, 0, 800, 600));
    window.game().leave();
    // Back from the larger copy to the picture itself, not a copy of a copy.
    QTRY_COMPARE(child<QLabel>(&window, "Image1")->pixmap().size(), QSize(800, 600));
    QCOMPARE(child<QLabel>(&window, "Image1")->pixmap().toImage(), QPixmap(QStringLiteral(":/splash.jpg")).toImage());
    QCOMPARE(recorder.count(), 0);
}

// At a factor of 1.9 the first theme line's 21 pixels scale to 40, the very
// size New game gives it: New game's size must still count, and scale.
void TestScale::themeLineKeepsItsSizeWhereTheOldScaledToIt()
{
    TestBase base;
    base.create(TestBase::schema() + boardSql(1, 1));
    BoxRecorder recorder;
    MainWindow window;
    ThemeChooser chooser(window);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    resizeClient(window, QSize(1524, 1144));
    MnemonicLabel *line = child<MnemonicLabel>(&window, "Label1");
    QCOMPARE(line->font().pixelSize(), 40);

    chooser.newGame();
    QCOMPARE(line->font().pixelSize(), 76);
    resizeClient(window, QSize(1604, 1204));
    QCOMPARE(line->font().pixelSize(), 80);
    resizeClient(window, QSize(802, 602));
    QCOMPARE(line->font().pixelSize(), 40);
    QCOMPARE(recorder.count(), 0);
}

void TestScale::shownColumnsAreCentred_data()
{
    QTest::addColumn<int>("questions");
    QTest::addColumn<QSize>("client");
    QTest::addColumn<bool>("centred");
    QTest::newRow("five columns, 16:9") << 5 << QSize(1920, 1080) << true;
    QTest::newRow("six columns, 16:9") << 6 << QSize(1920, 1080) << true;
    QTest::newRow("four columns, 16:10") << 4 << QSize(1920, 1200) << true;
    // The layout fills the width: there is no room to move it.
    QTest::newRow("five columns, 4:3") << 5 << QSize(1024, 768) << false;
}

// From the left edge of the captions to the right edge of the last button
// column, the board stands in the middle of the screen, where the room the
// layout leaves beside it allows.
void TestScale::shownColumnsAreCentred()
{
    QFETCH(int, questions);
    QFETCH(QSize, client);
    QFETCH(bool, centred);
    TestBase base;
    base.create(TestBase::schema() + boardSql(5, questions));
    BoxRecorder recorder;
    MainWindow window;
    ThemeChooser chooser(window);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    chooser.newGame();
    BoardView &board = window.board();
    QCOMPARE(int(board.buttons().size()), 5 * questions);

    // At the layout's size nothing moves.
    QCOMPARE(board.buttons()[0]->geometry(), QRect(250, 100, 70, 50));
    QCOMPARE(board.captions()[0]->pos(), QPoint(20, 100));

    resizeClient(window, client);
    const qreal factor = scaleOf(window).factor();
    QVERIFY(factor > 1);
    const int wholeLayout = (client.width() - qRound(802 * factor)) / 2;
    const int left = board.captions()[0]->x();
    const int right = board.buttons()[size_t(questions - 1)]->geometry().right() + 1;
    const QString where = QStringLiteral("%1 .. %2 in %3").arg(left).arg(right).arg(client.width());
    if (centred)
        QVERIFY2(qAbs((left + right) - client.width()) <= 2, qPrintable(where));
    else
        QVERIFY2(qAbs(left - (wholeLayout + qRound(20 * factor))) <= 1, qPrintable(where));
    QVERIFY2(scaleOf(window).offset().x() >= 0, qPrintable(where));
    QVERIFY2(scaleOf(window).offset().x() + qRound(802 * factor) <= client.width(), qPrintable(where));

    // The game over, the splash is centred as it always was.
    window.game().leave();
    QCOMPARE(child<QLabel>(&window, "Image1")->x(), wholeLayout);

    resizeClient(window, QSize(802, 602));
    chooser.newGame();
    QCOMPARE(board.buttons()[0]->geometry(), QRect(250, 100, 70, 50));
    QCOMPARE(child<MnemonicLabel>(&window, "Label1")->pos(), QPoint(171, 8));
    QCOMPARE(recorder.count(), 0);
}

void TestScale::smallerWindowKeepsLayoutAndScrolls()
{
    TestBase base;
    base.create(TestBase::schema() + boardSql(3, 6));
    MainWindow window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.playTheme(3, QString());
    resizeClient(window, QSize(500, 300));
    QCOMPARE(scaleOf(window).factor(), 1.0);
    QCOMPARE(window.board().buttons()[5]->geometry(), QRect(750, 100, 70, 50));
    QTRY_VERIFY(child<AutoScrollArea>(&window, "scrollArea")->horizontalScrollBar()->isVisible());
    QTRY_VERIFY(child<AutoScrollArea>(&window, "scrollArea")->verticalScrollBar()->isVisible());
    QCOMPARE(child<AutoScrollArea>(&window, "scrollArea")->extent(), QSize(820, 350));
}

void TestScale::longCaptionScalesWithItsFont()
{
    TestBase base;
    const QString name = QString(60, u'Ш');
    base.create(TestBase::schema() + boardSql(1, 2, name));
    MainWindow window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.playTheme(3, QString());
    MnemonicLabel *caption = window.board().captions()[0];
    QPushButton *button = window.board().buttons()[0];
    const int widthAtLayout = caption->width();
    QVERIFY(widthAtLayout > button->x());
    resizeClient(window, QSize(1604, 1204));
    // Twice the font, about twice the width: it reaches over the buttons as far
    // as it did, in proportion, and they still lie above it.
    QVERIFY(qAbs(caption->width() - 2 * widthAtLayout) <= 4 * name.size() / 10 + 4);
    QCOMPARE(window.board().buttons()[0]->geometry(), QRect(500, 200, 140, 100));
    const QList<QObject *> order = child<AutoScrollArea>(&window, "scrollArea")->widget()->children();
    QVERIFY(order.indexOf(button) > order.indexOf(caption));
}

void TestScale::questionWindowScalesWithItsPicture()
{
    QuestionWindow window;
    Ui::QuestionWindow &f = window.form();
    window.fill(QStringLiteral("Звери - 100"), QStringLiteral("Кто?"), QStringLiteral("Лев"));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.revealAnswer();
    QCOMPARE(f.Image1->pixmap().size(), QSize(137, 187));

    window.resize(1520, 1160);
    QTRY_COMPARE(scaleOf(window).factor(), 2.0);
    QCOMPARE(f.Label1->pos(), QPoint(32, 16));
    QCOMPARE(f.Label1->font().pixelSize(), 80);
    QCOMPARE(f.Memo1->geometry(), QRect(32, 112, 1474, 418));
    QCOMPARE(f.Memo1->font().pixelSize(), 64);
    QCOMPARE(f.Memo2->geometry(), QRect(336, 576, 1170, 418));
    QCOMPARE(f.Memo2->font().pixelSize(), 48);
    QCOMPARE(f.Image1->geometry(), QRect(32, 592, 274, 386));
    QCOMPARE(f.Image1->pixmap().size(), QSize(274, 374));
    QCOMPARE(f.Button1->geometry(), QRect(496, 1072, 178, 66));
    QCOMPARE(f.Button2->geometry(), QRect(784, 1072, 306, 66));
    QCOMPARE(f.Button1->font().pixelSize(), 26);
    QCOMPARE(f.Memo2->toPlainText(), QStringLiteral("Лев\n"));

    window.resize(760, 580);
    QTRY_COMPARE(scaleOf(window).factor(), 1.0);
    QCOMPARE(f.Label1->pos(), QPoint(16, 8));
    QCOMPARE(f.Label1->font().pixelSize(), 40);
    QCOMPARE(f.Memo1->geometry(), QRect(16, 56, 737, 209));
    QCOMPARE(f.Image1->geometry(), QRect(16, 296, 137, 193));
    QCOMPARE(f.Image1->pixmap().size(), QSize(137, 187));
    QCOMPARE(f.Button1->geometry(), QRect(248, 536, 89, 33));
    QCOMPARE(f.Button2->font().pixelSize(), 13);
}

void TestScale::answerScrollBarOnlyWhenScaledAnswerOverflows_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("barWhenScaled");
    QTest::newRow("one word") << QStringLiteral("Лев") << false;
    QTest::newRow("forty lines") << QStringLiteral("строка\n").repeated(40) << true;
}

// At the layout's size the answer box shows its scroll bar whatever it holds;
// scaled, only when the answer does not fit.
void TestScale::answerScrollBarOnlyWhenScaledAnswerOverflows()
{
    QFETCH(QString, answer);
    QFETCH(bool, barWhenScaled);
    QuestionWindow window;
    Ui::QuestionWindow &f = window.form();
    window.fill(QStringLiteral("Звери - 100"), QStringLiteral("Кто?"), answer);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.revealAnswer();
    QTRY_VERIFY(f.Memo2->verticalScrollBar()->isVisible());

    window.resize(1520, 1160);
    QTRY_COMPARE(scaleOf(window).factor(), 2.0);
    QTRY_COMPARE(f.Memo2->verticalScrollBar()->isVisible(), barWhenScaled);
    QCOMPARE(f.Memo2->verticalScrollBar()->maximum() > 0, barWhenScaled);

    window.resize(760, 580);
    QTRY_COMPARE(scaleOf(window).factor(), 1.0);
    QCOMPARE(f.Memo2->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    QTRY_VERIFY(f.Memo2->verticalScrollBar()->isVisible());
}

void TestScale::pictureSetLaterIsFittedToTheBox()
{
    QuestionWindow window;
    Ui::QuestionWindow &f = window.form();
    window.resize(1520, 1160);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTRY_COMPARE(scaleOf(window).factor(), 2.0);
    // Whatever picture is put in the box is fitted to it before it is painted.
    QPixmap wide(600, 200);
    wide.fill(Qt::red);
    f.Image1->setPixmap(wide);
    f.Image1->show();
    QTRY_COMPARE(f.Image1->pixmap().size(), QSize(274, 91));
    window.resize(760, 580);
    QTRY_COMPARE(f.Image1->pixmap().size(), QSize(137, 45));
}

QTEST_MAIN(TestScale)
// A portrait first revealed at the layout's size is not enlarged from that
// small copy when a later question is revealed full size.
void TestScale::portraitRevealedLargerIsDrawnFromTheOriginal()
{
    QuestionWindow window;
    Ui::QuestionWindow &f = window.form();
    window.fill(QStringLiteral("Звери - 100"), QStringLiteral("Кто?"), QStringLiteral("Лев"));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.revealAnswer();
    QCOMPARE(f.Image1->pixmap().size(), QSize(137, 187));
    window.hide();

    window.resize(1520, 1160);
    window.fill(QStringLiteral("Звери - 200"), QStringLiteral("Где?"), QStringLiteral("Там"));
    window.show();
    QTRY_COMPARE(scaleOf(window).factor(), 2.0);
    window.revealAnswer();
    const QImage expected = QPixmap(QStringLiteral(":/portrait.jpg"))
                                .scaled(f.Image1->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation)
                                .toImage();
    QTRY_COMPARE(f.Image1->pixmap().size(), expected.size());
    QCOMPARE(f.Image1->pixmap().toImage(), expected);
}

#include "tst_scale.moc"
