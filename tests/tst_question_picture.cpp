#include "BoxRecorder.h"
#include "TestBase.h"

#include "base/Connection.h"
#include "base/DataError.h"
#include "base/Table.h"
#include "game/Board.h"
#include "ui/DbPicture.h"
#include "ui/Pictures.h"
#include "ui/MainWindow.h"
#include "ui/QuestionWindow.h"
#include "ui_QuestionWindow.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QRandomGenerator>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QSqlQuery>
#include <QTimer>

#include <functional>
#include <optional>

namespace {
const char twoQuestions[] =
    "INSERT INTO Categories VALUES (1, 'Звери', 3);\n"
    "INSERT INTO Questions (q_id, q_text, category_id, q_cost, q_answer) VALUES (1, 'Кто рычит?', 1, 100, 'Лев');\n"
    "INSERT INTO Questions (q_id, q_text, category_id, q_cost, q_answer) VALUES (2, 'Кто мычит?', 1, 300, 'Корова');\n";

QByteArray picture(const QSize &size, const QColor &colour, const char *format)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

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

QImage portrait(const QSize &box)
{
    return QPixmap(QStringLiteral(":/portrait.jpg")).scaled(box, Qt::KeepAspectRatio, Qt::SmoothTransformation).toImage();
}

struct Game
{
    TestBase base;
    BoxRecorder recorder;
    std::unique_ptr<MainWindow> window;
    QuestionWindow question;

    explicit Game(const QString &sql = TestBase::schema() + twoQuestions)
    {
        base.create(sql);
        window = std::make_unique<MainWindow>();
        window->attach(nullptr, &question);
        window->show();
        window->board().buildBoard(3);
    }
    Ui::QuestionWindow &form() { return question.form(); }
    QLabel *image() { return form().Image1; }

    bool setPicture(int id, const QVariant &value)
    {
        QSqlQuery q(base.other());
        q.prepare(QStringLiteral("update Questions set q_img = ? where q_id = ?"));
        q.addBindValue(value);
        q.addBindValue(id);
        return q.exec() && q.numRowsAffected() == 1;
    }

    // Opens the question of board button `i` and runs `action` inside its window.
    bool whileOpen(int i, const std::function<void()> &action)
    {
        bool ran = false;
        QTimer::singleShot(0, &question, [&] {
            ran = true;
            action();
            question.close();
        });
        window->board().buttons()[i]->click();
        return ran;
    }

    QImage revealed(int i)
    {
        QImage shown;
        whileOpen(i, [&] {
            form().Button2->click();
            if (image()->isVisible())
                shown = image()->pixmap().toImage();
        });
        return shown;
    }
};
}

class TestQuestionPicture : public QObject
{
    Q_OBJECT

private slots:
    void ownPictureIsShownScaledIntoTheBox_data();
    void ownPictureIsShownScaledIntoTheBox();
    void withoutAPictureThePortraitShows_data();
    void withoutAPictureThePortraitShows();
    void pictureIsReadWhenRevealedNotWhenOpened();
    void eachQuestionShowsItsOwn();
    void baseWithoutPictureColumnShowsThePortrait();
    void phonePhotographsAreTaken_data();
    void phonePhotographsAreTaken();
    void largeFileMayBeStoredReduced_data();
    void largeFileMayBeStoredReduced();
    void filesThatAreNoPictureSayWhy_data();
    void filesThatAreNoPictureSayWhy();
};

void TestQuestionPicture::phonePhotographsAreTaken_data()
{
    QTest::addColumn<QSize>("size");
    // Decoded whole, each needs more than Qt's 128 MB for one picture.
    QTest::newRow("33 megapixels") << QSize(6720, 5040);
    QTest::newRow("48 megapixels") << QSize(8000, 6000);
}

// A phone's photograph of a few hundred kilobytes goes in as it is, and the
// answer shows it.
void TestQuestionPicture::phonePhotographsAreTaken()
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

    Game g;
    QVERIFY(g.setPicture(1, bytes));
    const QImage shown = g.revealed(0);
    QCOMPARE(shown.size(), size.scaled(QSize(137, 193), Qt::KeepAspectRatio));
    const QColor centre = shown.pixelColor(shown.width() / 2, shown.height() / 2);
    QVERIFY2(centre.red() > 150 && centre.blue() < 100, qPrintable(centre.name()));
}

void TestQuestionPicture::largeFileMayBeStoredReduced_data()
{
    QTest::addColumn<bool>("reduce");
    QTest::newRow("reduced copy") << true;
    QTest::newRow("the file as it is") << false;
}

// A file over 2 MB: the host is asked whether a copy of at most 3840 pixels
// on its long side should go into the base instead.
void TestQuestionPicture::largeFileMayBeStoredReduced()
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

