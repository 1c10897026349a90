/*
 * Drives the question editor's answer memo, in-play check box and picture buttons as a user would,
 * then checks the outcome by separate queries on the base. Each test builds its own Whole, so no
 * edit carries over to the next. Answer and check box edits stay in questionTable until it is
 * posted, by post() or by moving to another record, while choosing or removing a picture is
 * expected to reach the base with no post() from the test. Where nothing may be written, the hash
 * of the base file is compared before and after.
 */
#include "EditorFixture.h"

#include "base/DataError.h"
#include "ui/DbCheckBox.h"
#include "ui/DbMemo.h"
#include "ui/DbPicture.h"
#include "ui/FileDialogs.h"

#include <QBuffer>
#include <QClipboard>
#include <QCryptographicHash>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPushButton>

namespace {
// Questions of every kind of q_en value; q_answer as the sample declares it.
const QString rows = QStringLiteral(
    "INSERT INTO Themes VALUES (3, 'Варконий');\n"
    "INSERT INTO Categories VALUES (1, 'Звери', 3);\n"
    "INSERT INTO Questions (q_id, q_text, category_id, q_cost, q_answer, q_en) VALUES (1, 'Кто?', 1, 100, 'Лев', 1);\n"
    "INSERT INTO Questions (q_id, q_text, category_id, q_cost, q_answer, q_en) VALUES (2, 'Где?', 1, 200, NULL, 0);\n"
    "INSERT INTO Questions (q_id, q_text, category_id, q_cost, q_answer, q_en) VALUES (3, 'Чей?', 1, 300, NULL, NULL);\n"
    "INSERT INTO Questions (q_id, q_text, category_id, q_cost, q_answer, q_en) VALUES (4, 'Как?', 1, 400, NULL, 'да');\n");

// Builds the schema with q_answer and q_en declared as given; an empty argument leaves that column
// out. For example, ("TEXT", "") ends the Questions table with "q_cost INTEGER, q_answer TEXT".
// The shared rows fill both columns, so they load only when both are declared.
QString schemaWith(const QString &answer, const QString &enabled)
{
    // Both pieces go into one arg() call, so they are put in together and a percent sign in the
    // first could not be taken for a placeholder.
    return QStringLiteral("CREATE TABLE Themes (th_id INTEGER PRIMARY KEY AUTOINCREMENT, th_name VARCHAR(50));\n"
                          "CREATE TABLE Categories (cat_id INTEGER PRIMARY KEY AUTOINCREMENT, cat_name NVARCHAR(50),"
                          " theme_id INTEGER);\n"
                          "CREATE TABLE Questions (q_id INTEGER PRIMARY KEY AUTOINCREMENT, q_text TEXT,"
                          " category_id INTEGER, q_img BLOB, q_cost INTEGER%1%2);\n")
        .arg(answer.isEmpty() ? QString() : QStringLiteral(", q_answer ") + answer,
             enabled.isEmpty() ? QString() : QStringLiteral(", q_en ") + enabled);
}

// Encodes a plain picture in memory and returns the bytes a file of that format would hold. The
// buffer writes straight into `bytes` and must be open before save() can use it.
QByteArray picture(const QSize &size, const char *format)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// Types text one key press per character, emoji as one key of two halves.
void typeText(QWidget *widget, const QString &text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A line break goes in as the Return key, the way a user enters it.
        if (text[i] == u'\n') {
            QTest::keyClick(widget, Qt::Key_Return);
            continue;
        }
        QString ch(text[i]);
        // A character outside the basic plane is two units in a QString. Both go into one event,
        // and ++i keeps the loop from sending the low half again. A thumb with a skin tone is two
        // such characters and so takes two events.
        if (text[i].isHighSurrogate() && i + 1 < text.size())
            ch += text[++i];
        // The key code is the same for every character; the text carried by the event is what
        // tells them apart.
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_A, ch, Qt::NoModifier);
    }
}

// Hands over the whole text in one step through the clipboard, so a length limit meets it all at
// once and not key by key.
void paste(QWidget *widget, const QString &text)
{
    QGuiApplication::clipboard()->setText(text);
    QTest::keyClick(widget, Qt::Key_V, Qt::ControlModifier);
}

