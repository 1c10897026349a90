/*
 * Exports question bases to .siq packs and checks the result from two sides: content.xml against
 * the format's schema through xmllint, and the rows themselves by importing the pack into a
 * second, empty base. A theme of the base goes out as a round of the pack, and its categories as
 * that round's themes. The helpers supply the rows, the query that reads them back and the schema
 * check; a test builds a base, exports it through PackExport and compares. Tests run once for each
 * engine listed by engines::engineColumn(), and none runs when the schema is absent. Each test
 * makes its own base and pack, so none depends on another.
 */
#include "PackBase.h"
#include "PackFiles.h"
#include "ProgramRun.h"

#include "base/Connection.h"
#include "base/DataError.h"
#include "exchange/PackExport.h"
#include "exchange/PackImport.h"
#include "exchange/PackReader.h"
#include "exchange/ZipReader.h"

#include <QDir>
#include <QFile>
#include <QTest>

namespace {
// Two hex digits per byte and no quotes among them, so any content can be pasted into an SQL text:
// the bytes FF D8 become X'ffd8', and an empty array becomes X''.
QString blob(const QByteArray &bytes)
{
    return QStringLiteral("X'%1'").arg(QString::fromLatin1(bytes.toHex()));
}

// Every kind of question the base holds: kinds, pictures shown first or with
// the answer, sounds and videos, texts XML must escape, no text, no answer.
QString richRows()
{
    // The INSERTs name th_kind, q_img_first, q_kind and q_media, so addPackColumns() has to run on
    // the base first. Category 3 belongs to theme 1 although category 2 belongs to theme 2, so
    // reading by theme gives questions 1, 2, 3, 5, 6 and then 4. Question 3 has NULL for its text
    // while question 6 has an empty string.
    return QStringLiteral(
               "INSERT INTO Themes (th_id, th_name, th_kind) VALUES (1, 'История & <право>', 0);\n"
               "INSERT INTO Themes (th_id, th_name, th_kind) VALUES (2, 'Финал', 1);\n"
               "INSERT INTO Categories VALUES (1, 'Цари \"и\" псари', 1);\n"
               "INSERT INTO Categories VALUES (2, 'Итог', 2);\n"
               "INSERT INTO Categories VALUES (3, 'Звуки', 1);\n"
               "INSERT INTO Questions (q_id, q_text, category_id, q_img, q_cost, q_answer, q_en, q_img_first, q_kind, q_media)"
               " VALUES (1, '  Кто это?\nВторая строка <b>&amp;</b>', 1, %1, 100, 'Пётр / Пётр I', 1, 1, 1, NULL);\n"
               "INSERT INTO Questions (q_id, q_text, category_id, q_img, q_cost, q_answer, q_en, q_img_first, q_kind, q_media)"
               " VALUES (2, 'Что на картинке?', 1, %2, 200, 'Ничего', 0, 0, 2, NULL);\n"
               "INSERT INTO Questions (q_id, q_text, category_id, q_img, q_cost, q_answer, q_en, q_img_first, q_kind, q_media)"
               " VALUES (3, NULL, 1, NULL, 300, NULL, 1, 0, 3, %3);\n"
               "INSERT INTO Questions (q_id, q_text, category_id, q_img, q_cost, q_answer, q_en, q_img_first, q_kind, q_media)"
               " VALUES (4, 'Последний', 2, NULL, 0, '', 1, 0, 0, NULL);\n"
               "INSERT INTO Questions (q_id, q_text, category_id, q_img, q_cost, q_answer, q_en, q_img_first, q_kind, q_media)"
               " VALUES (5, 'Клип', 3, %4, 500, 'Да', 1, 1, 0, %5);\n"
               "INSERT INTO Questions (q_id, q_text, category_id, q_img, q_cost, q_answer, q_en, q_img_first, q_kind, q_media)"
               " VALUES (6, '', 3, NULL, 600, 'Ещё', 1, 0, 0, %6);\n")
        .arg(blob(packs::jpeg('a')), blob(packs::png('b')), blob(packs::mp3('c')), blob(packs::jpeg('d')),
             blob(packs::mp4('e')), blob(packs::webm('f')));
}

// Leaves the ids out of the selected columns and uses them just to join and to sort, so a base
// that numbered its rows afresh can still compare equal. The inner joins drop themes and
// categories without questions. q_en is not selected either, so question 2's 0 there plays no part
// in the comparison.
QString everything(const EngineBase &base)
{
    return QStringLiteral("select th_name, th_kind, cat_name, q_cost, q_text, q_answer, q_kind, q_img_first, %1, %2"
                          " from Themes, Categories, Questions where theme_id = th_id and category_id = cat_id"
                          " order by th_id, cat_id, q_id")
        .arg(hexOf(base, QStringLiteral("q_img")), hexOf(base, QStringLiteral("q_media")));
}

// content.xml of the pack at `path` checked against the format's published
// schema by xmllint: empty when valid, else what xmllint said.
QString schemaErrors(const QString &path, const QString &dir)
{
    // The member is unpacked into `dir` because xmllint is given a file name; `dir` must therefore
    // exist and be writable, and a content.xml already there is overwritten.
    const ZipReader zip(path);
    const QString content = dir + QStringLiteral("/content.xml");
    QFile file(content);
    if (!file.open(QIODevice::WriteOnly) || file.write(zip.read(zip.find(QStringLiteral("content.xml")))) < 0)
        return QStringLiteral("cannot write ") + content;
    // Closing flushes QFile's buffer; without it xmllint could read a file that is cut short.
    file.close();
    // --noout keeps xmllint from echoing the document, so its output holds messages alone.
    // TARVELLA_PACK_SCHEMA must expand to a string literal, as QStringLiteral puts a prefix on it.
    const ProgramRun run = runProgram(QStringLiteral("xmllint"), dir,
                                      {QStringLiteral("--noout"), QStringLiteral("--schema"),
                                       QStringLiteral(TARVELLA_PACK_SCHEMA), content});
    if (run.status == 0)
        return {};
    // A negative status is reported as an error of its own, so a machine without xmllint fails the
    // tests instead of passing packs as valid.
    return run.status < 0 ? QStringLiteral("xmllint did not run") : QStringLiteral("%1 %2").arg(run.err, run.out);
}
}

