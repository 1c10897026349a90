/*
 * Moves quiz questions between CSV files and real databases and compares the resulting files, rows
 * and error messages with exact expected ones. A typical test takes an engine name from its data
 * row, builds a base with the sample rows or an empty one, opens a connection to it and hands that
 * to the export or the import. An import has two steps: check() reports what would be added or why
 * the file is refused, and commit() writes it. A refused file must leave the base as it was, so
 * its contents are taken before the attempt and again after the connection is closed. The sample
 * rows and the sample CSV describe the same questions and have to be changed together.
 */
#include "CsvFiles.h"
#include "EngineBase.h"

#include "base/Connection.h"
#include "base/DataError.h"
#include "base/QuestionExport.h"
#include "base/QuestionImport.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTest>

#include <optional>

namespace {
// Rows of categories of theme 1 come before those of theme 2 in the board's
// order, though their keys say otherwise; one question is out of play and one
// without cost or answer.
const QString sampleRows = QStringLiteral(
    "INSERT INTO Themes VALUES (1, 'История');\n"
    "INSERT INTO Themes VALUES (2, 'Варконий');\n"
    "INSERT INTO Categories VALUES (1, 'Звери', 2);\n"
    "INSERT INTO Categories VALUES (2, 'Россия', 1);\n"
    "INSERT INTO Categories VALUES (3, 'Магия, и \"чары\"', 2);\n"
    "INSERT INTO Categories VALUES (4, 'Сироты', 99);\n"
    "INSERT INTO Questions VALUES (1, 'Кто воет\nна луну?', 1, X'FF00', 100, 'Волк', 1);\n"
    "INSERT INTO Questions VALUES (2, 'Кто основал Петербург?', 2, NULL, 200, 'Пётр I', 1);\n"
    "INSERT INTO Questions VALUES (3, 'Полосатый, \"тигр\"?', 1, NULL, 300, 'Тигр; да', 0);\n"
    "INSERT INTO Questions VALUES (4, 'Что за чары?', 3, NULL, NULL, NULL, NULL);\n"
    "INSERT INTO Questions VALUES (5, 'Ничья', 77, NULL, 100, 'x', 1);\n"
    "INSERT INTO Questions VALUES (6, 'Когда?', 2, NULL, 100, 'Давно', 1);\n");

// Rows as texts, their values between "|": the engines' numbers alike.
QStringList texts(const QList<QVariantList> &rows)
{
    // A null becomes an empty text, and a number reads the same whatever type the driver returned
    // it as: 3 and "3" both give "3".
    QStringList lines;
    for (const QVariantList &row : rows) {
        QStringList values;
        for (const QVariant &value : row)
            values << value.toString();
        lines << values.join(u'|');
    }
    return lines;
}

// What the sample rows must export to: a byte order mark, CRLF after each record, and five of the
// six questions. Question 5 is left out, as its category 77 does not exist. Inside a category the
// questions go by key, not by cost: 200 stands before 100. A field is quoted when it holds a
// comma, a quote or a line break, so "Тигр; да" stays bare, and the break inside the first
// question stays a single LF. Question 4 has nulls, which give an empty cost, an empty answer and
// in_play 0.
const QByteArray sampleCsv =
    "\xEF\xBB\xBFtheme,category,cost,question,answer,in_play\r\n"
    "История,Россия,200,Кто основал Петербург?,Пётр I,1\r\n"
    "История,Россия,100,Когда?,Давно,1\r\n"
    "Варконий,Звери,100,\"Кто воет\nна луну?\",Волк,1\r\n"
    "Варконий,Звери,300,\"Полосатый, \"\"тигр\"\"?\",Тигр; да,0\r\n"
    "Варконий,\"Магия, и \"\"чары\"\"\",,Что за чары?,,0\r\n";

}

// Import and export of questions as CSV against a real base of either engine:
// a file, and the tests' server.
class TestImport : public QObject
{
    Q_OBJECT