struct Whole : EditorFixture
{
    using EditorFixture::EditorFixture;
    DbMemo *answer() { return ui().DBMemo2; }
    DbCheckBox *inPlay() { return ui().DBCheckBox1; }
    DbPicture *preview() { return ui().DBImage1; }
    // The column name is put into the SQL text, since a name cannot be a bound value.
    QVariant stored(const char *column, int id)
    {
        return base.scalar(QStringLiteral("select %1 from Questions where q_id = %2").arg(QLatin1String(column)).arg(id));
    }
    // Tells NULL, text, integer and blob apart, which toInt() or toString() on the value would
    // not: both NULL and 0 read as 0.
    QVariant storedType(const char *column, int id)
    {
        return base.scalar(QStringLiteral("select typeof(%1) from Questions where q_id = %2").arg(QLatin1String(column)).arg(id));
    }
    // "Картинка…", with `path` chosen in its file dialog: true when the
    // dialog asked was the picture one, under its caption.
    bool choosePicture(const QString &path)
    {
        QList<fileDialogs::Request> asked;
        // The handler answers in place of a real dialog. It holds references to `asked` and
        // `path`, which end with this call, so the previous handler has to be put back before
        // returning. The request is recorded by the time click() returns. An empty path stands for
        // a cancelled dialog.
        const fileDialogs::Handler previous = fileDialogs::setHandler([&](const fileDialogs::Request &r) {
            asked.append(r);
            return path;
        });
        ui().Button1->click();
        fileDialogs::setHandler(previous);
        // The count is tested first because first() must not be called on an empty list, as when
        // the button is disabled and click() does nothing. The result says which dialog was asked,
        // not whether a picture was stored.
        return asked.size() == 1 && asked.first().kind == fileDialogs::Kind::Picture
            && asked.first().caption == QStringLiteral("Картинка вопроса");
    }
};
}

// For a test with a _data() partner, Qt Test runs the partner first to fill the table and then the
// test once per row. Q_OBJECT in a source file needs the .moc include at its end.
class TestEditorWhole : public QObject
{
    Q_OBJECT

private slots:
    void newControlsTakeFreeSpace();
    void answerIsStoredExactlyAsTyped_data();
    void answerIsStoredExactlyAsTyped();
    void answerBehavesAsTheQuestionBox();
    void answerKeepsToTheDeclaredSize_data();
    void answerKeepsToTheDeclaredSize();
    void checkBoxShowsOnlyOneAsChecked_data();
    void checkBoxShowsOnlyOneAsChecked();
    void checkBoxWritesOnlyWhenChanged_data();
    void checkBoxWritesOnlyWhenChanged();
    void missingOptionalColumnsDisableTheirControls_data();
    void missingOptionalColumnsDisableTheirControls();
    void pictureIsStoredAsItsBytes_data();
    void pictureIsStoredAsItsBytes();
    void badPictureFilesChangeNothing_data();
    void badPictureFilesChangeNothing();
    void unreadablePictureFileIsNamed();
    void removingAPictureAsksFirst();
};

void TestEditorWhole::newControlsTakeFreeSpace()
{
    Whole f(rows);
    QVERIFY(f.show());
    // The expected rectangles are exact, so moving one of these controls in the form means
    // changing the numbers here too.
    QCOMPARE(f.preview()->geometry(), QRect(456, 208, 96, 66));
    QCOMPARE(f.ui().Button1->geometry(), QRect(560, 208, 100, 25));
    QCOMPARE(f.ui().Button1->text(), QStringLiteral("Картинка…"));
    QCOMPARE(f.ui().Button2->geometry(), QRect(560, 240, 100, 25));
    QCOMPARE(f.ui().Button2->text(), QStringLiteral("Убрать"));
    QCOMPARE(f.ui().Label2->text(), QStringLiteral("Ответ:"));
    QCOMPARE(f.ui().Label2->pos(), QPoint(456, 374));
    QCOMPARE(f.answer()->geometry(), QRect(456, 390, 313, 59));
    QCOMPARE(f.inPlay()->pos(), QPoint(256, 428));
    QCOMPARE(f.inPlay()->text(), QStringLiteral("В игре"));
    // Nothing crosses the controls that were there, nor the band below 456.
    const QList<QWidget *> old{f.ui().DBGrid3, f.ui().DBMemo1, f.ui().DBNavigator1, f.ui().DBGrid2, f.ui().DBNavigator3};
    for (QWidget *added : {static_cast<QWidget *>(f.preview()), static_cast<QWidget *>(f.ui().Button1),
                           static_cast<QWidget *>(f.ui().Button2), static_cast<QWidget *>(f.ui().Label2),
                           static_cast<QWidget *>(f.answer()), static_cast<QWidget *>(f.inPlay())}) {
        // QRect::bottom() is top + height - 1: the answer box, from 390 and 59 high, ends at 448.
        QVERIFY(added->geometry().bottom() < 456);
        for (QWidget *there : old)
            QVERIFY2(!added->geometry().intersects(there->geometry()), qPrintable(added->objectName() + " " + there->objectName()));
    }
    // The grid keeps its columns.
    QCOMPARE(f.questions()->model()->columnCount(), 5);
    QCOMPARE(f.answer()->toPlainText(), QStringLiteral("Лев"));
    QVERIFY(f.inPlay()->isChecked());
    QVERIFY(f.boxes.texts().isEmpty());
}

