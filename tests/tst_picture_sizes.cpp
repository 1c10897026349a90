// Where a question's own picture goes and how large it shows: landscape,
// portrait, tiny and extreme pictures, with the answer and in picture
// questions, at the question window's layout size and on a 1920 x 1080
// projector; the built-in portrait in its box at both.

#include "PictureGame.h"

#include "ui/AutoScrollArea.h"
#include "ui/Pictures.h"

#include <QImageReader>
#include <QRandomGenerator>
#include <QScrollArea>

using namespace picturegame;

namespace {
const QSize layoutSize(760, 580);
const QSize fullHd(1920, 1080);

// Opens question 1 of `g` with the window's client area at `client` and runs
// `action` inside it, once the area has that size.
bool whileOpenAt(PictureGame &g, const QSize &client, const std::function<void()> &action)
{
    g.form();
    g.question.resize(client);
    return g.whileOpen(0, [&] {
        QTRY_COMPARE(g.form().scrollArea->size(), client);
        action();
    });
}

struct Shown
{
    bool atOpening = false;  // the picture, before the reveal
    QRect box;               // the visible picture box after the reveal
    QSize pixmap;
    QRect question, answer;
};

Shown playAt(PictureGame &g, const QSize &client)
{
    Shown shown;
    whileOpenAt(g, client, [&] {
        shown.atOpening = g.ownImage()->isVisible();
        g.form().Button2->click();
        QLabel *box = g.ownImage()->isVisible() ? g.ownImage() : g.image();
        shown.box = box->geometry();
        shown.pixmap = box->pixmap().size();
        shown.question = g.form().Memo1->geometry();
        shown.answer = g.form().Memo2->geometry();
        if (box == g.ownImage() && !isRed(box->pixmap().toImage()))
            shown.pixmap = QSize();
    });
    return shown;
}
}

class TestPictureSizes : public QObject
{
    Q_OBJECT

private slots:
    void pictureTakesTheRoomItIsGiven_data();
    void pictureTakesTheRoomItIsGiven();
    void pictureFollowsTheWindowToFullScreen();
    void hugePictureIsNeverDecodedAtItsFullSize();
    void largeJpegShowsAtOnceThenSharp();
};