    static QString failure(const std::function<void()> &step)
    {
        // Only DataError is turned into its message; another exception passes through and fails
        // the test by itself.
        try {
            step();
        } catch (const DataError &e) {
            return e.message();
        }
        // Empty when the step succeeded, so comparing the result with an expected message also
        // fails if nothing was thrown.
        return {};
    }

private slots:
    void exportsInBoardOrder_data() { engines::engineColumn(); }
    void exportsInBoardOrder()
    {
        QFETCH(QString, engine);
        EngineBase base(engine, sampleRows);
        Connection connection(BaseLocation(base.location()));
        const QString path = base.dir() + QStringLiteral("/all.csv");
        const QuestionCounts counts = QuestionExport(connection).allThemes(path);
        QCOMPARE(fileContents(path), sampleCsv);
        // The category "Сироты" belongs to a theme that does not exist and is not counted, hence 3
        // and not 4. The nouns are declined by number: 2 темы here, 1 тема in the imports below.
        QCOMPARE(counts.text(), QStringLiteral("2 темы, 3 категории, 5 вопросов"));

        const QString one = base.dir() + QStringLiteral("/one.csv");
        QCOMPARE(QuestionExport(connection).theme(1, one).questions, 2);
        // Theme 1 comes first in the sample, so its own file is the beginning of the full one,
        // mark and header included, cut where the first row of the other theme starts.
        QCOMPARE(fileContents(one), sampleCsv.left(sampleCsv.indexOf("Варконий")));
    }

    void exportOfAMissingThemeWritesNothing_data() { engines::engineColumn(); }
    void exportOfAMissingThemeWritesNothing()
    {
        QFETCH(QString, engine);
        EngineBase base(engine, sampleRows);
        Connection connection(BaseLocation(base.location()));
        const QString path = base.dir() + QStringLiteral("/none.csv");
        QCOMPARE(failure([&] { QuestionExport(connection).theme(42, path); }),
                 QStringLiteral("Темы с номером 42 в базе нет"));
        // The theme has to be looked up before the file is created: not even a header may be left
        // behind.
        QVERIFY(!QFile::exists(path));
    }

    void roundTripIntoAnEmptyBase_data() { engines::engineColumn(); }
    void roundTripIntoAnEmptyBase()
    {
        QFETCH(QString, engine);
        EngineBase source(engine, sampleRows);
        const QString path = source.dir() + QStringLiteral("/all.csv");
        {
            // In a block of its own, so that the connection is closed before the base is read by
            // other means.
            Connection connection(BaseLocation(source.location()));
            QuestionExport(connection).allThemes(path);
        }
        // The picture of question 1 does not take part in the comparison: the CSV has no column
        // for it, so it cannot reach the other base.
        const QList<QVariantList> expected = source.rows(boardOrder);
        // Keeps the test from passing on two empty lists.
        QCOMPARE(expected.size(), 5);

        // No rows, only the tables, so the themes and categories too have to be created by the
        // import.
        EngineBase target(engine, QString());
        Connection connection(BaseLocation(target.location()));
        QuestionImport import(connection, path);
        // check() and commit() on the same object must give the same counts: checking neither uses
        // up the file nor writes rows that the commit would then find.
        QCOMPARE(import.check().text(), QStringLiteral("2 темы, 3 категории, 5 вопросов"));
        QCOMPARE(import.commit().text(), QStringLiteral("2 темы, 3 категории, 5 вопросов"));
        QCOMPARE(target.rows(boardOrder), expected);
        // And out again, byte for byte.
        const QString again = target.dir() + QStringLiteral("/again.csv");
        // The rows have new keys here, so equal bytes show that the import keeps the order of the
        // file as well as its values.
        QuestionExport(connection).allThemes(again);
        QCOMPARE(fileContents(again), fileContents(path));
    }