void TestEditorWhole::answerIsStoredExactlyAsTyped_data()
{
    QTest::addColumn<QString>("text");
    // The empty line in the middle has to survive as well as the breaks around it.
    QTest::newRow("russian lines") << QStringLiteral("Лев\nЦарь зверей\n\nи ещё строка");
    QTest::newRow("emoji") << QStringLiteral("Кот 🐈 и 👍🏽");
    // Quotes and a semicolon would end the statement early if the text were pasted into SQL
    // unescaped; the count of four questions afterwards shows the table is still whole.
    QTest::newRow("quotes and sql") << QStringLiteral("O'Brien \"x\"; DROP TABLE Questions; --");
}

void TestEditorWhole::answerIsStoredExactlyAsTyped()
{
    QFETCH(QString, text);
    Whole f(rows);
    QVERIFY(f.show());
    // Record 1 is q_id 2, whose answer is NULL. The memo starts empty, so what is typed is the
    // whole of what should be stored.
    f.form->questionTable.setRecNo(1);
    f.answer()->setFocus();
    typeText(f.answer(), text);
    QCOMPARE(f.form->questionTable.state(), Table::State::Editing);
    f.form->questionTable.post();
    QCOMPARE(f.stored("q_answer", 2).toString(), text);
    QCOMPARE(f.base.scalar("select count(*) from Questions").toInt(), 4);
    QVERIFY(f.boxes.texts().isEmpty());
}

// Follows one answer through its states: read-only while browsing, opened for editing by the first
// key, put back by Esc, and posted by moving to the next record.
void TestEditorWhole::answerBehavesAsTheQuestionBox()
{
    Whole f(rows);
    QVERIFY(f.show());
    QVERIFY(f.answer()->isReadOnly());
    f.answer()->setFocus();
    // The key that opens the edit must not be lost: the same "!" has to appear in the text.
    typeText(f.answer(), QStringLiteral("!"));
    QCOMPARE(f.form->questionTable.state(), Table::State::Editing);
    QVERIFY(f.answer()->toPlainText().contains(u'!'));
    // Esc gives the stored text back; the record stays in editing.
    QTest::keyClick(f.answer(), Qt::Key_Escape);
    QCOMPARE(f.answer()->toPlainText(), QStringLiteral("Лев"));
    QCOMPARE(f.form->questionTable.state(), Table::State::Editing);
    // The answer expected below is "Тигр" and not "ЛевТигр", so typing after Esc takes the place
    // of the restored text.
    typeText(f.answer(), QStringLiteral("Тигр"));
    // Moving on posts, and the typed text reaches the field first.
    f.form->questionTable.next();
    QCOMPARE(f.stored("q_answer", 1).toString(), QStringLiteral("Тигр"));
    // The next question's answer is NULL, which shows as empty text, and the memo is read-only
    // again because the edit has ended.
    QCOMPARE(f.answer()->toPlainText(), QString());
    QVERIFY(f.answer()->isReadOnly());
}

void TestEditorWhole::answerKeepsToTheDeclaredSize_data()
{
    QTest::addColumn<QString>("declared");
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QString>("kept");
    // 254 letters leave room for one more character: with two emoji pasted, the first makes 255
    // and the second is dropped. What is kept is 256 units by QString::size(), so a limit counted
    // in units would cut the emoji in half or drop it.
    const QString a254(254, u'а');
    // 255 Cyrillic letters are 510 bytes in UTF-8, so a limit counted in bytes would keep too few.
    QTest::newRow("255 of 300") << "VARCHAR(255)" << QString(300, u'ж') << QString(255, u'ж');
    QTest::newRow("255 exactly") << "VARCHAR(255)" << QString(255, u'ж') << QString(255, u'ж');
    // An emoji is one character, as the base counts them.
    QTest::newRow("emoji on the edge") << "VARCHAR(255)" << a254 + QStringLiteral("😀😀") << a254 + QStringLiteral("😀");
    // TEXT and MEMO declare no length, so nothing may be cut.
    QTest::newRow("long text") << "TEXT" << QString(100000, u'я') << QString(100000, u'я');
    QTest::newRow("memo") << "MEMO" << QString(100000, u'q') + QStringLiteral("😀") << QString(100000, u'q') + QStringLiteral("😀");
}

