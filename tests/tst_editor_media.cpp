// "Звук или видео…" and "Убрать": the editor's sound or video of a question
// (q_media), on both engines; a base without the column keeps working, the
// controls disabled.
#include "BoxRecorder.h"
#include "EngineBase.h"
#include "FileAnswer.h"
#include "PackBase.h"

#include "base/Connection.h"
#include "ui/DbMedia.h"
#include "ui/EditorWindow.h"
#include "ui_EditorWindow.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QtEndian>

#include <memory>

namespace {
// The questions go in without a sound, because these rows must also suit a base that has no
// q_media. MediaEditor adds the column and fills it afterwards.
const QString rows = QStringLiteral(
    "INSERT INTO Themes (th_id, th_name) VALUES (3, 'Варконий');\n"
    "INSERT INTO Categories (cat_id, cat_name, theme_id) VALUES (1, 'Звери', 3);\n"
    "INSERT INTO Questions (q_id, q_text, category_id, q_cost, q_answer) VALUES (1, 'Кто рычит?', 1, 100, 'Лев');\n"
    "INSERT INTO Questions (q_id, q_text, category_id, q_cost, q_answer) VALUES (2, 'Кто мычит?', 1, 200, 'Корова');\n");

// WAV headers keep their numbers with the low byte first, whatever the machine: le32(8000) is 40
// 1F 00 00.
QByteArray le32(quint32 n)
{
    QByteArray bytes(4, '\0');
    qToLittleEndian(n, bytes.data());
    return bytes;
}

QByteArray le16(quint16 n)
{
    QByteArray bytes(2, '\0');
    qToLittleEndian(n, bytes.data());
    return bytes;
}

// A WAV file: 8 kHz, 8 bits, one channel, `samples` of a saw tooth.
QByteArray wav(int samples)
{
    QByteArray data;
    for (int i = 0; i < samples; ++i)
        data += char(i % 64 * 4);
    // The RIFF size counts what follows it: 4 bytes of "WAVE", 24 of the fmt chunk, 8 of the data
    // header and the samples, hence 36 + data.size(). The whole file is 44 bytes longer than its
    // samples, so wav(3000) makes 3044 bytes.
    return "RIFF" + le32(quint32(36 + data.size())) + "WAVEfmt " + le32(16) + le16(1) + le16(1) + le32(8000)
        + le32(8000) + le16(1) + le16(8) + "data" + le32(quint32(data.size())) + data;
}

// An MP4 file's start, its ftyp box, then `size` bytes in all.
QByteArray mp4(int size)
{
    // The box states its own length, 0x18 = 24 bytes: 4 of length, 8 of "ftypisom", 4 of version
    // and 8 of brands. Unlike in WAV, the numbers have their high byte first.
    QByteArray bytes = QByteArray::fromHex("00000018") + "ftypisom" + QByteArray::fromHex("00000200") + "isomiso2";
    // The size is that of the whole file, so mp4(100) adds 76 bytes of filler to the 24. A size
    // below 24 would still give the 24 bytes of the box.
    bytes += QByteArray(size - bytes.size(), '\x11');
    return bytes;
}

// An MP3 file: its ID3 tag, then frames' worth of bytes.
QByteArray mp3(int size)
{
    // The length 10 is given because the tag has zero bytes in it; without it the array would end
    // at the first of them.
    QByteArray bytes = QByteArray("ID3\x04\x00\x00\x00\x00\x00\x00", 10);
    bytes += QByteArray(size - bytes.size(), '\xFF');
    return bytes;
}

// Question 1's sound in the bases that have the column.
const QByteArray storedSound = wav(3000);

// The name comes from the global data that initTestCase_data sets up, so the constructor of
// MediaEditor can ask for it without each test passing it on.
QString engine()
{
    QFETCH_GLOBAL(QString, engine);
    return engine;
}

// How the base of a test has q_media: holding binary data, not there, or there by name but
// declared as TEXT.
enum class Column { Media, None, OfText };

// The editor over a base of the engine of this run: two questions, the first
// with storedSound where the column is.
struct MediaEditor
{
    // The order of these members counts. The recorder is in place before the form is made, so a
    // box shown while it opens is caught too, and the form works on the connection, which works on
    // the base.
    EngineBase base;
    BoxRecorder boxes;
    std::unique_ptr<Connection> connection;
    std::unique_ptr<EditorWindow> form;

