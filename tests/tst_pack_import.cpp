/*
 * Builds .siq packs in code, imports them into bases of each engine and compares the rows, the
 * host's report and the errors with what is expected. A round of the pack becomes a theme of the
 * base, and a theme of the pack becomes a category. PackImport works in two steps: check() reads
 * the pack and counts what would come in, leaving notes on what will change, and commit() writes.
 * The tests hold on to that split: nothing is in the base after check(), and a commit() that fails
 * leaves it as it was. musicPack(), musicFiles() and musicReport describe one pack and have to
 * change together.
 */
#include "PackBase.h"
#include "PackFiles.h"

#include "base/Connection.h"
#include "base/DataError.h"
#include "exchange/PackImport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QTest>

using packs::question;
using packs::round;
using packs::theme;

namespace {
// The six columns are the fields of the expected lines below, in this order. Sorting by ids puts
// the rows in the order in which themes, categories and questions were added.
const QString questionsRead = QStringLiteral(
    "select th_name, cat_name, q_cost, q_text, q_answer, q_en from Themes, Categories, Questions "
    "where theme_id = th_id and category_id = cat_id order by th_id, cat_id, q_id");

QStringList texts(const QList<QVariantList> &rows)
{
    QStringList lines;
    for (const QVariantList &row : rows) {
        QStringList values;
        // NULL is spelled out because toString() gives an empty string for it, and a question
        // without a text could not be told from one with an empty text.
        for (const QVariant &value : row)
            values << (value.isNull() ? QStringLiteral("NULL") : value.toString());
        lines << values.join(u'|');
    }
    return lines;
}

// A pack of every item kind the base keeps: a round of eight themes (one
// board and a second), the first with seven questions; a final round.
QByteArray musicPack()
{
    // Seven questions, one more than the six a board shows, priced 100 to 700. They are there to
    // raise the note about the board; all seven are still imported.
    QString first;
    for (int i = 1; i <= 7; ++i)
        first += question({QStringLiteral("Вопрос %1").arg(i)}, QStringLiteral("Ответ %1").arg(i), i * 100);
    // Each question here covers a different case. The first has two text items, a sound and a
    // picture in the question itself, and the stake type. The second is written as raw XML to get
    // a video without text, a picture in the answer and two right answers. The third is noRisk
    // with no files.
    QString themes = theme(QStringLiteral("Песни"),
        question({QStringLiteral("Чей голос?"), QStringLiteral("Вторая строка")}, QStringLiteral("Шаляпин"), 100,
                 {{QStringLiteral("audio"), QStringLiteral("голос.mp3")}, {QStringLiteral("image"), QStringLiteral("фото 1.jpg")}},
                 QStringLiteral("stake"))
        + question(QStringLiteral("<params><param name=\"question\"><item type=\"video\" isRef=\"True\">клип.webm</item></param>"
                                  "<param name=\"answer\"><item type=\"image\" isRef=\"True\">ответ.png</item></param></params>"
                                  "<right><answer>Клип</answer><answer>Ролик</answer></right>"),
                   200, QStringLiteral("secret"))
        + question({QStringLiteral("Без риска")}, QStringLiteral("Да"), 300, {}, QStringLiteral("noRisk")));
    themes += theme(QStringLiteral("Семь"), first);
    // Themes 3 to 8 bring the round to eight, one more than a board's seven, so the last has to go
    // to a second board.
    for (int t = 3; t <= 8; ++t)
        themes += theme(QStringLiteral("Тема %1").arg(t), question({QStringLiteral("В%1").arg(t)}, QStringLiteral("О"), 100));
    // The final is marked by the last argument of round(), and its single question costs 0. In all
    // 3 + 7 + 6 + 1 = 17 questions.
    return packs::v5(round(QStringLiteral("Первый"), themes)
                         + round(QStringLiteral("Финал"), theme(QStringLiteral("Итог"),
                                 question({QStringLiteral("Последний")}, QStringLiteral("Конец"), 0)), true),
                     QStringLiteral("Музыка"));
}

// The sound is stored under a percent-encoded name while content.xml refers to it plainly; the
// other three are stored under plain names. Both forms have to be found. The sound must stay
// first, as refusesHostilePacks_data() replaces entry 0.
QList<packs::Member> musicFiles()
{
    return {{QStringLiteral("Audio/%D0%B3%D0%BE%D0%BB%D0%BE%D1%81.mp3"), packs::mp3('v')},
            {QStringLiteral("Images/фото 1.jpg"), packs::jpeg('f')},
            {QStringLiteral("Video/клип.webm"), packs::webm('k')},
            {QStringLiteral("Images/ответ.png"), packs::png('o')}};
}

// Three themes come from two rounds because the first is split: its board, its second board and
// the final. The nine categories are the round's eight and the final's one. The number in brackets
// counts the notes that follow.
const QString musicReport = QStringLiteral(
    "Пакет «Музыка»: 2 раунда.\n"
    "Будет добавлено: 3 темы, 9 категорий, 17 вопросов, 2 картинки, 1 звук, 1 видео\n"
    "Не войдёт или изменится (2):\n"
    "— раунд «Первый», тема «Семь»: 7 вопросов, на табло войдут первые 6\n"
    "— раунд «Первый»: 8 тем, а на табло помещается 7, раунд разделён на «Музыка — Первый», «Музыка — Первый (2)»");
}