void TestPictureSizes::pictureTakesTheRoomItIsGiven_data()
{
    QTest::addColumn<QSize>("picture");  // invalid: none, the portrait
    QTest::addColumn<bool>("first");     // q_img_first
    QTest::addColumn<QSize>("client");
    QTest::addColumn<QRect>("box");
    QTest::addColumn<QRect>("question");
    QTest::addColumn<QRect>("answer");

    const QSize landscape(1200, 800), portrait(800, 1200), tiny(12, 8), strip(1200, 10);
    // With the answer, over 16, 288, 737 x 209 (full HD: 282, 536, 1372 x 389),
    // the answer beside the picture or, for a strip, beneath it.
    const QRect question(16, 56, 737, 209), questionHd(282, 104, 1372, 389);
    QTest::newRow("landscape") << landscape << false << layoutSize << QRect(16, 288, 313, 209) << question
                               << QRect(344, 288, 409, 209);
    QTest::newRow("portrait") << portrait << false << layoutSize << QRect(16, 288, 139, 209) << question
                              << QRect(170, 288, 583, 209);
    QTest::newRow("tiny") << tiny << false << layoutSize << QRect(16, 288, 313, 209) << question
                          << QRect(344, 288, 409, 209);
    QTest::newRow("strip") << strip << false << layoutSize << QRect(16, 288, 737, 6) << question
                           << QRect(16, 309, 737, 188);
    // 1200 x 800 was 255 x 170 here in the picture box.
    QTest::newRow("landscape, full HD") << landscape << false << fullHd << QRect(282, 536, 583, 389) << questionHd
                                        << QRect(893, 536, 761, 389);
    QTest::newRow("portrait, full HD") << portrait << false << fullHd << QRect(282, 536, 259, 389) << questionHd
                                       << QRect(569, 536, 1085, 389);
    QTest::newRow("tiny, full HD") << tiny << false << fullHd << QRect(282, 536, 583, 389) << questionHd
                                   << QRect(893, 536, 761, 389);
    QTest::newRow("strip, full HD") << strip << false << fullHd << QRect(282, 536, 1372, 11) << questionHd
                                    << QRect(282, 575, 1372, 350);

    // Picture questions, over 16, 56, 737 x 441 (full HD: 282, 104, 1372 x 821):
    // the question and the answer share what the picture leaves, four parts to three.
    QTest::newRow("picture question, landscape") << landscape << true << layoutSize << QRect(16, 56, 442, 294)
                                                 << QRect(473, 56, 280, 243) << QRect(473, 314, 280, 183);
    QTest::newRow("picture question, portrait") << portrait << true << layoutSize << QRect(16, 56, 294, 441)
                                                << QRect(325, 56, 428, 243) << QRect(325, 314, 428, 183);
    QTest::newRow("picture question, tiny") << tiny << true << layoutSize << QRect(16, 56, 442, 294)
                                            << QRect(473, 56, 280, 243) << QRect(473, 314, 280, 183);
    // Wide enough to go above the texts, which then stand side by side.
    QTest::newRow("picture question, wide") << QSize(1920, 1080) << true << layoutSize << QRect(16, 56, 472, 266)
                                            << QRect(16, 337, 412, 160) << QRect(443, 337, 310, 160);
    QTest::newRow("picture question, strip") << strip << true << layoutSize << QRect(16, 56, 737, 6)
                                             << QRect(16, 77, 412, 420) << QRect(443, 77, 310, 420);
    QTest::newRow("picture question, landscape, full HD")
        << landscape << true << fullHd << QRect(282, 104, 823, 548) << QRect(1133, 104, 521, 453)
        << QRect(1133, 585, 521, 340);
    QTest::newRow("picture question, portrait, full HD")
        << portrait << true << fullHd << QRect(282, 104, 547, 821) << QRect(857, 104, 797, 453)
        << QRect(857, 585, 797, 340);
    QTest::newRow("picture question, tiny, full HD")
        << tiny << true << fullHd << QRect(282, 104, 823, 548) << QRect(1133, 104, 521, 453)
        << QRect(1133, 585, 521, 340);

    // No picture of its own: the portrait in its box, the boxes in their places.
    QTest::newRow("built-in portrait") << QSize() << false << layoutSize << QRect(16, 296, 137, 193) << question
                              << QRect(168, 288, 585, 209);
    QTest::newRow("built-in portrait, picture question") << QSize() << true << layoutSize << QRect(16, 296, 137, 193)
                                                << question << QRect(168, 288, 585, 209);
    QTest::newRow("built-in portrait, full HD") << QSize() << false << fullHd << QRect(282, 551, 255, 360) << questionHd
                                       << QRect(565, 536, 1089, 389);
}

void TestPictureSizes::pictureTakesTheRoomItIsGiven()
{
    QFETCH(QSize, picture);
    QFETCH(bool, first);
    QFETCH(QSize, client);
    QFETCH(QRect, box);
    QFETCH(QRect, question);
    QFETCH(QRect, answer);
    PictureGame g(schemaWithPictureFirst() + twoQuestions);
    if (picture.isValid())
        QVERIFY(g.setPicture(1, picturegame::picture(picture, Qt::red, "PNG")));
    QVERIFY(g.set(1, "q_img_first", first ? 1 : 0));
    const Shown shown = playAt(g, client);
    QCOMPARE(shown.atOpening, first && picture.isValid());
    QCOMPARE(shown.box, box);
    // Decoded at the size shown; the portrait keeps its own proportions in its box.
    QCOMPARE(shown.pixmap, picture.isValid() ? box.size() : QSize(box.width(), box.width() * 600 / 438));
    QCOMPARE(shown.question, question);
    QCOMPARE(shown.answer, answer);
    QCOMPARE(g.recorder.count(), 0);
}