void TestQuestionPicture::filesThatAreNoPictureSayWhy_data()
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
void TestQuestionPicture::filesThatAreNoPictureSayWhy()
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

void TestQuestionPicture::ownPictureIsShownScaledIntoTheBox_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QSize>("shown");
    // Sizes round down, as the portrait's 137 x 187 does.
    QTest::newRow("wide jpeg") << picture({400, 300}, Qt::red, "JPG") << QSize(137, 102);
    QTest::newRow("tall png") << picture({300, 900}, Qt::red, "PNG") << QSize(64, 193);
    QTest::newRow("large jpeg") << picture({4000, 3000}, Qt::red, "JPG") << QSize(137, 102);
    // Smaller than the box: shown at its own size, from the top-left corner.
    QTest::newRow("small png") << picture({100, 50}, Qt::red, "PNG") << QSize(100, 50);
}

void TestQuestionPicture::ownPictureIsShownScaledIntoTheBox()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QSize, shown);
    Game g;
    QVERIFY(g.setPicture(1, bytes));
    const QImage image = g.revealed(0);
    QCOMPARE(image.size(), shown);
    const QColor centre = image.pixelColor(image.width() / 2, image.height() / 2);
    QVERIFY2(centre.red() > 200 && centre.green() < 60 && centre.blue() < 60, qPrintable(centre.name()));
    QCOMPARE(g.image()->geometry(), QRect(16, 296, 137, 193));
    QVERIFY(g.image()->alignment() & Qt::AlignTop);
    QVERIFY(g.image()->alignment() & Qt::AlignLeft);
    QCOMPARE(g.recorder.count(), 0);
}

void TestQuestionPicture::withoutAPictureThePortraitShows_data()
{
    QTest::addColumn<QVariant>("stored");
    QTest::newRow("NULL") << QVariant();
    QTest::newRow("not a picture") << QVariant(QByteArray("these bytes are no picture"));
    QTest::newRow("cut jpeg") << QVariant(picture({400, 300}, Qt::red, "JPG").left(20));
    QTest::newRow("empty") << QVariant(QByteArray(""));
    QTest::newRow("text") << QVariant(QStringLiteral("картинка.jpg"));
    QTest::newRow("gif") << QVariant(QByteArray("GIF89a\x01\x00\x01\x00\x00\x00\x00;", 14));
}

void TestQuestionPicture::withoutAPictureThePortraitShows()
{
    QFETCH(QVariant, stored);
    Game g;
    QVERIFY(g.setPicture(1, stored));
    const QImage image = g.revealed(0);
    QCOMPARE(image.size(), QSize(137, 187));
    QCOMPARE(image, portrait(QSize(137, 193)));
    QCOMPARE(g.recorder.count(), 0);
}

void TestQuestionPicture::pictureIsReadWhenRevealedNotWhenOpened()
{
    Game g;
    QImage shown;
    g.whileOpen(0, [&] {
        // Stored after the window opened: the reveal still finds it.
        QVERIFY(g.setPicture(1, picture({200, 200}, Qt::blue, "PNG")));
        g.form().Button2->click();
        shown = g.image()->pixmap().toImage();
        // Pressing again changes nothing, whatever the base holds now.
        QVERIFY(g.setPicture(1, QVariant()));
        g.form().Button2->click();
        QCOMPARE(g.image()->pixmap().toImage(), shown);
    });
    QCOMPARE(shown.size(), QSize(137, 137));
    QCOMPARE(shown.pixelColor(60, 60), QColor(Qt::blue));
}

void TestQuestionPicture::eachQuestionShowsItsOwn()
{
    Game g;
    QVERIFY(g.setPicture(1, picture({200, 100}, Qt::green, "PNG")));
    QCOMPARE(g.revealed(0).size(), QSize(137, 68));
    // The next question has none: the portrait, not the last picture.
    QCOMPARE(g.revealed(1), portrait(QSize(137, 193)));
}

void TestQuestionPicture::baseWithoutPictureColumnShowsThePortrait()
{
    Game g(QStringLiteral("CREATE TABLE Themes (th_id INTEGER PRIMARY KEY, th_name VARCHAR(50));\n"
                          "CREATE TABLE Categories (cat_id INTEGER PRIMARY KEY, cat_name NVARCHAR(50), theme_id INTEGER);\n"
                          "CREATE TABLE Questions (q_id INTEGER PRIMARY KEY, q_text TEXT, category_id INTEGER,"
                          " q_cost INTEGER, q_answer VARCHAR(255), q_en INTEGER DEFAULT 1);\n")
           + twoQuestions);
    QCOMPARE(g.revealed(0), portrait(QSize(137, 193)));
    QCOMPARE(g.recorder.count(), 0);
}

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    TestQuestionPicture test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_question_picture.moc"