void TestEditorWhole::answerKeepsToTheDeclaredSize()
{
    QFETCH(QString, declared);
    QFETCH(QString, pasted);
    QFETCH(QString, kept);
    Whole f(rows, schemaWith(declared, QStringLiteral("INTEGER DEFAULT 1")));
    QVERIFY(f.show());
    f.form->questionTable.setRecNo(1);
    f.answer()->setFocus();
    paste(f.answer(), pasted);
    // The cut is made on pasting, before post(), so the user sees exactly what will be stored.
    QCOMPARE(f.answer()->toPlainText(), kept);
    f.form->questionTable.post();
    QCOMPARE(f.stored("q_answer", 2).toString(), kept);
}

void TestEditorWhole::checkBoxShowsOnlyOneAsChecked_data()
{
    // The record number counts from zero and is one less than q_id; the four records hold 1, 0,
    // NULL and 'да' in q_en.
    QTest::addColumn<int>("row");
    QTest::addColumn<bool>("checked");
    QTest::newRow("1") << 0 << true;
    QTest::newRow("0") << 1 << false;
    QTest::newRow("NULL") << 2 << false;
    QTest::newRow("text") << 3 << false;
}

void TestEditorWhole::checkBoxShowsOnlyOneAsChecked()
{
    QFETCH(int, row);
    QFETCH(bool, checked);
    Whole f(rows);
    QVERIFY(f.show());
    // Taken after show(), so anything done while opening the editor is outside the comparison.
    const QByteArray before = fileHash(f.base.basePath());
    f.form->questionTable.setRecNo(row);
    QCOMPARE(f.inPlay()->isChecked(), checked);
    QVERIFY(f.inPlay()->isEnabled());
    // Looking changes nothing in the file.
    f.form->questionTable.first();
    f.form->questionTable.last();
    f.form->questionTable.refresh();
    QCOMPARE(fileHash(f.base.basePath()), before);
}

void TestEditorWhole::checkBoxWritesOnlyWhenChanged_data()
{
    QTest::addColumn<int>("row");
    // The value expected after a single click. Only a stored 1 shows as checked, so NULL and text
    // start unchecked and go to 1, never to 0.
    QTest::addColumn<int>("written");
    QTest::newRow("1 to 0") << 0 << 0;
    QTest::newRow("0 to 1") << 1 << 1;
    QTest::newRow("NULL to 1") << 2 << 1;
    QTest::newRow("text to 1") << 3 << 1;
}

void TestEditorWhole::checkBoxWritesOnlyWhenChanged()
{
    QFETCH(int, row);
    QFETCH(int, written);
    Whole f(rows);
    QVERIFY(f.show());
    f.form->questionTable.setRecNo(row);
    // Kept from before the click, to show that the click alone leaves the base as it was until
    // post().
    const QVariant was = f.stored("q_en", row + 1);
    QTest::mouseClick(f.inPlay(), Qt::LeftButton, Qt::NoModifier, QPoint(6, f.inPlay()->height() / 2));
    QCOMPARE(f.form->questionTable.state(), Table::State::Editing);
    QCOMPARE(f.stored("q_en", row + 1), was);
    f.form->questionTable.post();
    QCOMPARE(f.stored("q_en", row + 1).toInt(), written);
    // In the last row this means the text 'да' is replaced by a real integer, not by the text '1'.
    QCOMPARE(f.storedType("q_en", row + 1).toString(), QStringLiteral("integer"));
    QCOMPARE(f.inPlay()->isChecked(), written == 1);
    // The other rows kept theirs.
    QCOMPARE(f.base.scalar("select count(*) from Questions where q_en is null").toInt(), row == 2 ? 0 : 1);
}

void TestEditorWhole::missingOptionalColumnsDisableTheirControls_data()
{
    QTest::addColumn<QString>("schema");
    QTest::addColumn<bool>("answer");
    QTest::addColumn<bool>("enabled");
    // The two flags are set apart in the rows, so a missing column must disable its own control
    // and leave the other alone.
    QTest::newRow("neither") << schemaWith({}, {}) << false << false;
    QTest::newRow("no q_en") << schemaWith("VARCHAR(255)", {}) << true << false;
    QTest::newRow("no q_answer") << schemaWith({}, "INTEGER") << false << true;
    // q_en exists here but is not an integer column, which has to disable the box just as a
    // missing one does.
    QTest::newRow("q_en of text") << schemaWith("TEXT", "VARCHAR(5)") << true << false;
}

