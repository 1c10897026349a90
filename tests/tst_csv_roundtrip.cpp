/*
 * Takes questions from a base to a CSV file with QuestionExport and back with QuestionImport, and
 * compares the rows at both ends. The same import is fed files in several encodings, names at the
 * limit of length, and the export is sent to a full device. TestBase supplies the base and a look
 * at its rows apart from the Connection under test; a base is created before the Connection that
 * works on it is opened.
 */
#include "CsvFiles.h"

#include "base/Connection.h"
#include "base/DataError.h"
#include "base/QuestionExport.h"
#include "base/QuestionImport.h"

#include <QFile>
#include <QTest>

#include <sys/stat.h>

namespace {
// One theme of one category of one question, its texts bound.
void addQuestion(TestBase &base, const QString &theme, const QString &category, const QVariant &cost,
                 const QString &text, const QString &answer)
{
    // The order matters: last_insert_rowid() in the second statement is the id of the theme just
    // added, and in the third that of the category. Another insert between them would tie the
    // question to the wrong parent.
    for (const auto &[sql, values] : std::initializer_list<std::pair<const char *, QVariantList>>{
             {"insert into Themes (th_name) values (?)", {theme}},
             {"insert into Categories (cat_name, theme_id) values (?, last_insert_rowid())", {category}},
             {"insert into Questions (q_text, category_id, q_cost, q_answer, q_en) values (?, last_insert_rowid(), ?, ?, 1)",
              {text, cost, answer}}}) {
        // write() gives the number of rows written. A failure ends the program, since a test could
        // not go on with half a question.
        if (base.write(QString::fromLatin1(sql), values) != 1)
            qFatal("%s: not written", sql);
    }
}
}