    // A base with q_kind: the kinds come in from the file's kind column and go
    // out again as the same words; a file without the column imports ordinary questions.
    void kindsComeInAndGoOut_data() { engines::engineColumn(); }
    void kindsComeInAndGoOut()
    {
        QFETCH(QString, engine);
        EngineBase base(engine, QString());
        // Added before the connection is opened, so the import and the export meet a table that
        // already has the column.
        QVERIFY(base.exec(QStringLiteral("ALTER TABLE Questions ADD COLUMN q_kind INTEGER DEFAULT 0")));
        const QByteArray file = "theme,category,cost,question,answer,in_play,kind\n"
                                "Т,К,100,Ставка?,,1,stake\n"
                                "Т,К,200,Кот?,,1,cat\n"
                                "Т,К,300,Без риска?,,1,norisk\n"
                                "Т,К,400,Обычный?,,1,\n";
        Connection connection(BaseLocation(base.location()));
        QuestionImport(connection, writeFile(base.dir() + QStringLiteral("/in.csv"), file)).commit();
        // The costs differ and rise with the rows of the file, so ordering by them gives the kinds
        // in file order: stake is 1, cat 2, norisk 3 and an empty field 0.
        QCOMPARE(texts(base.rows(QStringLiteral("select q_kind from Questions order by q_cost"))),
                 QStringList({"1", "2", "3", "0"}));
        const QString out = base.dir() + QStringLiteral("/out.csv");
        QuestionExport(connection).allThemes(out);
        // The export writes CRLF and a byte order mark; both are taken off to compare with the
        // plain LF text that went in. The header regains its kind column because this base has
        // q_kind; the sample export, from a base without it, has none.
        QCOMPARE(fileContents(out).replace("\r\n", "\n").replace("\xEF\xBB\xBF", ""), file);

        // Goes into the same base, where Т and К already exist. The cost of 500 is used by no
        // other row, so the query below finds just this question.
        QuestionImport(connection, writeFile(base.dir() + QStringLiteral("/plain.csv"),
                                             "theme,category,cost,question\nТ,К,500,Без вида?\n")).commit();
        QCOMPARE(base.scalar(QStringLiteral("select q_kind from Questions where q_cost = 500")), QVariant(0));
    }