void TestEditorWhole::missingOptionalColumnsDisableTheirControls()
{
    QFETCH(QString, schema);
    QFETCH(bool, answer);
    QFETCH(bool, enabled);
    // The shared rows name q_answer and q_en and would fail in these schemas, so this insert keeps
    // to the columns found in all of them.
    Whole f(QStringLiteral("INSERT INTO Questions (q_id, q_text, category_id, q_cost) VALUES (1, 'Кто?', 1, 100);\n"),
            schema);
    QVERIFY(f.show());
    QCOMPARE(f.boxes.texts(), QStringList());
    QVERIFY(f.form->questionTable.isOpen());
    QCOMPARE(f.questions()->model()->columnCount(), 5);
    QCOMPARE(f.answer()->isEnabled(), answer);
    QCOMPARE(f.inPlay()->isEnabled(), enabled);
    // The rest of the record is edited as before.
    f.form->questionTable.setValue(f.form->questionTable.fieldIndex("q_cost"), 700);
    f.form->questionTable.post();
    QCOMPARE(f.stored("q_cost", 1).toInt(), 700);
}

void TestEditorWhole::pictureIsStoredAsItsBytes_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("name");
    // One picture is wide and one is tall, so each side of the 96 by 66 preview is put to the
    // test: 300/96 is more than 200/66, so the first is bound by width and the second by height.
    // The names also try Cyrillic letters and an extension in capitals.
    QTest::newRow("png") << picture({300, 200}, "PNG") << "картинка.png";
    QTest::newRow("jpeg") << picture({200, 300}, "JPG") << "photo.JPG";
}

void TestEditorWhole::pictureIsStoredAsItsBytes()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, name);
    Whole f(rows);
    QVERIFY(f.show());
    const QString path = f.base.dir() + u'/' + name;
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();
    f.form->questionTable.setRecNo(1);
    // The grid tells the two cases apart by letter case alone: "(Blob)" for NULL and "(BLOB)" for
    // a stored value.
    QCOMPARE(f.cell(f.questions(), 1, "q_img"), QStringLiteral("(Blob)"));
    QVERIFY(!f.ui().Button2->isEnabled());
    // A cancelled dialog leaves the question as it was.
    QVERIFY(f.choosePicture(QString()));
    QCOMPARE(f.storedType("q_img", 2).toString(), QStringLiteral("null"));
    QCOMPARE(f.form->questionTable.state(), Table::State::Browsing);
    QVERIFY(f.choosePicture(path));
    QCOMPARE(f.boxes.texts(), QStringList());
    // The file's own bytes must be stored. Decoding and saving the picture again would show the
    // same image but fail this comparison.
    QCOMPARE(f.stored("q_img", 2).toByteArray(), bytes);
    QCOMPARE(f.storedType("q_img", 2).toString(), QStringLiteral("blob"));
    // The picture is already in the base and the table is browsing, although the test has called
    // no post().
    QCOMPARE(f.form->questionTable.state(), Table::State::Browsing);
    QCOMPARE(f.cell(f.questions(), 1, "q_img"), QStringLiteral("(BLOB)"));
    QVERIFY(!f.preview()->pixmap().isNull());
    QVERIFY(f.preview()->pixmap().width() <= 96 && f.preview()->pixmap().height() <= 66);
    QVERIFY(f.ui().Button2->isEnabled());
    // Another question shows its own (none).
    f.form->questionTable.setRecNo(2);
    QVERIFY(f.preview()->pixmap().isNull());
    QVERIFY(!f.ui().Button2->isEnabled());
}

void TestEditorWhole::badPictureFilesChangeNothing_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("says");
    QTest::newRow("not a picture") << QByteArray("just some text, no picture") << "не картинка JPEG или PNG";
    QTest::newRow("empty") << QByteArray() << "пуст";
    // A real PNG padded with zeros to 10 * 1024 * 1024 + 1 = 10485761 bytes, one over the limit.
    // It begins as a proper picture, so the size has to be the reason given.
    QByteArray big = picture({64, 64}, "PNG");
    big.append(QByteArray(10 * 1024 * 1024 + 1 - big.size(), '\0'));
    QTest::newRow("over 10 MB") << big << "больше 10 МБ";
    // The first 40 bytes still begin like a JPEG but hold no image, so looking at the start of the
    // file is not enough to accept it.
    QTest::newRow("cut jpeg") << picture({300, 200}, "JPG").left(40) << "не картинка JPEG или PNG";
    // The length is given because the data holds zero bytes, at the first of which a plain C
    // string would end.
    QTest::newRow("gif") << QByteArray("GIF89a\x01\x00\x01\x00\x00\x00\x00;", 14) << "не картинка JPEG или PNG";
}

