#include "PictureGame.h"

#include "base/Connection.h"
#include "base/DataError.h"
#include "base/Table.h"
#include "ui/DbPicture.h"
#include "ui/Pictures.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QRandomGenerator>

#include <optional>

using namespace picturegame;

// The editor's "Картинка…": which files it takes as a question's picture,
// which it offers to store reduced, and why it refuses the others.
namespace {
// A photograph as a phone makes it, in few bytes: a colour picture of
// `size` with a gentle gradient, at a low JPEG quality.
QByteArray photograph(const QSize &size)
{
    QImage image(size, QImage::Format_RGB888);
    for (int y = 0; y < size.height(); ++y) {
        uchar *line = image.scanLine(y);
        const uchar shade = uchar(y * 255 / size.height());
        for (int x = 0; x < size.width(); ++x) {
            line[3 * x] = 200;
            line[3 * x + 1] = shade;
            line[3 * x + 2] = 40;
        }
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG", 5);
    return bytes;
}

// A PNG of noise: large as a file for its size in pixels.
QByteArray noise(const QSize &size)
{
    QImage image(size, QImage::Format_RGB32);
    QRandomGenerator random(17);
    for (int y = 0; y < size.height(); ++y) {
        auto *line = reinterpret_cast<quint32 *>(image.scanLine(y));
        for (int x = 0; x < size.width(); ++x)
            line[x] = 0xff000000u | (random.generate() & 0xffffffu);
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// The editor's picture preview over question 1, and a file to load into it.
struct Preview
{
    TestBase base;
    BoxRecorder recorder;
    std::optional<Connection> connection;
    std::optional<Table> table;
    DbPicture *preview = new DbPicture;

    Preview()
    {
        base.create(TestBase::schema() + twoQuestions);
        connection.emplace();
        table.emplace(*connection, QStringLiteral("tbQuest"), QStringLiteral("Questions"));
        preview->resize(96, 66);
        preview->setTable(&*table, QStringLiteral("q_img"));
        table->open();
    }
    ~Preview()
    {
        delete preview;
        table.reset();
    }
    QString write(const QByteArray &bytes, const QString &name)
    {
        const QString path = base.dir() + u'/' + name;
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            return {};
        return path;
    }
    QByteArray stored() { return base.scalar(QStringLiteral("SELECT q_img FROM Questions WHERE q_id = 1")).toByteArray(); }
    // Loads the file; the error it raised, or nothing.
    QString load(const QString &path)
    {
        try {
            preview->loadFile(path);
        } catch (const DataError &e) {
            return e.message();
        }
        return {};
    }
};
}

class TestPictureFiles : public QObject
{
    Q_OBJECT

private slots:
    void phonePhotographsAreTaken_data();
    void phonePhotographsAreTaken();
    void largeFileMayBeStoredReduced_data();
    void largeFileMayBeStoredReduced();
    void filesThatAreNoPictureSayWhy_data();
    void filesThatAreNoPictureSayWhy();
};

void TestPictureFiles::phonePhotographsAreTaken_data()
{
    QTest::addColumn<QSize>("size");
    // Decoded whole, each needs more than Qt's 128 MB for one picture.
    QTest::newRow("33 megapixels") << QSize(6720, 5040);
    QTest::newRow("48 megapixels") << QSize(8000, 6000);
}

// A phone's photograph of a few hundred kilobytes goes in as it is, and the
// answer shows it.
void TestPictureFiles::phonePhotographsAreTaken()
{
    QFETCH(QSize, size);
    const QByteArray bytes = photograph(size);
    QVERIFY(bytes.size() < pictures::reduceAboveBytes);
    {
        QBuffer buffer;
        buffer.setData(bytes);
        QVERIFY(QImageReader(&buffer).read().isNull());  // what a whole decode meets
    }
    Preview p;
    const QString path = p.write(bytes, QStringLiteral("снимок.jpg"));
    QCOMPARE(p.load(path), QString());
    QCOMPARE(p.recorder.count(), 0);
    QCOMPARE(p.stored(), bytes);
    QVERIFY(!p.preview->pixmap().isNull());
    QVERIFY(p.preview->pixmap().width() <= 96 && p.preview->pixmap().height() <= 66);

    PictureGame g;
    QVERIFY(g.setPicture(1, bytes));
    // Shown large, its proportions kept.
    const QImage shown = g.revealed(0);
    QVERIFY(shown.width() > 137);
    QVERIFY(qAbs(shown.width() * size.height() - shown.height() * size.width()) <= size.width());
    const QColor centre = shown.pixelColor(shown.width() / 2, shown.height() / 2);
    QVERIFY2(centre.red() > 150 && centre.blue() < 100, qPrintable(centre.name()));
}

void TestPictureFiles::largeFileMayBeStoredReduced_data()
{
    QTest::addColumn<bool>("reduce");
    QTest::newRow("reduced copy") << true;
    QTest::newRow("the file as it is") << false;
}

// A file over 2 MB: the host is asked whether a copy of at most 3840 pixels
// on its long side should go into the base instead.
void TestPictureFiles::largeFileMayBeStoredReduced()
{
    QFETCH(bool, reduce);
    const QByteArray bytes = noise(QSize(4000, 200));
    QVERIFY(bytes.size() > pictures::reduceAboveBytes);
    Preview p;
    const QString path = p.write(bytes, QStringLiteral("большой.png"));
    p.recorder.answerNext(reduce ? boxes::Answer::Ok : boxes::Answer::Cancel);
    QCOMPARE(p.load(path), QString());
    QCOMPARE(p.recorder.count(), 1);
    const boxes::Box box = p.recorder.boxes().first();
    QCOMPARE(box.kind, boxes::Kind::YesNo);
    QVERIFY2(box.text.contains(path) && box.text.contains(QStringLiteral("3840")), qPrintable(box.text));
    const QByteArray stored = p.stored();
    if (!reduce) {
        QCOMPARE(stored, bytes);
        return;
    }
    QVERIFY(stored.size() < bytes.size());
    QBuffer buffer;
    buffer.setData(stored);
    QImageReader reader(&buffer);
    QCOMPARE(reader.format(), QByteArray("png"));
    QCOMPARE(reader.size(), QSize(3840, 192));
    QVERIFY(!p.preview->pixmap().isNull());
}

void TestPictureFiles::filesThatAreNoPictureSayWhy_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("reason");
    QTest::newRow("text") << QByteArray("просто текст, не картинка") << "не похоже ни на одну картинку";
    QTest::newRow("gif") << QByteArray("GIF89a\x01\x00\x01\x00\x00\x00\x00;", 14) << "это картинка GIF";
    QByteArray cut = picture({300, 200}, Qt::red, "PNG");
    cut.truncate(cut.size() / 2);
    QTest::newRow("cut png") << cut << "данные картинки PNG повреждены";
    QTest::newRow("jpeg start only") << picture({300, 200}, Qt::red, "JPG").left(40) << "JPEG";
}

// Refused with the reason, the file and the base unchanged.
void TestPictureFiles::filesThatAreNoPictureSayWhy()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, reason);
    Preview p;
    const QString path = p.write(bytes, QStringLiteral("плохой.png"));
    const QByteArray fileBefore = fileHash(path);
    const QByteArray baseBefore = fileHash(p.base.basePath());
    const QString message = p.load(path);
    QVERIFY2(message.contains(path) && message.contains(QStringLiteral("не картинка JPEG или PNG: "))
                 && message.contains(reason),
             qPrintable(message));
    QCOMPARE(fileHash(path), fileBefore);
    QCOMPARE(fileHash(p.base.basePath()), baseBefore);
    QCOMPARE(p.recorder.count(), 0);
}

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    TestPictureFiles test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_picture_files.moc"