// Questions out to a CSV file and back into a base: every text as it was, in
// every encoding a spreadsheet program saves.
class TestCsvRoundTrip : public QObject
{
    Q_OBJECT

private slots:
    // Texts a spreadsheet would take for formulas are written guarded, and
    // the import gives back every one byte for byte; a negative cost stays a
    // number.
    void guardedTextsComeBack_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("written");
        // A guard is one apostrophe in front, and the field is then quoted. Text that already
        // looks guarded gets one more: '=1 is written as ''=1, and the import takes off a single
        // apostrophe to give '=1 back. An apostrophe before an ordinary word needs no guard and is
        // written as it is.
        const std::initializer_list<std::pair<const char *, const char *>> texts{
            {"=2+2", "\"'=2+2\""},
            {"=СУММ(A1:A2)", "\"'=СУММ(A1:A2)\""},
            {"+7 999", "\"'+7 999\""},
            {"-5", "\"'-5\""},
            {"@SUM(A1)", "\"'@SUM(A1)\""},
            {"\tс табуляцией", "\"'\tс табуляцией\""},
            {"\rс возвратом", "\"'\rс возвратом\""},
            {"'=1", "\"''=1\""},
            {"''+x", "\"'''+x\""},
            {"'просто апостроф", "'просто апостроф"},
            {"=\"в кавычках\",", "\"'=\"\"в кавычках\"\",\""},
        };
        for (const auto &[text, written] : texts)
            QTest::newRow(text) << QString::fromUtf8(text) << QByteArray(written);
    }

    void guardedTextsComeBack()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, written);
        TestBase source;
        source.create(TestBase::schema());
        // Names are trimmed on import: those with blanks at an end are texts only.
        const bool name = text.trimmed() == text;
        // A text that trimming would change goes only into the question and the answer, with plain
        // letters as names.
        addQuestion(source, name ? text : QStringLiteral("Т"), name ? text : QStringLiteral("К"), -5, text, text);
        const QList<QVariantList> expected = source.rows(boardOrder);
        const QString path = source.dir() + QStringLiteral("/out.csv");
        {
            // This connection ends with the block. The import below uses a new one, opened after
            // the target base is created.
            Connection connection;
            QuestionExport(connection).allThemes(path);
        }
        const QByteArray file = fileContents(path);
        // The text is in the theme, category, question and answer, four places, or in the last two
        // only when it cannot be a name.
        QCOMPARE(file.count(written), name ? 4 : 2);
        // The cost has neither apostrophe nor quotes. The text "-5" cannot be mistaken for it, as
        // that is written with both.
        QVERIFY2(file.contains(",-5,"), file.constData());

        TestBase target;
        target.create(TestBase::schema());
        Connection connection;
        QuestionImport(connection, path).commit();
        QCOMPARE(target.rows(boardOrder), expected);
        const QString again = target.dir() + QStringLiteral("/again.csv");
        QuestionExport(connection).allThemes(again);
        // A second export gives the same bytes, so no guard was lost or doubled on the way through
        // the base.
        QCOMPARE(fileContents(again), file);
    }

    // A spreadsheet program's "CSV" in a Russian locale and its "Unicode
    // text": the same rows as from UTF-8, and the question says which
    // encoding was taken.
    void importsEncodings_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("note");
        const QString quiz = QStringLiteral("theme;category;cost;question;answer;in_play\r\n"
                                            "Варконий;Города;100;Где «Эрмитаж»?;В Петербурге;1\r\n"
                                            "Варконий;Ёлки;-200;Чей №1 — ёж?;Ничей;0\r\n");
        // The UTF-16 rows use tabs, as spreadsheet programs do in their Unicode text.
        QString tabs = quiz;
        tabs.replace(u';', u'\t');
        QTest::newRow("UTF-8") << quiz.toUtf8() << QString();
        QTest::newRow("Windows-1251") << windows1251Of(quiz) << QStringLiteral("\nКодировка файла: Windows-1251");
        QTest::newRow("UTF-16 LE") << utf16Of(tabs, true) << QStringLiteral("\nКодировка файла: UTF-16");
        QTest::newRow("UTF-16 BE") << utf16Of(tabs, false) << QStringLiteral("\nКодировка файла: UTF-16");
    }

    void importsEncodings()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, note);
        TestBase base;
        base.create(TestBase::schema());
        const QString path = writeFile(base.dir() + QStringLiteral("/in.csv"), bytes);
        Connection connection;
        QuestionImport import(connection, path);
        // check() comes before commit() and must foretell the same counts: both rows share one
        // theme but have a category each. The note ends both texts.
        QCOMPARE(import.toAddText(import.check()), QStringLiteral("Будет добавлено: 1 тема, 2 категории, 2 вопроса") + note);
        QCOMPARE(import.addedText(import.commit()),
                 QStringLiteral("Добавлено из «%1»: 1 тема, 2 категории, 2 вопроса").arg(path) + note);
        QCOMPARE(base.rows(boardOrder), (QList<QVariantList>{
                                 {QStringLiteral("Варконий"), QStringLiteral("Города"), 100,
                                  QStringLiteral("Где «Эрмитаж»?"), QStringLiteral("В Петербурге"), 1},
                                 {QStringLiteral("Варконий"), QStringLiteral("Ёлки"), -200,
                                  QStringLiteral("Чей №1 — ёж?"), QStringLiteral("Ничей"), 0}}));
    }

    // Names count characters as the editor does: an emoji is one.
    void namesOfFiftyEmoji()
    {
        TestBase base;
        base.create(TestBase::schema());
        // Fifty emoji are 100 UTF-16 units and 200 bytes of UTF-8, so a limit of 50 counted in
        // either would refuse the name.
        const QString fifty = QString(QStringLiteral("😀")).repeated(50);
        const QString path = writeFile(base.dir() + QStringLiteral("/in.csv"),
                                       "theme,category,cost,question\n" + fifty.toUtf8() + "," + fifty.toUtf8()
                                           + ",1,Что?\n");
        Connection connection;
        QCOMPARE(QuestionImport(connection, path).commit().text(), QStringLiteral("1 тема, 1 категория, 1 вопрос"));
        QCOMPARE(base.scalar(QStringLiteral("select th_name from Themes")).toString(), fifty);
        QCOMPARE(base.scalar(QStringLiteral("select cat_name from Categories")).toString(), fifty);
    }

    // A write that fails is an error, and a device stays a device.
    void exportToAFullDevice()
    {
        TestBase base;
        base.create(TestBase::schema());
        addQuestion(base, QStringLiteral("Т"), QStringLiteral("К"), 100, QStringLiteral("В"), QString());
        struct stat st;
        QVERIFY(::stat("/dev/full", &st) == 0 && S_ISCHR(st.st_mode));
        Connection connection;
        QCOMPARE(errorOf([&] { QuestionExport(connection).allThemes(QStringLiteral("/dev/full")); }),
                 QStringLiteral("Не удалось записать файл «/dev/full»: на диске нет места"));
        // Asked afresh, since an export that puts a new file in place of its target would leave a
        // plain file here.
        QVERIFY(::stat("/dev/full", &st) == 0 && S_ISCHR(st.st_mode));
    }
};

QTEST_GUILESS_MAIN(TestCsvRoundTrip)
#include "tst_csv_roundtrip.moc"