void TestEditorWhole::badPictureFilesChangeNothing()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, says);
    Whole f(rows);
    QVERIFY(f.show());
    // Every row uses the .jpg name, so the verdict has to come from the content. The space and
    // Cyrillic letters must come through whole in the message.
    const QString path = f.base.dir() + QStringLiteral("/плохой файл.jpg");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();
    const QByteArray before = fileHash(f.base.basePath());
    QVERIFY(f.choosePicture(path));
    // Exactly one box, of the error kind, has to name both the file and the reason.
    QCOMPARE(f.boxes.count(), 1);
    QCOMPARE(f.boxes.boxes().first().kind, boxes::Kind::Error);
    const QString text = f.boxes.texts().first();
    QVERIFY2(text.contains(path) && text.contains(says), qPrintable(text));
    QCOMPARE(fileHash(f.base.basePath()), before);
    QCOMPARE(f.form->questionTable.state(), Table::State::Browsing);
}

// Calls loadFile() directly and not through the button, so the DataError reaches the test itself
// instead of ending in a message box. QFAIL is reached only if nothing was thrown.
void TestEditorWhole::unreadablePictureFileIsNamed()
{
    Whole f(rows);
    const QString path = f.base.dir() + QStringLiteral("/нет такого.png");
    const QByteArray before = fileHash(f.base.basePath());
    try {
        f.preview()->loadFile(path);
        QFAIL("a missing file was taken");
    } catch (const DataError &e) {
        QVERIFY2(e.message().contains(path) && e.message().contains(QStringLiteral("не удаётся прочитать")),
                 qPrintable(e.message()));
    }
    QCOMPARE(fileHash(f.base.basePath()), before);
}

void TestEditorWhole::removingAPictureAsksFirst()
{
    Whole f(rows);
    // Written past the form, so the refresh() that follows is needed for questionTable to pick up
    // the new value.
    QVERIFY(f.base.exec(QStringLiteral("update Questions set q_img = X'89504E47' where q_id = 1")));
    f.form->questionTable.refresh();
    QVERIFY(f.show());
    QCOMPARE(f.cell(f.questions(), 0, "q_img"), QStringLiteral("(BLOB)"));
    // Bytes that are no picture: said in the preview, and they can still be removed.
    QCOMPARE(f.preview()->text(), QStringLiteral("Не картинка"));
    QVERIFY(f.ui().Button2->isEnabled());

    // Holds for the next box only. The second click further down gets the fixture's usual answer,
    // which must agree to the removal for the checks after it to pass.
    f.boxes.answerNext(boxes::Answer::Cancel);
    f.ui().Button2->click();
    QCOMPARE(f.boxes.count(), 1);
    QCOMPARE(f.boxes.boxes().first().kind, boxes::Kind::Ask);
    QCOMPARE(f.boxes.texts().first(), QStringLiteral("Убрать картинку вопроса?"));
    // After Cancel the bytes are still there; the question comes before the change.
    QCOMPARE(f.storedType("q_img", 1).toString(), QStringLiteral("blob"));

    f.ui().Button2->click();
    QCOMPARE(f.boxes.count(), 2);
    // Removal has to leave NULL and not an empty blob, since the grid, the preview and the button
    // all go back to their state for no picture.
    QCOMPARE(f.storedType("q_img", 1).toString(), QStringLiteral("null"));
    QCOMPARE(f.cell(f.questions(), 0, "q_img"), QStringLiteral("(Blob)"));
    QCOMPARE(f.preview()->text(), QStringLiteral("Нет картинки"));
    QVERIFY(!f.ui().Button2->isEnabled());
    // The rest of the question is as it was.
    QCOMPARE(f.stored("q_answer", 1).toString(), QStringLiteral("Лев"));
    QCOMPARE(f.stored("q_en", 1).toInt(), 1);
}

// The QApplication has to exist before any widget is made. qExec() returns the number of failed
// tests, which becomes the exit code, so zero means that all passed.
int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    TestEditorWhole test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_editor_whole.moc"