    // Keeps a fixed order: the base with its rows, then the column, then the connection and the
    // form, so that the editor meets the table in its final shape.
    explicit MediaEditor(Column column = Column::Media) : base(engine(), rows)
    {
        if (column == Column::Media) {
            addPackColumns(base);
            // Written as a hex literal because the SQL goes through as plain text with no bound
            // values. Question 2 is left NULL, the case of a question without a sound.
            QVERIFY(base.exec(QStringLiteral("UPDATE Questions SET q_media = X'%1' WHERE q_id = 1")
                                  .arg(QString::fromLatin1(storedSound.toHex()))));
        } else if (column == Column::OfText) {
            QVERIFY(base.exec(QStringLiteral("ALTER TABLE Questions ADD COLUMN q_media TEXT")));
        }
        connection = std::make_unique<Connection>(BaseLocation(base.location()));
        form = std::make_unique<EditorWindow>(*connection);
        form->form();
    }
    ~MediaEditor()
    {
        form.reset();
        connection.reset();
    }

    Ui::EditorWindow &ui() { return form->form(); }
    DbMedia *media() { return ui().QuestionMedia; }
    QPushButton *choose() { return ui().ChooseMediaButton; }
    QPushButton *remove() { return ui().RemoveMediaButton; }
    Table &questions() { return form->questionTable; }

    // The question's q_media as hex, NULL as a null string.
    QString stored(int id)
    {
        // Asked through the base and not through the form's connection, so the answer is what has
        // been written, not what the editor holds.
        return base.scalar(QStringLiteral("select %1 from Questions where q_id = ?").arg(hexOf(base, QStringLiteral("q_media"))),
                           {id})
            .toString();
    }
    QString write(const QString &name, const QByteArray &bytes)
    {
        const QString path = base.dir() + u'/' + name;
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            return {};
        return path;
    }
    // "Звук или видео…" with `path` chosen: true when the dialog asked was the media one, under its caption.
    bool chooseFile(const QString &path)
    {
        // Has to exist before the click, since the dialog is asked for and answered within it. An
        // empty path stands for a cancelled dialog. The result tells nothing of whether the file
        // was taken; the tests look at the boxes and the base for that.
        FileAnswer answer(path);
        QTest::mouseClick(choose(), Qt::LeftButton);
        return answer.requests.size() == 1 && answer.requests.first().kind == fileDialogs::Kind::Media
            && answer.requests.first().caption == QStringLiteral("Звук или видео вопроса");
    }
};
}

class TestEditorMedia : public QObject
{
    Q_OBJECT

private slots:
    // Global data for the whole class: each test runs once per engine, and one with rows of its
    // own runs once per engine and row.
    void initTestCase_data() { engines::engineColumn(); }
    void controlsTakeFreeSpace();
    void fileIsStoredAsItsBytes_data();
    void fileIsStoredAsItsBytes();
    void refusedFilesChangeNothing_data();
    void refusedFilesChangeNothing();
    void largestFileIsTaken();
    void removingAsksThenStoresNull();
    void buttonsFollowTheRecord();
    void baseWithoutTheColumnWorksAsBefore_data();
    void baseWithoutTheColumnWorksAsBefore();
    void realDialogOffersSoundsAndVideos();
};

// Beneath "Вид вопроса", on the question's side, clear of every other control;
// reached by Tab after the picture's controls.
void TestEditorMedia::controlsTakeFreeSpace()
{
    MediaEditor f;
    f.form->show();
    QVERIFY(QTest::qWaitForWindowExposed(f.form.get()));
    QCOMPARE(f.choose()->geometry(), QRect(456, 496, 100, 25));
    QCOMPARE(f.remove()->geometry(), QRect(560, 496, 100, 25));
    QCOMPARE(f.media()->geometry(), QRect(668, 496, 133, 25));
    QCOMPARE(f.choose()->text(), QStringLiteral("Звук или видео…"));
    QCOMPARE(f.remove()->text(), QStringLiteral("Убрать"));
    QVERIFY(f.choose()->sizeHint().width() <= f.choose()->width());
    QVERIFY(f.media()->fontMetrics().horizontalAdvance(QStringLiteral("Видео WebM, 100,0 МБ")) < f.media()->contentsRect().width());
    const QList<QWidget *> added{f.choose(), f.remove(), f.media()};
    QWidget *surface = f.ui().surface;
    for (QWidget *control : added) {
        QVERIFY(surface->rect().contains(control->geometry()));
        // Direct children only, because a widget's geometry is in its parent's coordinates and
        // deeper ones could not be compared.
        for (QWidget *other : surface->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
            if (other != control)
                QVERIFY2(!other->geometry().intersects(control->geometry()),
                         qPrintable(control->objectName() + u' ' + other->objectName()));
        }
    }
    QCOMPARE(f.choose()->accessibleName(), QStringLiteral("Выбрать звук или видео"));
    QCOMPARE(f.remove()->accessibleName(), QStringLiteral("Убрать звук или видео"));
    QCOMPARE(f.media()->accessibleName(), QStringLiteral("Звук или видео вопроса"));
    QStringList order;
    QWidget *w = f.ui().DBCheckBox2;
    // The focus chain is a ring, so the count of 500 ends the walk should fewer than four widgets
    // take Tab. Widgets that Tab does not stop at are passed over.
    for (int i = 0; i < 500 && order.size() < 4; ++i, w = w->nextInFocusChain()) {
        if (w->focusPolicy() & Qt::TabFocus)
            order << w->objectName();
    }
    QCOMPARE(order, (QStringList{"DBCheckBox2", "ChooseMediaButton", "RemoveMediaButton", "ImportButton"}));
    QVERIFY(f.boxes.texts().isEmpty());
}

