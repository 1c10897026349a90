#include "BoxRecorder.h"
#include "TestBase.h"

#include "game/Board.h"
#include "ui/MainWindow.h"
#include "ui/QuestionWindow.h"
#include "ui_QuestionWindow.h"

#include <QBuffer>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QSqlQuery>
#include <QTimer>

#include <functional>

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
        window->board().QuestionButtons[i]->click();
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
};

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