// Packs imported into a real base of either engine.
class TestPackImport : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs the functions below once for each engine row; a function with data of its own
    // runs once for each pair of engine and row.
    void initTestCase_data() { engines::engineColumn(); }

    void importsEveryKindOfItem()
    {
        QFETCH_GLOBAL(QString, engine);
        EngineBase base(engine, QString());
        // Adds the columns for kinds, media and the picture-first flag. Without them the same pack
        // gives other counts and more notes, as the next test shows.
        addPackColumns(base);
        const QString path = base.dir() + QStringLiteral("/music.siq");
        packs::write(path, musicPack(), musicFiles());
        // Locals are destroyed in reverse order, so the import and the connection go before the
        // base they work on.
        Connection connection(BaseLocation(base.location()));
        PackImport import(connection, path);
        QCOMPARE(import.check().text(), QStringLiteral("3 темы, 9 категорий, 17 вопросов, 2 картинки, 1 звук, 1 видео"));
        QCOMPARE(import.report(), musicReport);
        // check() has already counted 17 questions, yet the table is still empty: the host can
        // read the report and turn the pack down at no cost.
        QCOMPARE(base.scalar(QStringLiteral("select count(*) from Questions")).toInt(), 0);
        const PackCounts added = import.commit();
        QCOMPARE(import.addedText(added),
                 QStringLiteral("Добавлено из «%1»: 3 темы, 9 категорий, 17 вопросов, 2 картинки, 1 звук, 1 видео").arg(path));

        const QStringList rows = texts(base.rows(questionsRead));
        QCOMPARE(rows.size(), 17);
        // Two text items are joined by a line break and two right answers by " / ". The video
        // question has no text item, so its text is NULL, not an empty string.
        QCOMPARE(rows.mid(0, 4), QStringList({
            QStringLiteral("Музыка — Первый|Песни|100|Чей голос?\nВторая строка|Шаляпин|1"),
            QStringLiteral("Музыка — Первый|Песни|200|NULL|Клип / Ролик|1"),
            QStringLiteral("Музыка — Первый|Песни|300|Без риска|Да|1"),
            QStringLiteral("Музыка — Первый|Семь|100|Вопрос 1|Ответ 1|1"),
        }));
        // Rows 0 to 2 are "Песни", 3 to 9 "Семь", and 10 to 15 themes 3 to 8. Theme 7 at row 14 is
        // thus the last on the first board, and theme 8 at row 15 opens the second.
        QCOMPARE(rows.at(14), QStringLiteral("Музыка — Первый|Тема 7|100|В7|О|1"));
        QCOMPARE(rows.at(15), QStringLiteral("Музыка — Первый (2)|Тема 8|100|В8|О|1"));
        QCOMPARE(rows.at(16), QStringLiteral("Музыка — Финал|Итог|0|Последний|Конец|1"));

        // The second board keeps the ordinary kind 0, and the final alone gets 1.
        QCOMPARE(texts(base.rows(QStringLiteral("select th_name, th_kind from Themes order by th_id"))),
                 QStringList({QStringLiteral("Музыка — Первый|0"), QStringLiteral("Музыка — Первый (2)|0"),
                              QStringLiteral("Музыка — Финал|1")}));
        const QString files = QStringLiteral("select q_kind, q_img_first, %1, %2 from Questions order by q_id")
                                  .arg(hexOf(base, QStringLiteral("q_img")), hexOf(base, QStringLiteral("q_media")));
        const QList<QVariantList> media = base.rows(files);
        // Builds a line in the form texts() gives, with blobs as hex. A default QByteArray() is
        // null and stands for NULL in the column.
        auto row = [](int kind, int first, const QByteArray &picture, const QByteArray &sound) {
            return QStringLiteral("%1|%2|%3|%4")
                .arg(QString::number(kind), QString::number(first),
                     picture.isNull() ? QStringLiteral("NULL") : QString::fromLatin1(picture.toHex()),
                     sound.isNull() ? QStringLiteral("NULL") : QString::fromLatin1(sound.toHex()));
        };
        // The kinds in order are stake 1, secret 2, noRisk 3 and none 0. The picture-first flag is
        // 1 for the picture given with the question and 0 for the one given with the answer.
        QCOMPARE(texts(media.mid(0, 4)), QStringList({row(1, 1, packs::jpeg('f'), packs::mp3('v')),
                                                     row(2, 0, packs::png('o'), packs::webm('k')),
                                                     row(3, 0, QByteArray(), QByteArray()),
                                                     row(0, 0, QByteArray(), QByteArray())}));
    }

    // A base made before the kinds, the media and the picture-first flag:
    // everything else comes in, and the report says what cannot.
    void importsIntoABaseWithoutTheOptionalColumns()
    {
        QFETCH_GLOBAL(QString, engine);
        // addPackColumns() is left out on purpose: these are the tables without the optional
        // columns.
        EngineBase base(engine, QString());
        const QString path = base.dir() + QStringLiteral("/music.siq");
        packs::write(path, musicPack(), musicFiles());
        Connection connection(BaseLocation(base.location()));
        PackImport import(connection, path);
        // The sound and the video are missing from the counts, which tell what will be written,
        // not what the pack holds.
        QCOMPARE(import.check().text(), QStringLiteral("3 темы, 9 категорий, 17 вопросов, 2 картинки"));
        // mid(2) passes over the two notes already covered by musicReport. The numbers here count
        // questions: three have a type of their own, one shows its picture first, and two carry a
        // sound or a video.
        QCOMPARE(import.notes().mid(2), QStringList({
            QStringLiteral("раунд «Финал»: в базе нет столбца th_kind, финал станет обычной темой"),
            QStringLiteral("в базе нет столбца q_kind: 3 вопроса другого вида станут обычными"),
            QStringLiteral("в базе нет столбца q_img_first: картинки 1 вопроса будут показаны только с ответом"),
            QStringLiteral("в базе нет столбца q_media: звук и видео 2 вопросов не войдут"),
        }));
        import.commit();
        QCOMPARE(base.scalar(QStringLiteral("select count(*) from Questions")).toInt(), 17);
        // The first question's picture is stored even though the base cannot say that it should be
        // shown first.
        QCOMPARE(base.scalar(QStringLiteral("select %1 from Questions order by q_id").arg(hexOf(base, QStringLiteral("q_img")))).toString(),
                 QString::fromLatin1(packs::jpeg('f').toHex()));
    }

    // A theme the base has receives the round's categories, and a category
    // it has the questions: names match as the CSV import matches them.
    void addsToThemesTheBaseHas()
    {
        QFETCH_GLOBAL(QString, engine);
        // The stored names differ from the pack's in letter case, and the theme's also in the
        // spaces around it, so an exact comparison would add both a second time.
        EngineBase base(engine, QStringLiteral("INSERT INTO Themes VALUES (1, ' кино ');\n"
                                               "INSERT INTO Categories VALUES (1, 'КЛАССИКА', 1);\n"));
        const QString path = base.dir() + QStringLiteral("/film.siq");
        // The pack has a single round, so the theme takes the pack's title, "Кино", and the
        // round's name "Р" appears nowhere in the base.
        packs::write(path, packs::v5(round(QStringLiteral("Р"), theme(QStringLiteral("Классика"),
                                                     question({QStringLiteral("Кто?")}, QStringLiteral("Он"), 100))
                                                     + theme(QStringLiteral("Новое"), question({QStringLiteral("Где?")}, QStringLiteral("Там"), 200))),
                                               QStringLiteral("Кино")));
        Connection connection(BaseLocation(base.location()));
        PackImport import(connection, path);
        QCOMPARE(import.check().text(), QStringLiteral("0 тем, 1 категория, 2 вопроса"));
        import.commit();
        // The names stay as the base had them, spaces and capitals included; the pack adds to them
        // and does not rename them.
        QCOMPARE(texts(base.rows(questionsRead)), QStringList({QStringLiteral(" кино |КЛАССИКА|100|Кто?|Он|1"),
                                                               QStringLiteral(" кино |Новое|200|Где?|Там|1")}));
    }

    // Names longer than the base holds are cut, the number of a second board kept whole.
    void cutsNamesToTheFieldsSize()
    {
        QFETCH_GLOBAL(QString, engine);
        EngineBase base(engine, QString());
        // Sixty letters against a limit of 50. The same name serves the round and its first theme,
        // so both a theme name and a category name get cut.
        const QString longName = QString(60, u'я');
        QString themes;
        for (int t = 1; t <= 8; ++t)
            themes += theme(t == 1 ? longName : QStringLiteral("Т%1").arg(t), question({QStringLiteral("В")}, QString(300, u'о'), 100));
        const QString path = base.dir() + QStringLiteral("/long.siq");
        // With no title for the pack, the round's name alone becomes the theme's name.
        packs::write(path, packs::v5(round(longName, themes), QString()));
        Connection connection(BaseLocation(base.location()));
        PackImport import(connection, path);
        import.check();
        const QStringList notes = import.notes();
        for (const QString &note : {
                 // On the second board the ending " (2)" takes 4 of the 50 characters, which
                 // leaves 46 for the name. Cutting after adding the ending would lose the number
                 // and give both boards the same name.
                 QStringLiteral("раунд «%1»: название темы «%1» обрезано до 50 символов").arg(longName),
                 QStringLiteral("раунд «%1»: название темы «%1» обрезано до 46 символов").arg(longName),
                 QStringLiteral("раунд «%1», тема «%1»: название «%1» обрезано до 50 символов").arg(longName),
                 QStringLiteral("раунд «%1», тема «%1», вопрос 1: ответ «%2» обрезан до 255 символов")
                     .arg(longName, QString(300, u'о'))})
            QVERIFY2(notes.contains(note), qPrintable(note));
        // Eight answers, three names, the split.
        QCOMPARE(notes.size(), 12);
        import.commit();
        // Both results are 50 characters long: 50 letters, and 46 letters with the 4 of " (2)".
        QCOMPARE(base.rows(QStringLiteral("select th_name from Themes order by th_id")),
                 QList<QVariantList>({{QString(50, u'я')}, {QString(46, u'я') + QStringLiteral(" (2)")}}));
        QCOMPARE(base.scalar(QStringLiteral("select q_answer from Questions order by q_id")).toString(), QString(255, u'о'));
    }

    // A pack refused half-way through the writes leaves the base as it was.
    void leavesTheBaseUnchangedOnFailure()
    {
        QFETCH_GLOBAL(QString, engine);
        EngineBase base(engine, QStringLiteral("INSERT INTO Themes VALUES (1, 'Старое');\n"));
        // The theme already in the base and the optional columns matter here: the first gives a
        // failed import something to spoil, and the second makes the import take the video at all.
        addPackColumns(base);
        const QString good = base.dir() + QStringLiteral("/good.siq");
        packs::write(good, musicPack(), musicFiles());
        // The video says it is shorter than it is: found only when read, by commit().
        const QString bad = base.dir() + QStringLiteral("/bad.siq");
        QFile file(bad);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Only the size declared for the video changes, to 100 bytes; the rest of the pack stays
        // good, so the import gets as far as reading that file.
        file.write(packs::withUnpackedSize(fileContents(good), "Video/клип.webm", 100));
        file.close();
        const QByteArray before = base.contents();
        Connection connection(BaseLocation(base.location()));
        PackImport import(connection, bad);
        // check() must succeed here. If it refused the pack, the test would no longer show that
        // commit() undoes its work.
        QCOMPARE(import.check().questions(), 17);
        QVERIFY(errorOf([&] { import.commit(); }).contains(QStringLiteral("файл «Video/клип.webm» повреждён")));
        QCOMPARE(base.contents(), before);
        QCOMPARE(base.scalar(QStringLiteral("select count(*) from Themes")).toInt(), 1);
    }

    // Hostile packs through the whole import: refused with their reason, the
    // base as it was, and no file made anywhere.
    void refusesHostilePacks_data()
    {
        QTest::addColumn<QByteArray>("xml");
        QTest::addColumn<QList<packs::Member>>("members");
        QTest::addColumn<QString>("reason");
        const QByteArray fine = musicPack();
        QList<packs::Member> files = musicFiles();
        // The extra file is not mentioned in content.xml, so the pack is refused for the name
        // alone, used or not.
        QTest::newRow("climbing") << fine << (files + QList<packs::Member>{{QStringLiteral("../../outside.txt"), "x"}})
                                  << QStringLiteral("имя файла «../../outside.txt» указывает за пределы пакета");
        QTest::newRow("absolute") << fine << (files + QList<packs::Member>{{QStringLiteral("/tmp/outside.txt"), "x"}})
                                  << QStringLiteral("имя файла «/tmp/outside.txt» указывает за пределы пакета");
        // Eight megabytes of one repeated byte shrink far beyond 100 to 1 under Deflate. The list
        // is changed only now, after the two rows above have taken their copies of it.
        files[0].bytes = QByteArray(8 * 1024 * 1024, 'z');
        files[0].packing = ZipWriter::Packing::Deflate;
        QTest::newRow("a bomb") << fine << files
                                << QStringLiteral("файл «Audio/%D0%B3%D0%BE%D0%BB%D0%BE%D1%81.mp3» в нём сжат больше чем в 100 раз");
        QTest::newRow("entities") << QByteArray("<?xml version=\"1.0\"?>\n<!DOCTYPE p [<!ENTITY a \"aaaa\">]>\n<package/>")
                                  << QList<packs::Member>() << QStringLiteral("строка 2: объявление DTD не допускается");
        // Half of a good document; the reason is the wording of Qt's own XML reader, so it depends
        // on Qt and not on the import.
        QTest::newRow("malformed") << fine.left(fine.size() / 2) << musicFiles() << QStringLiteral("Premature end of document");
    }
    void refusesHostilePacks()
    {
        QFETCH_GLOBAL(QString, engine);
        QFETCH(QByteArray, xml);
        QFETCH(QList<packs::Member>, members);
        QFETCH(QString, reason);
        EngineBase base(engine, QStringLiteral("INSERT INTO Themes VALUES (1, 'Старое');\n"));
        addPackColumns(base);
        QTemporaryDir dir;
        // The pack lies one folder down, so that the listings below cover both its own folder and
        // the one above it.
        const QString path = dir.filePath(QStringLiteral("in/hostile.siq"));
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("in")));
        packs::write(path, xml, members);
        const QByteArray before = base.contents();
        Connection connection(BaseLocation(base.location()));
        PackImport import(connection, path);
        // commit() is called without check() before it, so it has to refuse by itself. The
        // constructor stands outside errorOf: an error thrown there would fail the test.
        const QString error = errorOf([&] { import.commit(); });
        QVERIFY2(error.contains(reason), qPrintable(error));
        QCOMPARE(base.contents(), before);
        // Hidden entries are listed too, so a temporary file whose name begins with a dot would be
        // noticed.
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList{QStringLiteral("in")});
        QCOMPARE(QDir(dir.filePath(QStringLiteral("in"))).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                 QStringList{QStringLiteral("hostile.siq")});
        // Holds only if no such file was on the machine before the run, as the path is a fixed one
        // outside the test's folder.
        QVERIFY(!QFile::exists(QStringLiteral("/tmp/outside.txt")));
    }

    // Files within the limit one by one, beyond it together: refused before
    // anything is written (here a limit of 1 MB against 21 pictures of 60 KB).
    void refusesFilesBeyondTheLimitTogether()
    {
        QFETCH_GLOBAL(QString, engine);
        EngineBase base(engine, QString());
        QString questions;
        QList<packs::Member> files;
        for (int i = 0; i < 21; ++i) {
            // Every question refers to a picture of its own, so all 21 files count toward the
            // total.
            questions += question({QStringLiteral("В")}, QStringLiteral("О"), 100,
                                  {{QStringLiteral("image"), QStringLiteral("%1.jpg").arg(i)}});
            files.append({QStringLiteral("Images/%1.jpg").arg(i), packs::jpeg(char(i)).repeated(300)});
        }
        const QString path = base.dir() + QStringLiteral("/heavy.siq");
        packs::write(path, packs::v5(round(QStringLiteral("Р"), theme(QStringLiteral("Т"), questions))), files);
        const QByteArray before = base.contents();
        Connection connection(BaseLocation(base.location()));
        // The third argument is the limit in bytes for the files together; 21 times 60 KB is about
        // 1260 KB against 1024 KB.
        PackImport import(connection, path, 1024 * 1024);
        QCOMPARE(errorOf([&] { import.commit(); }),
                 QStringLiteral("Пакет «%1» не принят: его картинки, звуки и видео вместе больше 1 МБ").arg(path));
        QCOMPARE(base.contents(), before);
        // The same pack within the limit the program has.
        PackImport whole(connection, path);
        // The control: with the default limit the same file passes check() with all its pictures,
        // so the refusal above came from the limit and not from a fault in the pack.
        QCOMPARE(whole.check().pictures, 21);
    }

    void refusesAPackWithoutQuestions()
    {
        QFETCH_GLOBAL(QString, engine);
        EngineBase base(engine, QString());
        const QString path = base.dir() + QStringLiteral("/empty.siq");
        // The round and the theme are there but the theme is empty, so the pack is well formed and
        // still has nothing to import.
        packs::write(path, packs::v5(round(QStringLiteral("Р"), theme(QStringLiteral("Т"), QString()))));
        Connection connection(BaseLocation(base.location()));
        PackImport import(connection, path);
        QCOMPARE(errorOf([&] { import.check(); }), QStringLiteral("В пакете «%1» нет ни одного вопроса").arg(path));
    }

    // Ten thousand questions come in whole, within a few seconds.
    void importsALargePack()
    {
        QFETCH_GLOBAL(QString, engine);
        EngineBase base(engine, QString());
        QString rounds;
        // Ten rounds of 100 themes with 10 questions each. At seven categories to a board, 100
        // need 15 boards (14 hold 98), so the ten rounds give 150 themes in the base.
        for (int r = 0; r < 10; ++r) {
            QString themes;
            for (int t = 0; t < 100; ++t) {
                QString questions;
                for (int q = 0; q < 10; ++q)
                    questions += question({QStringLiteral("Вопрос %1-%2-%3").arg(r).arg(t).arg(q)}, QStringLiteral("Ответ"), q * 100);
                themes += theme(QStringLiteral("Тема %1").arg(t), questions);
            }
            rounds += round(QStringLiteral("Раунд %1").arg(r), themes);
        }
        const QString path = base.dir() + QStringLiteral("/large.siq");
        packs::write(path, packs::v5(rounds, QStringLiteral("Большой")));
        Connection connection(BaseLocation(base.location()));
        QElapsedTimer timer;
        // Started after the pack is written, so it measures the import and not the making of the
        // test's data.
        timer.start();
        PackImport import(connection, path);
        QCOMPARE(import.check().text(), QStringLiteral("150 тем, 1000 категорий, 10000 вопросов"));
        import.commit();
        // The limit of 30 seconds is loose, to hold on slow machines; the time actually taken goes
        // to the log.
        QVERIFY2(timer.elapsed() < 30000, qPrintable(QString::number(timer.elapsed())));
        qInfo("10000 questions imported in %lld ms", timer.elapsed());
        QCOMPARE(base.scalar(QStringLiteral("select count(*) from Questions")).toInt(), 10000);
    }
};

// Runs on a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(TestPackImport)
#include "tst_pack_import.moc"