void TestEditorMedia::fileIsStoredAsItsBytes_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("shown");
    // Sizes in КБ round up: 5044 bytes are 4.93 КБ and show as 5, 200000 bytes are 195.3 КБ and
    // show as 196.
    QTest::newRow("wav") << wav(5000) << "звук.wav" << "Звук WAV, 5 КБ";
    QTest::newRow("mp3, its ending in capitals") << mp3(200000) << "песня.MP3" << "Звук MP3, 196 КБ";
    QTest::newRow("mp4") << mp4(3 * 1024 * 1024 / 2) << "фильм.mp4" << "Видео MP4, 1,5 МБ";
    // Found from the content, whatever the name says.
    QTest::newRow("mp4 named mp3") << mp4(2000) << "не то.mp3" << "Видео MP4, 2 КБ";
}

void TestEditorMedia::fileIsStoredAsItsBytes()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, name);
    QFETCH(QString, shown);
    MediaEditor f;
    f.questions().setRecNo(1);
    QCOMPARE(f.media()->text(), QStringLiteral("Нет звука и видео"));
    QVERIFY(f.choose()->isEnabled());
    QVERIFY(!f.remove()->isEnabled());
    // A cancelled dialog leaves the question as it was.
    QVERIFY(f.chooseFile(QString()));
    QCOMPARE(f.stored(2), QString());
    QCOMPARE(f.questions().state(), Table::State::Browsing);

    const QString path = f.write(name, bytes);
    QVERIFY(f.chooseFile(path));
    QCOMPARE(f.boxes.texts(), QStringList());
    QCOMPARE(f.stored(2), QString::fromLatin1(bytes.toHex()));
    // Choosing a file also posts it: the value is in the base and no edit is left for the user to
    // save.
    QCOMPARE(f.questions().state(), Table::State::Browsing);
    QCOMPARE(f.media()->text(), shown);
    QVERIFY(f.remove()->isEnabled());
    // The other question keeps its own.
    QCOMPARE(f.stored(1), QString::fromLatin1(storedSound.toHex()));
    f.questions().setRecNo(0);
    QCOMPARE(f.media()->text(), QStringLiteral("Звук WAV, 3 КБ"));
}

void TestEditorMedia::refusedFilesChangeNothing_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<qint64>("size");  // the file made that large (sparse); -1: not made
    QTest::addColumn<QString>("message");
    QTest::newRow("missing") << "нет такого.mp3" << QByteArray() << qint64(-1) << "Файл «%1» не найден.";
    QTest::newRow("empty") << "пустой.wav" << QByteArray() << qint64(0) << "Файл «%1» пуст: в нём нет звука или видео.";
    // The content is a proper MP4 start, so the size alone can be what refuses it: one byte past
    // the limit.
    QTest::newRow("over 100 MB") << "большой.mp4" << mp4(100) << DbMedia::maxFileBytes + 1
                                 << "Файл «%1» больше 100 МБ: такой звук или видео вопроса взять нельзя.";
    QTest::newRow("unknown content") << "текст.mp3" << QByteArray("просто текст, не звук") << qint64(0)
                                     << "Файл «%1» не звук и не видео: взять можно MP3, Ogg, Opus, WAV, FLAC, "
                                        "M4A, MP4, WebM, MKV или AVI.";
    QTest::newRow("a picture") << "картинка.ogg" << QByteArray("\x89PNG\r\n\x1a\n", 8) << qint64(0)
                               << "Файл «%1» не звук и не видео: взять можно MP3, Ogg, Opus, WAV, FLAC, "
                                  "M4A, MP4, WebM, MKV или AVI.";
}