// Packs written from a base of either engine, read back the same.
class TestPackExport : public QObject
{
    Q_OBJECT

private slots:
    // Global data: Qt Test repeats the test functions for each row here, and they read the row's
    // engine with QFETCH_GLOBAL.
    void initTestCase_data() { engines::engineColumn(); }

    void initTestCase()
    {
        // A skip in initTestCase() skips the whole class, including the checks that would not need
        // the schema.
        if (!QFile::exists(QStringLiteral(TARVELLA_PACK_SCHEMA)))
            QSKIP("the format's schema is not beside the project");
    }

    // The check itself: a pack another program could have written wrongly fails it.
    void schemaCheckFindsAnInvalidPack()
    {
        // The pack is written by hand and no base is opened, so one engine's run is enough.
        QFETCH_GLOBAL(QString, engine);
        if (engine != QLatin1String("file"))
            QSKIP("no base involved");
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("bad.siq"));
        // The question has no price attribute, which the schema demands. Looking for "price" in
        // the answer also tells a real verdict from "xmllint did not run".
        packs::write(path, packs::v5(packs::round(QStringLiteral("Р"), packs::theme(QStringLiteral("Т"),
                                                  QStringLiteral("<question><right/></question>")))));
        QVERIFY(schemaErrors(path, dir.path()).contains(QStringLiteral("price")));
    }

    // Exported and imported again into an empty base: the same rows, byte for byte.
    void roundTripGivesBackEverything()
    {
        QFETCH_GLOBAL(QString, engine);
        EngineBase source(engine, QString());
        addPackColumns(source);
        QVERIFY(source.exec(richRows()));
        // Carriage returns and tabs come back too.
        QVERIFY(source.exec(source.pick(
            QStringLiteral("UPDATE Questions SET q_text = 'Строка' || char(13) || char(10) || char(9) || 'вторая' WHERE q_id = 2"),
            QStringLiteral("UPDATE Questions SET q_text = 'Строка' || chr(13) || chr(10) || chr(9) || 'вторая' WHERE q_id = 2"))));
        // Question 2's text was replaced after the rows went in; the two spellings of that
        // statement differ in char() and chr(), as the name of the function depends on the engine.
        const QString path = source.dir() + QStringLiteral("/all.siq");
        {
            // The block ends the export's connection before the source is read again for the
            // comparison.
            Connection connection(BaseLocation(source.location()));
            QCOMPARE(PackExport(connection).allThemes(path).text(),
                     QStringLiteral("2 темы, 3 категории, 6 вопросов, 3 картинки, 1 звук, 2 видео"));
        }
        // Compared with an empty string rather than tested for emptiness, so a failure prints what
        // xmllint said.
        QCOMPARE(schemaErrors(path, source.dir()), QString());
        const ZipReader zip(path);
        // Files are numbered in one run across the three folders, not by question id. Question 4
        // has no file, so question 5's picture is 4.jpg and its video 5.mp4; the WebM clip of
        // question 6 goes out as 6.mkv.
        for (const char *name : {"Images/1.jpg", "Images/2.png", "Audio/3.mp3", "Images/4.jpg", "Video/5.mp4", "Video/6.mkv"})
            QVERIFY2(zip.find(QString::fromLatin1(name)) >= 0, name);

        EngineBase target(engine, QString());
        addPackColumns(target);
        Connection connection(BaseLocation(target.location()));
        PackImport import(connection, path);
        QCOMPARE(import.check().text(), QStringLiteral("2 темы, 3 категории, 6 вопросов, 3 картинки, 1 звук, 2 видео"));
        // No notes means that the import cut, dropped or changed nothing it reports, so the rows
        // can be expected to be identical.
        QCOMPARE(import.notes(), QStringList());
        import.commit();
        const QList<QVariantList> expected = source.rows(everything(source));
        // Guards the next comparison: two empty results would be equal as well. Question 2 is its
        // hardest row, since an XML parser turns a literal CR LF into a single LF, and a carriage
        // return survives only as a character reference.
        QCOMPARE(expected.size(), 6);
        QCOMPARE(target.rows(everything(target)), expected);
    }

    // One theme: the pack is named after it, and comes back as it.
    void oneThemeComesBackAsItself()
    {
        QFETCH_GLOBAL(QString, engine);
        EngineBase source(engine, QString());
        addPackColumns(source);
        QVERIFY(source.exec(richRows()));
        const QString path = source.dir() + QStringLiteral("/one.siq");
        {
            Connection connection(BaseLocation(source.location()));
            // Theme 2 holds category 2 with question 4 alone, which has no picture or sound, hence
            // a summary without files.
            QCOMPARE(PackExport(connection).theme(2, path).text(), QStringLiteral("1 тема, 1 категория, 1 вопрос"));
        }
        QCOMPARE(schemaErrors(path, source.dir()), QString());
        EngineBase target(engine, QString());
        addPackColumns(target);
        Connection connection(BaseLocation(target.location()));
        PackImport import(connection, path);
        import.check();
        QVERIFY(import.report().startsWith(QStringLiteral("Пакет «Финал»: 1 раунд.\n")));
        import.commit();
        // The source still holds both themes, so its query is narrowed to theme 2 by slipping a
        // condition in before "order by". The target needs no such condition: the pack brought it
        // one theme.
        QCOMPARE(target.rows(everything(target)), source.rows(everything(source) .replace(QStringLiteral("order by"), QStringLiteral("and th_id = 2 order by"))));
    }

    // A base made before the optional columns exports what it has, valid all the same.
    void exportsABaseWithoutTheOptionalColumns()
    {
        QFETCH_GLOBAL(QString, engine);
        // addPackColumns() is not called, and the INSERTs list no columns: they count on two
        // columns in Themes and seven in Questions. Question 1 has a picture and no cost, question
        // 2 a cost of 7 and no answer.
        EngineBase base(engine, QStringLiteral("INSERT INTO Themes VALUES (1, 'Тема');\n"
                                               "INSERT INTO Categories VALUES (1, 'Кат', 1);\n"
                                               "INSERT INTO Questions VALUES (1, 'Кто?', 1, %1, NULL, 'Я', 1);\n"
                                               "INSERT INTO Questions VALUES (2, 'Где?', 1, NULL, 7, NULL, 1);\n")
                                    .arg(blob(packs::png('p'))));
        const QString path = base.dir() + QStringLiteral("/old.siq");
        Connection connection(BaseLocation(base.location()));
        QCOMPARE(PackExport(connection).allThemes(path).text(), QStringLiteral("1 тема, 1 категория, 2 вопроса, 1 картинка"));
        QCOMPARE(schemaErrors(path, base.dir()), QString());
        // No cost: the price 0.
        const ZipReader zip(path);
        const QByteArray xml = zip.read(zip.find(QStringLiteral("content.xml")));
        // Exactly one: question 1, whose cost is NULL. Question 2 keeps its 7.
        QCOMPARE(xml.count("<question price=\"0\">"), 1);
        // With no q_img_first column to say otherwise, question 1's picture belongs to the answer,
        // so it must stand in the answer's content.
        QVERIFY(xml.contains("<param name=\"answer\" type=\"content\">"));
    }

    // What XML cannot hold at all is left out; the pack stays valid.
    void leavesOutWhatXmlCannotHold()
    {
        QFETCH_GLOBAL(QString, engine);
        EngineBase base(engine, QStringLiteral("INSERT INTO Themes VALUES (1, 'Тема');\n"
                                               "INSERT INTO Categories VALUES (1, 'Кат', 1);\n"
                                               "INSERT INTO Questions VALUES (1, 'Кто?', 1, NULL, 1, 'Я', 1);\n"));
        // Characters 1, 8 and 27 are outside what XML 1.0 allows, even as character references, so
        // escaping cannot save them. No WHERE is needed: the base has one question.
        QVERIFY(base.exec(base.pick(
            QStringLiteral("UPDATE Questions SET q_text = 'Кто' || char(1) || char(27) || '?', q_answer = 'Я' || char(8)"),
            QStringLiteral("UPDATE Questions SET q_text = 'Кто' || chr(1) || chr(27) || '?', q_answer = 'Я' || chr(8)"))));
        const QString path = base.dir() + QStringLiteral("/controls.siq");
        Connection connection(BaseLocation(base.location()));
        PackExport(connection).allThemes(path);
        QCOMPARE(schemaErrors(path, base.dir()), QString());
        const ZipReader zip(path);
        // Read with packReader rather than imported, to see the texts as the pack holds them. What
        // stood around the removed characters closes up: "Кто", 1, 27, "?" gives "Кто?".
        const Pack pack = packReader::read(zip);
        QCOMPARE(pack.rounds[0].themes[0].questions[0].texts, QStringList{QStringLiteral("Кто?")});
        QCOMPARE(pack.rounds[0].themes[0].questions[0].answers, QStringList{QStringLiteral("Я")});
    }

    // Two failures at different points: theme 42 is missing from the base, then the folder to
    // write to is missing from the disk.
    void missingThemeOrFolderWritesNothing()
    {
        QFETCH_GLOBAL(QString, engine);
        EngineBase base(engine, QStringLiteral("INSERT INTO Themes VALUES (1, 'Тема');\n"));
        Connection connection(BaseLocation(base.location()));
        const QString path = base.dir() + QStringLiteral("/none.siq");
        QCOMPARE(errorOf([&] { PackExport(connection).theme(42, path); }), QStringLiteral("Темы с номером 42 в базе нет"));
        QVERIFY(!QFile::exists(path));
        const QString nowhere = base.dir() + QStringLiteral("/no/such/all.siq");
        QCOMPARE(errorOf([&] { PackExport(connection).allThemes(nowhere); }),
                 QStringLiteral("Не удалось записать файл «%1»: нет такого файла или папки").arg(nowhere));
        // filter() keeps names that contain ".siq" anywhere, so a half-written file with something
        // added to its name would show up too.
        QCOMPARE(QDir(base.dir()).entryList(QDir::Files | QDir::NoDotAndDotDot).filter(QStringLiteral(".siq")), QStringList());
    }
};

// The guiless main creates a QCoreApplication, so the tests run without a display. The .moc is
// included below because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestPackExport)
#include "tst_pack_export.moc"