// Opened at the layout's size, then full screen and back: placed and decoded
// again each time, never the small copy enlarged.
void TestPictureSizes::pictureFollowsTheWindowToFullScreen()
{
    PictureGame g(schemaWithPictureFirst() + twoQuestions);
    QVERIFY(g.setPicture(1, picture({1200, 800}, Qt::red, "JPG")));
    QVERIFY(g.set(1, "q_img_first", 1));
    QVERIFY(whileOpenAt(g, layoutSize, [&] {
        QCOMPARE(g.ownImage()->geometry(), QRect(16, 56, 442, 294));
        g.question.resize(fullHd);
        QTRY_COMPARE(g.ownImage()->geometry(), QRect(282, 104, 823, 548));
        QCOMPARE(g.ownImage()->pixmap().size(), QSize(823, 548));
        QCOMPARE(g.form().Memo1->geometry(), QRect(1133, 104, 521, 453));
        g.form().Button2->click();
        QCOMPARE(g.form().Memo2->geometry(), QRect(1133, 585, 521, 340));
        g.question.resize(layoutSize);
        QTRY_COMPARE(g.ownImage()->geometry(), QRect(16, 56, 442, 294));
        QCOMPARE(g.ownImage()->pixmap().size(), QSize(442, 294));
        QCOMPARE(g.form().Memo2->geometry(), QRect(473, 314, 280, 183));
    }));
    // The next question, at full screen, finds every box in its layout place.
    QVERIFY(g.whileOpen(1, [&] {
        QVERIFY(g.ownImage()->isHidden());
        QCOMPARE(g.form().Memo1->geometry(), QRect(16, 56, 737, 209));
        QCOMPARE(g.form().Memo2->geometry(), QRect(168, 288, 585, 209));
    }));
}

// 20,000 pixels wide: a full decoding would pass the reader's allocation
// limit, the decoding at the size shown does not.
void TestPictureSizes::hugePictureIsNeverDecodedAtItsFullSize()
{
    const QByteArray bytes = picture({20000, 800}, Qt::red, "JPG");
    const int limit = QImageReader::allocationLimit();
    QImageReader::setAllocationLimit(32);
    {
        QBuffer buffer;
        buffer.setData(bytes);
        buffer.open(QIODevice::ReadOnly);
        QVERIFY(QImageReader(&buffer).read().isNull());
    }
    PictureGame g(schemaWithPictureFirst() + twoQuestions);
    QVERIFY(g.setPicture(1, bytes));
    const Shown answer = playAt(g, layoutSize);
    QVERIFY(g.set(1, "q_img_first", 1));
    g.window->playTheme(3, QString());
    const Shown question = playAt(g, fullHd);
    QImageReader::setAllocationLimit(limit);

    QCOMPARE(answer.box, QRect(16, 288, 737, 29));
    QCOMPARE(answer.pixmap, QSize(737, 29));
    QCOMPARE(answer.answer, QRect(16, 332, 737, 165));
    QVERIFY(question.atOpening);
    QCOMPARE(question.box, QRect(282, 104, 1372, 54));
    QCOMPARE(question.pixmap, QSize(1372, 54));
}

// A photograph of more than a megabyte: decoded at an eighth first, so it
// shows as soon as a small one would, then sharp once that has been painted.
void TestPictureSizes::largeJpegShowsAtOnceThenSharp()
{
    QImage noise(1400, 1000, QImage::Format_RGB32);
    QRandomGenerator random(3);
    for (int y = 0; y < noise.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(noise.scanLine(y));
        for (int x = 0; x < noise.width(); ++x)
            line[x] = random.generate() | 0xff000000u;
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QVERIFY(noise.save(&buffer, "JPG", 95));
    QVERIFY(bytes.size() > 1024 * 1024);

    PictureGame g;
    QVERIFY(g.setPicture(1, bytes));
    QVERIFY(g.whileOpen(0, [&] {
        g.form().Button2->click();
        const QPixmap first = g.ownImage()->pixmap();
        QCOMPARE(first.size(), QSize(292, 209));
        QCOMPARE(g.ownImage()->geometry(), QRect(16, 288, 292, 209));
        QTRY_VERIFY(g.ownImage()->pixmap().cacheKey() != first.cacheKey());
        const QImage sharp = pictures::scaledTo(bytes, QSize(292, 209)).toImage();
        QVERIFY(first.toImage() != sharp);
        QCOMPARE(g.ownImage()->pixmap().toImage(), sharp);
        QCOMPARE(g.ownImage()->geometry(), QRect(16, 288, 292, 209));
    }));
}

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    TestPictureSizes test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_picture_sizes.moc"