// Refused with the file and the reason in the error box, the stored sound as it was.
void TestEditorMedia::refusedFilesChangeNothing()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(qint64, size);
    QFETCH(QString, message);
    MediaEditor f;
    QString path = f.base.dir() + u'/' + name;
    if (size >= 0) {
        QCOMPARE(f.write(name, bytes), path);
        if (size > 0)
            QVERIFY(QFile::resize(path, size));
    }
    const QString before = f.stored(1);
    // Question 1 is current from the start and must have its sound here, or the comparison after
    // the refusal would prove nothing.
    QCOMPARE(before, QString::fromLatin1(storedSound.toHex()));
    QVERIFY(f.chooseFile(path));
    QCOMPARE(f.boxes.count(), 1);
    QCOMPARE(f.boxes.boxes().first().kind, boxes::Kind::Error);
    QCOMPARE(f.boxes.texts().first(), message.arg(path));
    QCOMPARE(f.stored(1), before);
    QCOMPARE(f.questions().state(), Table::State::Browsing);
    QCOMPARE(f.media()->text(), QStringLiteral("Звук WAV, 3 КБ"));
}

// 100 MB exactly, the limit itself. On the file only: the server takes it as
// well (about 3 s to store and 1 s to read back), too long to repeat in every run.
void TestEditorMedia::largestFileIsTaken()
{
    if (engine() != QLatin1String("file"))
        QSKIP("checked on the file; the server's path is that of the smaller files");
    MediaEditor f;
    const QByteArray start = wav(100);
    const QString path = f.write(QStringLiteral("большой.wav"), start);
    // The 144 bytes of a small WAV are stretched to the limit. The sizes in its header still tell
    // of 100 samples, and the file is to be taken even so.
    QVERIFY(QFile::resize(path, DbMedia::maxFileBytes));
    f.questions().setRecNo(1);
    QVERIFY(f.chooseFile(path));
    QCOMPARE(f.boxes.texts(), QStringList());
    QCOMPARE(f.media()->text(), QStringLiteral("Звук WAV, 100,0 МБ"));
    // Measured by the base itself; stored() would bring the value back as some 200 million hex
    // digits.
    QCOMPARE(f.base.scalar(QStringLiteral("select length(q_media) from Questions where q_id = 2")).toLongLong(),
             DbMedia::maxFileBytes);
    // substr counts from 1 and takes as many bytes as the start has, 144, so one row found means
    // that the value begins as the file does.
    QCOMPARE(f.base.scalar(QStringLiteral("select count(*) from Questions where q_id = 2 and substr(q_media, 1, ?) = ?"),
                           {start.size(), start}).toInt(), 1);
}

void TestEditorMedia::removingAsksThenStoresNull()
{
    MediaEditor f;
    QVERIFY(f.remove()->isEnabled());
    // Holds for the next box alone: the second click below has no answer prepared, and the removal
    // goes through.
    f.boxes.answerNext(boxes::Answer::Cancel);
    QTest::mouseClick(f.remove(), Qt::LeftButton);
    QCOMPARE(f.boxes.count(), 1);
    QCOMPARE(f.boxes.boxes().first().kind, boxes::Kind::Ask);
    QCOMPARE(f.boxes.texts().first(), QStringLiteral("Убрать звук или видео вопроса?"));
    QCOMPARE(f.stored(1), QString::fromLatin1(storedSound.toHex()));

    QTest::mouseClick(f.remove(), Qt::LeftButton);
    QCOMPARE(f.boxes.count(), 2);
    // Read raw, since stored() compared with QString() cannot tell NULL from an empty value:
    // QString takes null and empty as equal.
    QVERIFY(f.base.scalar(QStringLiteral("select q_media from Questions where q_id = 1")).isNull());
    QCOMPARE(f.questions().state(), Table::State::Browsing);
    QCOMPARE(f.media()->text(), QStringLiteral("Нет звука и видео"));
    QVERIFY(!f.remove()->isEnabled());
    QVERIFY(f.choose()->isEnabled());
    // The question's other fields are as they were.
    QCOMPARE(f.base.scalar(QStringLiteral("select q_answer from Questions where q_id = 1")).toString(), QStringLiteral("Лев"));
}