    void separatorsAndLineEnds_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QByteArray>("bytes");
        QByteArray lf = sampleCsv;
        // Only the ends of records change: the line break inside the first question is a single LF
        // already.
        lf.replace("\r\n", "\n");
        // mid(3) drops the three bytes of the byte order mark.
        QList<std::pair<const char *, QByteArray>> files{{"comma, CRLF, BOM", sampleCsv}, {"comma, LF, no BOM", lf.mid(3)}};
        // With this separator "Тигр; да" needs quotes, and the comma in "Полосатый, ..." alone
        // would not; that field is quoted for the quotes it holds.
        QByteArray semicolons = "theme;category;cost;question;answer;in_play\n"
                                "История;Россия;200;Кто основал Петербург?;Пётр I;1\n"
                                "История;Россия;100;Когда?;Давно;1\n"
                                "Варконий;Звери;100;\"Кто воет\nна луну?\";Волк;1\n"
                                "Варконий;Звери;300;Полосатый, \"\"\"тигр\"\"?\";\"Тигр; да\";0\n"
                                "Варконий;Магия, и \"\"\"чары\"\"\";;Что за чары?;;0\n";
        // The two fields that hold quotes get their final form: the whole field in quotes and the
        // inner ones doubled, as in "Магия, и ""чары""".
        semicolons.replace("Полосатый, \"\"\"тигр\"\"?\"", "\"Полосатый, \"\"тигр\"\"?\"");
        semicolons.replace("Магия, и \"\"\"чары\"\"\"", "\"Магия, и \"\"чары\"\"\"");
        files.append({"semicolon, LF", semicolons});
        QByteArray tabs = semicolons;
        // The order matters. The answer first loses its quotes, which it does not need between
        // tabs; then every semicolon becomes a tab, the one inside the answer too; the last step
        // puts that one back.
        tabs.replace("\"Тигр; да\"", "Тигр; да").replace(';', '\t').replace("Тигр\t да", "Тигр; да");
        // Turning LF into CRLF also hits the break inside the quoted question, so that one is
        // changed back: the text must come in equal to the sample's.
        files.append({"tab, CRLF, BOM", "\xEF\xBB\xBF" + tabs.replace("\n", "\r\n").replace("воет\r\nна", "воет\nна")});
        // Every file is tried on every engine; the row name carries both, since row names should
        // differ.
        for (const QString &engine : engines::names()) {
            for (const auto &[name, bytes] : files)
                QTest::newRow(engines::rowName(engine, QString::fromUtf8(name))) << engine << bytes;
        }
    }

    void separatorsAndLineEnds()
    {
        QFETCH(QString, engine);
        QFETCH(QByteArray, bytes);
        EngineBase source(engine, sampleRows);
        // The same five rows are expected from every format, read from a base filled by SQL and
        // not by an import.
        const QList<QVariantList> expected = source.rows(boardOrder);

        EngineBase target(engine, QString());
        Connection connection(BaseLocation(target.location()));
        QuestionImport(connection, writeFile(target.dir() + QStringLiteral("/in.csv"), bytes)).commit();
        QCOMPARE(target.rows(boardOrder), expected);
    }

    void matchesNamesIgnoringCase_data() { engines::engineColumn(); }
    void matchesNamesIgnoringCase()
    {
        QFETCH(QString, engine);
        EngineBase base(engine, sampleRows);
        Connection connection(BaseLocation(base.location()));
        // The first row differs from the base only in case, and the second also has spaces around
        // the names. The last two rows name a theme and a category that the base lacks, in two
        // spellings: the second must join what the first created.
        const QString path = writeFile(base.dir() + QStringLiteral("/in.csv"),
                                       "Theme,CATEGORY,cost,question\n"
                                       "варконий,ЗВЕРИ,400,Кто рычит?\n"
                                       " ВАРКОНИЙ , Птицы ,100,Кто поёт?\n"
                                       "Наука,Физика,100,Что такое ток?\n"
                                       "наука,физика,200,Что такое ом?\n");
        QuestionImport import(connection, path);
        // Counts what is new, not what is mentioned: Варконий and Звери exist already, so only
        // Наука is a new theme, and Птицы and Физика are the new categories.
        QCOMPARE(import.check().text(), QStringLiteral("1 тема, 2 категории, 4 вопроса"));
        import.commit();
        // Questions 1 and 3 were there before, and one row of the file joins them.
        QCOMPARE(base.scalar(QStringLiteral("select count(*) from Questions where category_id = 1")).toInt(), 3);
        // The sample's categories end at 4, so higher keys are the imported ones. Птицы goes under
        // the existing theme 2, Физика under the new theme 3.
        QCOMPARE(texts(base.rows(QStringLiteral("select cat_name, theme_id from Categories where cat_id > 4"
                                                " order by cat_id"))),
                 QStringList({"Птицы|2", "Физика|3"}));
        // The spelling of the first row that names the theme is the one kept.
        QCOMPARE(base.scalar(QStringLiteral("select th_name from Themes where th_id = 3")).toString(),
                 QStringLiteral("Наука"));
        // Without in_play a question is in play; without answer it has none.
        QCOMPARE(texts(base.rows(QStringLiteral("select q_en, case when q_answer is null then 1 else 0 end"
                                                " from Questions where q_id > 6"))),
                 QStringList(4, QStringLiteral("1|1")));
    }

    void headersInEitherLanguage_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QByteArray>("header");
        for (const QString &engine : engines::names()) {
            const auto newRow = [&](const char *name, const QByteArray &header) {
                QTest::newRow(engines::rowName(engine, QString::fromUtf8(name))) << engine << header;
            };
            newRow("as exported", "theme,category,cost,question,answer,in_play");
            newRow("Russian", "тема;категория;стоимость;вопрос;ответ;в игре");
            newRow("Russian, capitals and spaces", "Тема; КАТЕГОРИЯ ;Стоимость;Вопрос;Ответ;В игре");
            newRow("Russian, another order", "вопрос;ответ;стоимость;в игре;тема;категория");
            newRow("both languages", "тема,category,стоимость,question,ответ,in_play");
        }
    }

    // The same rows under either header: the columns are found by name.
    void headersInEitherLanguage()
    {
        QFETCH(QString, engine);
        QFETCH(QByteArray, header);
        EngineBase base(engine, QString());
        Connection connection(BaseLocation(base.location()));
        // The test splits the header with the separator it holds, and joins the rows below with
        // the same one.
        const QList<QByteArray> columns = header.contains(';') ? header.split(';') : header.split(',');
        // Two rows of values under the English names; the fields are then laid out in whatever
        // order the header asks for.
        const QMap<QByteArray, QByteArrayList> values{
            {"theme", {"Наука", "Наука"}},       {"category", {"Физика", "Физика"}},
            {"cost", {"100", "200"}},            {"question", {"Что такое ток?", "Что такое ом?"}},
            {"answer", {"Поток зарядов", ""}},  {"in_play", {"1", "0"}}};
        // Both lists are in the same order, so an index found in one names the same column in the
        // other.
        const QByteArrayList english{"theme", "category", "cost", "question", "answer", "in_play"};
        const QByteArrayList russian{"тема", "категория", "стоимость", "вопрос", "ответ", "в игре"};
        QByteArray bytes = header + '\n';
        for (int row = 0; row < 2; ++row) {
            QByteArrayList fields;
            for (const QByteArray &column : columns) {
                // Decoded before lowering: QByteArray::toLower changes only ASCII letters and
                // would leave " КАТЕГОРИЯ " unmatched in the list.
                const QByteArray name = QString::fromUtf8(column).trimmed().toLower().toUtf8();
                // Looked up one column at a time, so a header that mixes the languages works too.
                const qsizetype at = english.contains(name) ? english.indexOf(name) : russian.indexOf(name);
                // A header with a name unknown to the test stops here instead of indexing the list
                // with -1.
                QVERIFY(at >= 0);
                fields << values.value(english.at(at)).at(row);
            }
            bytes += fields.join(header.contains(';') ? ';' : ',') + '\n';
        }
        const QString path = writeFile(base.dir() + QStringLiteral("/in.csv"), bytes);
        QCOMPARE(QuestionImport(connection, path).commit().text(), QStringLiteral("1 тема, 1 категория, 2 вопроса"));
        // The second row has an empty answer and must come back as "-": coalesce replaces only a
        // null, so an empty field has to be stored as null, not as an empty text.
        QCOMPARE(texts(base.rows(QStringLiteral(
                     "select th_name, cat_name, q_cost, q_text, coalesce(q_answer, '-'), q_en from Questions"
                     " join Categories on cat_id = category_id join Themes on th_id = theme_id order by q_cost"))),
                 QStringList({"Наука|Физика|100|Что такое ток?|Поток зарядов|1",
                              "Наука|Физика|200|Что такое ом?|-|0"}));
    }

    void duplicateRowsAreImportedTwice_data() { engines::engineColumn(); }
    void duplicateRowsAreImportedTwice()
    {
        QFETCH(QString, engine);
        EngineBase base(engine, QString());
        Connection connection(BaseLocation(base.location()));
        const QString path = writeFile(base.dir() + QStringLiteral("/in.csv"),
                                       "theme,category,cost,question,answer,in_play\n"
                                       "Т,К,100,Вопрос,Ответ,1\n"
                                       "Т,К,100,Вопрос,Ответ,1\n");
        // Only themes and categories are matched with existing ones. Two equal questions are two
        // questions, under one theme and one category.
        QCOMPARE(QuestionImport(connection, path).commit().text(), QStringLiteral("1 тема, 1 категория, 2 вопроса"));
        QCOMPARE(base.scalar(QStringLiteral("select count(*) from Questions where q_text = 'Вопрос'")).toInt(), 2);
    }

    void valuesAreBoundNotPasted_data() { engines::engineColumn(); }
    void valuesAreBoundNotPasted()
    {
        QFETCH(QString, engine);
        EngineBase base(engine, QString());
        Connection connection(BaseLocation(base.location()));
        // The quote would end an SQL string if the value were pasted into the statement, and the
        // rest would run as a command. It holds no comma, so it needs no quotes in the file.
        const QByteArray evil = "x'); drop table Themes; --";
        const QString path = writeFile(base.dir() + QStringLiteral("/in.csv"),
                                       "theme,category,cost,question\n" + evil + "," + evil + ",1," + evil + "\n");
        QuestionImport(connection, path).commit();
        // The query itself needs the Themes table to be there still, and the name must have come
        // through unchanged.
        QCOMPARE(base.scalar(QStringLiteral("select th_name from Themes")).toByteArray(), evil);
        QCOMPARE(base.scalar(QStringLiteral("select q_text from Questions")).toByteArray(), evil);
    }

    void badInputChangesNothing_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("message");
        for (const QString &engine : engines::names())
            badInput(engine);
    }

    static void badInput(const QString &engine)
    {
        // The engine is already streamed when the reference is returned; each case then adds its
        // bytes and its message, in the order of the columns.
        const auto newRow = [&](const char *name) -> QTestData & {
            return QTest::newRow(engines::rowName(engine, QString::fromUtf8(name))) << engine;
        };
        const QByteArray header = "theme,category,cost,question,answer,in_play\n";
        QByteArray rows;
        for (int i = 2; i < 17; ++i)
            rows += "Новая тема,Категория " + QByteArray::number(i) + "," + QByteArray::number(i * 100) + ",Вопрос?,,1\n";
        // One character over the limit of 50.
        const QString name51(51, u'Я');
        newRow("cost not a whole number") << header + rows + "Новая тема,К,сто,Вопрос?,,1\n"
                                                 << QStringLiteral("Строка 17, столбец cost: «сто» — не целое число");
        newRow("cost with a fraction") << header + "Т,К,1.5,В,,1\n"
                                              << QStringLiteral("Строка 2, столбец cost: «1.5» — не целое число");
        // A lone space counts as empty: names are trimmed before they are tested.
        newRow("empty theme") << header + rows + " ,К,100,В,,1\n"
                                     << QStringLiteral("Строка 17, столбец theme: пустое значение");
        newRow("empty category") << header + "Т,,100,В,,1\n"
                                        << QStringLiteral("Строка 2, столбец category: пустое значение");
        // A quoted empty field is as empty as one left out between two separators.
        newRow("empty question") << header + "Т,К,100,\"\",,1\n"
                                        << QStringLiteral("Строка 2, столбец question: пустое значение");
        newRow("theme longer than 50") << header + name51.toUtf8() + ",К,100,В,,1\n"
                                              << QStringLiteral("Строка 2, столбец theme: «%1» — длиннее 50 символов").arg(name51);
        newRow("category longer than 50") << header + "Т," + name51.toUtf8() + ",100,В,,1\n"
                                                 << QStringLiteral("Строка 2, столбец category: «%1» — длиннее 50 символов").arg(name51);
        newRow("in_play not a flag") << header + "Т,К,100,В,,да\n"
                                            << QStringLiteral("Строка 2, столбец in_play: «да» — ожидается 1 или 0");
        newRow("too few fields") << header + rows + "Т,К,100\n"
                                        << QStringLiteral("Строка 17: полей 3, а в заголовке 6");
        // Messages that name the file say «in.csv» here; the test puts the full path in, as the
        // folder is not known yet.
        newRow("no rows") << header << QStringLiteral("В файле «in.csv» нет ни одного вопроса");
        newRow("empty file") << QByteArray()
                                    << QStringLiteral("Строка 1: нет строки заголовка (theme,category,cost,question,answer,"
                                                      "in_play,kind или тема,категория,стоимость,вопрос,ответ,в игре,вид)");
        // The same names as in the message for an empty file, but with a space after each comma,
        // so the two texts cannot be shared.
        const QString understood = QStringLiteral("theme, category, cost, question, answer, in_play, kind или "
                                                  "тема, категория, стоимость, вопрос, ответ, в игре, вид");
        // The kinds have one set of words only: the header may be Russian, the kind may not.
        newRow("kind not a word of the file's") << QByteArray("theme,category,cost,question,kind\nТ,К,100,В,ставка\n")
                                                << QStringLiteral("Строка 2, столбец kind: «ставка» — ожидается stake, "
                                                                  "cat, norisk или пусто");
        newRow("a kind the base cannot keep")
            << QByteArray("тема;категория;стоимость;вопрос;вид\nТ;К;100;В;\nТ;К;200;В;cat\n")
            << QStringLiteral("Строка 3, столбец вид: в базе нет столбца q_kind, вид вопроса «cat» не сохранить");
        // Without a header the first data row is read as one, so its first field is the unknown
        // column.
        newRow("no header") << QByteArray("Т,К,100,В,,1\n")
                                   << QStringLiteral("Строка 1: неизвестный столбец «Т»; понятные заголовки: %1").arg(understood);
        newRow("unknown column") << QByteArray("theme,category,cost,question,notes\n")
                                        << QStringLiteral("Строка 1: неизвестный столбец «notes»; понятные заголовки: %1")
                                               .arg(understood);
        newRow("unknown Russian column") << QByteArray("тема;категория;цена;вопрос\n")
                                                << QStringLiteral("Строка 1: неизвестный столбец «цена»; понятные "
                                                                  "заголовки: %1").arg(understood);
        newRow("missing column") << QByteArray("theme,category,question\nТ,К,В\n")
                                        << QStringLiteral("Строка 1: в заголовке нет столбца cost");
        newRow("missing Russian column") << QByteArray("тема;категория;вопрос\nТ;К;В\n")
                                                << QStringLiteral("Строка 1: в заголовке нет столбца стоимость");
        // Headers are compared without regard to case, so Cost repeats cost, and the message gives
        // the name in lower case.
        newRow("column twice") << QByteArray("theme,category,cost,question,Cost\n")
                                      << QStringLiteral("Строка 1: столбец cost указан дважды");
        // The two names mean one column; the message uses the one that came second.
        newRow("column twice, in two languages") << QByteArray("theme,category,cost,question,Стоимость\n")
                                                        << QStringLiteral("Строка 1: столбец стоимость указан дважды");
        const QByteArray russian = "тема;категория;стоимость;вопрос;ответ;в игре\n";
        newRow("Russian header, cost not a whole number") << russian + "Т;К;сто;В;;1\n"
                                                                 << QStringLiteral("Строка 2, столбец стоимость: «сто» — "
                                                                                   "не целое число");
        newRow("Russian header, empty question") << russian + "Т;К;100;;;1\n"
                                                        << QStringLiteral("Строка 2, столбец вопрос: пустое значение");
        newRow("Russian header, in play not a flag") << russian + "Т;К;100;В;;да\n"
                                                            << QStringLiteral("Строка 2, столбец в игре: «да» — "
                                                                              "ожидается 1 или 0");
        // The number stands for the first line that cannot be read: 17 after the fifteen good
        // rows, 2 right after the header.
        const QString neither = QStringLiteral("Файл «in.csv» не читается как текст ни в UTF-8, ни в Windows-1251, "
                                               "ни в UTF-16 (строка %1). Сохраните его как CSV в кодировке UTF-8: "
                                               "в LibreOffice Calc — «Текст CSV» с кодировкой UTF-8, в Excel — "
                                               "«CSV UTF-8»");
        newRow("not UTF-8") << header + rows + "\xD2\xE5\xEC\xE0,К,100,В,,1\n" << neither.arg(17);
        newRow("KOI8-R") << header + "\xF4\xC5\xCD\xC1,\xE7\xCF\xD2\xCF\xC4,100,\xEB\xD4\xCF?,,1\n" << neither.arg(2);
        newRow("Latin-1") << header + "Caf\xE9" ",Cr\xE8" "me,100,Qu'est-ce?,,1\n" << neither.arg(2);
        // Each emoji takes two units in a QString, so this is 51 characters or 102 units, too long
        // by either count.
        const QString emoji51 = QString(QStringLiteral("😀")).repeated(51);
        newRow("theme of 51 emoji") << header + emoji51.toUtf8() + ",К,100,В,,1\n"
                                           << QStringLiteral("Строка 2, столбец theme: «%1» — длиннее 50 символов").arg(emoji51);
        // QByteArrayLiteral keeps the whole length; built from a plain C string, the array would
        // end at the first null byte and lose what is tested.
        newRow("not text") << header + QByteArrayLiteral("\x89PNG\x00\x01,К,100,В,,1\n")
                                  << QStringLiteral("Строка 2: файл не текстовый (в нём есть нулевые байты)");
    }

    // Refused by check() and by commit() alike, the base left as it was: the
    // bad row comes after good ones, so commit() must undo what it wrote.
    void badInputChangesNothing()
    {
        QFETCH(QString, engine);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, message);
        EngineBase base(engine, sampleRows);
        const QString path = writeFile(base.dir() + QStringLiteral("/in.csv"), bytes);
        // Taken before the import's connection is opened, so it shows the base untouched.
        const QByteArray before = base.contents();
        Connection connection(BaseLocation(base.location()));
        // Messages without «in.csv» pass through unchanged.
        const QString expected = QString(message).replace(QStringLiteral("«in.csv»"), QStringLiteral("«%1»").arg(path));
        QCOMPARE(failure([&] { QuestionImport(connection, path).check(); }), expected);
        // A new import, not the one already checked: commit() has to find the mistake by itself,
        // and not rely on an earlier check().
        QCOMPARE(failure([&] { QuestionImport(connection, path).commit(); }), expected);
        connection.close();
        QCOMPARE(base.contents(), before);
        // The user's file is only read: it must still hold the very bytes written above.
        QCOMPARE(fileHash(path), QCryptographicHash::hash(bytes, QCryptographicHash::Sha256));
    }

    void missingUnreadableAndHugeFilesChangeNothing_data() { engines::engineColumn(); }
    void missingUnreadableAndHugeFilesChangeNothing()
    {
        QFETCH(QString, engine);
        EngineBase base(engine, sampleRows);
        const QByteArray before = base.contents();
        Connection connection(BaseLocation(base.location()));
        // Never created, so opening it has to fail with the system's reason put into words.
        const QString missing = base.dir() + QStringLiteral("/none.csv");
        QCOMPARE(failure([&] { QuestionImport(connection, missing).commit(); }),
                 QStringLiteral("Не удалось открыть файл «%1»: нет такого файла или папки").arg(missing));
        // Unreadable: a folder stands where the file should be (root reads any file).
        const QString folder = base.dir() + QStringLiteral("/folder.csv");
        QVERIFY(QDir().mkdir(folder));
        QCOMPARE(failure([&] { QuestionImport(connection, folder).check(); }),
                 QStringLiteral("Не удалось открыть файл «%1»: это папка, а не файл").arg(folder));
        const QString huge = base.dir() + QStringLiteral("/huge.csv");
        {
            QFile f(huge);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("theme,category,cost,question\n");
            // Grown to 104857600 bytes behind a valid header. The added bytes are zeros, which
            // would be reported as not being text, so the size has to be judged before the
            // contents.
            QVERIFY(f.resize(100 * 1024 * 1024));
        }
        // Only a part of the message is compared; the rest is left open.
        QVERIFY(failure([&] { QuestionImport(connection, huge).check(); }).contains(QStringLiteral("слишком велик")));
        connection.close();
        QCOMPARE(base.contents(), before);
    }

    // The file only: SQLite's write lock (on the server another writer does not
    // hold an import back: tst_server_writes).
    void lockedBaseWritesNothing()
    {
        TestBase base;
        base.create(TestBase::schema() + sampleRows);
        // The hash covers the file itself, not only its rows, so even a change that leaves the
        // rows alike would show.
        const QByteArray before = fileHash(base.basePath());
        const QString path = writeFile(base.dir() + QStringLiteral("/in.csv"), sampleCsv);
        Connection connection;
        // Another program writing, its transaction open.
        QVERIFY(base.exec(QStringLiteral("begin immediate;\ninsert into Themes (th_name) values ('Чужая')")));
        QuestionImport import(connection, path);
        // Checking only reads, and SQLite lets others read while the lock taken by "begin
        // immediate" is held and nothing is committed yet.
        QCOMPARE(import.check().questions, 5);
        // The commit needs the write lock and gets SQLite's own message.
        QCOMPARE(failure([&] { import.commit(); }), QStringLiteral("database is locked"));
        // Drops the other program's theme too, so the file must be back to the bytes hashed at the
        // start.
        QVERIFY(base.exec(QStringLiteral("rollback")));
        connection.close();
        QCOMPARE(fileHash(base.basePath()), before);
    }

    void baseWithoutAnswersIsRefusedBeforeConfirming_data() { engines::engineColumn(); }
    void baseWithoutAnswersIsRefusedBeforeConfirming()
    {
        QFETCH(QString, engine);
        QString server = TestServer::schema();
        // Both columns are cut from the server's schema as text. A replace that finds nothing
        // changes nothing and says nothing, so the check on q_answer below makes sure that it took
        // effect.
        server.replace(QStringLiteral(", q_answer varchar(255), q_en integer DEFAULT 1"), QString());
        // The tables for the file engine are written out without q_answer and q_en; the server
        // gets the shortened schema instead.
        EngineBase base(engine, QStringLiteral(
            "CREATE TABLE Themes (th_id INTEGER PRIMARY KEY AUTOINCREMENT, th_name VARCHAR(50));\n"
            "CREATE TABLE Categories (cat_id INTEGER PRIMARY KEY AUTOINCREMENT, cat_name NVARCHAR(50), theme_id INTEGER);\n"
            "CREATE TABLE Questions (q_id INTEGER PRIMARY KEY AUTOINCREMENT, q_text TEXT, category_id INTEGER,"
            " q_img BLOB, q_cost INTEGER);\n"), server);
        QVERIFY(!server.contains(QLatin1String("q_answer")));
        const QString path = writeFile(base.dir() + QStringLiteral("/in.csv"), sampleCsv);
        Connection connection(BaseLocation(base.location()));
        // check() has to fail, not only commit(): the user is asked to confirm after the check and
        // must not be offered an import that cannot be written. The text is the engine's own,
        // hence one for each.
        QCOMPARE(failure([&] { QuestionImport(connection, path).check(); }),
                 base.pick(QStringLiteral("table Questions has no column named q_answer"),
                           QStringLiteral("column \"q_answer\" of relation \"questions\" does not exist")));
    }
};

// Needs no windows, only a core application, so it runs without a display.
QTEST_GUILESS_MAIN(TestImport)
#include "tst_import.moc"