void TestEditorMedia::buttonsFollowTheRecord()
{
    MediaEditor f;
    QCOMPARE(f.media()->text(), QStringLiteral("Звук WAV, 3 КБ"));
    QVERIFY(f.remove()->isEnabled());
    f.questions().next();
    QCOMPARE(f.media()->text(), QStringLiteral("Нет звука и видео"));
    QVERIFY(f.choose()->isEnabled());
    QVERIFY(!f.remove()->isEnabled());
    f.questions().first();
    QVERIFY(f.remove()->isEnabled());
    // Without a question nothing can be given a sound.
    f.questions().remove();
    // With one question gone the other becomes current, so the same call removes it as well. The
    // table removes without asking; the question box belongs to the button.
    f.questions().remove();
    QVERIFY(f.questions().isEmpty());
    QVERIFY(!f.choose()->isEnabled());
    QVERIFY(!f.remove()->isEnabled());
    QCOMPARE(f.media()->text(), QStringLiteral("Нет звука и видео"));
    QVERIFY(f.boxes.texts().isEmpty());
}

void TestEditorMedia::baseWithoutTheColumnWorksAsBefore_data()
{
    QTest::addColumn<int>("column");
    QTest::newRow("a base made before it") << int(Column::None);
    QTest::newRow("of text") << int(Column::OfText);
}

void TestEditorMedia::baseWithoutTheColumnWorksAsBefore()
{
    QFETCH(int, column);
    // Braces and not parentheses: MediaEditor f(Column(column)) would declare a function with a
    // parameter named column.
    MediaEditor f{Column(column)};
    QVERIFY(f.questions().isOpen());
    // Also -1 where the column is there as TEXT: the table passes over a q_media of the wrong
    // type, and the editor then treats both bases alike.
    QCOMPARE(f.questions().fieldIndex(QStringLiteral("q_media")), -1);
    QCOMPARE(f.boxes.texts(), QStringList());
    QVERIFY(!f.choose()->isEnabled());
    QVERIFY(!f.remove()->isEnabled());
    QVERIFY(!f.media()->isEnabled());
    QCOMPARE(f.media()->text(), QStringLiteral("Нет звука и видео"));
    // The picture's button and the rest of the record work as before.
    QVERIFY(f.ui().Button1->isEnabled());
    f.questions().setValue(f.questions().fieldIndex(QStringLiteral("q_cost")), 700);
    f.questions().post();
    QCOMPARE(f.base.number(QStringLiteral("select q_cost from Questions where q_id = 1")), QVariant(qint64(700)));
    f.questions().next();
    QVERIFY(!f.choose()->isEnabled());
    QVERIFY(f.boxes.texts().isEmpty());
}

// The platform's dialog, not the tests' answer: its filters, each ending in both cases.
void TestEditorMedia::realDialogOffersSoundsAndVideos()
{
    if (engine() != QLatin1String("file"))
        QSKIP("no base in it");
    QTemporaryDir dir;
    const QString sounds = QStringLiteral("*.mp3 *.ogg *.opus *.oga *.wav *.flac *.m4a");
    const QString videos = QStringLiteral("*.mp4 *.m4v *.webm *.mkv *.ogv *.avi");
    // Each ending is offered in small letters and in capitals because patterns may be matched with
    // regard to case.
    const QStringList filters{
        QStringLiteral("Звук и видео (%1 %2 %3 %4)").arg(sounds, videos, sounds.toUpper(), videos.toUpper()),
        QStringLiteral("Звук (%1 %2)").arg(sounds, sounds.toUpper()),
        QStringLiteral("Видео (%1 %2)").arg(videos, videos.toUpper()), QStringLiteral("Все файлы (*)")};
    const QString path = dir.filePath(QStringLiteral("ПЕСНЯ.MP3"));
    // The file has to be there, since an open dialog is not content with a missing one.
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    QStringList offered;
    QString caption;
    // Acts once the dialog's own loop runs.
    QTimer::singleShot(0, [&] {
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        offered = dialog->nameFilters();
        caption = dialog->windowTitle();
        dialog->selectFile(path);
        // accept() is protected in QFileDialog and public in QDialog, hence the cast; being
        // virtual, it still runs the file dialog's own version.
        static_cast<QDialog *>(dialog)->accept(); // as the dialog's own button does
    });
    // Blocks until the dialog is closed, so the locals that the timer's function captured by
    // reference are still alive when it writes to them.
    QCOMPARE(fileDialogs::openMedia(QStringLiteral("Звук или видео вопроса")), path);
    QCOMPARE(offered, filters);
    QCOMPARE(caption, QStringLiteral("Звук или видео вопроса"));
}

QTEST_MAIN(TestEditorMedia)
#include "tst_editor_media.moc"
