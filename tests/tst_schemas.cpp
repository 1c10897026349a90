/*
 * Opens the editor on sample bases whose Themes table is declared in unusual ways, and checks what
 * the grids, the lookups and the written values make of it. Each test builds its own
 * EditorFixture, so an edit in one test does not reach another. Those that vary the schema pass it
 * through withThemes; the memo test takes the fixture's defaults. Message boxes are compared with
 * an empty list first, so a base that fails to open shows its message before any cell is compared.
 */
#include "EditorFixture.h"

#include "base/DataError.h"
#include "ui/ThemeWindow.h"
#include "ui_ThemeWindow.h"

#include <QAbstractItemModelTester>

namespace {

QString withThemes(const QString &themesTable)
{
    // The replacement matches the whole CREATE TABLE line literally. If the line in
    // TestBase::schema() changes by even a space, nothing is replaced, no error is raised, and the
    // tests run on the ordinary VARCHAR(50) table.
    QString schema = TestBase::schema();
    schema.replace(QStringLiteral("CREATE TABLE Themes (th_id INTEGER PRIMARY KEY AUTOINCREMENT, th_name VARCHAR(50));"),
                   themesTable);
    return schema;
}

QStringList column(DbGrid *grid, const char *field)
{
    QStringList cells;
    for (int row = 0; row < grid->dataSource()->rowCount(); ++row)
        cells << EditorFixture::cell(grid, row, field);
    return cells;
}

// In th_id order: the name at index 0 has th_id 1, so a view without th_id 2 loses the name at
// index 1.
const QStringList themeNames{QStringLiteral("История"), QStringLiteral("География"), QStringLiteral("Варконий")};
// One entry for each category row; the last category has no theme name to show, so its lookup cell
// is empty.
const QStringList categoryThemes{QStringLiteral("История"), QStringLiteral("География"), QStringLiteral("Варконий"),
                                 QString()};

} // namespace

class TestSchemas : public QObject
{
    Q_OBJECT

private slots:
    void themeNameDeclaredText();
    void lookupShowsLongText_data();
    void lookupShowsLongText();
    void questionTextDeclaredTextStaysMemo();
    void viewNamedLikeTable();
};

void TestSchemas::themeNameDeclaredText()
{
    EditorFixture f(editorRows, withThemes(QStringLiteral(
                                    "CREATE TABLE Themes (th_id INTEGER PRIMARY KEY AUTOINCREMENT, th_name TEXT);")));
    QCOMPARE(f.boxes.texts(), QStringList());
    // Attached before the edit, so the model's change signals are checked during setCellText and
    // post as well.
    QAbstractItemModelTester tester(f.model(f.themes()));
    QCOMPARE(column(f.themes(), "th_name"), themeNames);
    QCOMPARE(column(f.categories(), "l_theme"), categoryThemes);
    const int name = EditorFixture::column(f.themes(), "th_name");
    QVERIFY(f.model(f.themes())->takesTyping(name));
    QVERIFY(f.model(f.themes())->opensCell(name));
    // Edited like any text, without a limit of its own.
    const QString longName = QString(300, QChar(u'я'));
    f.model(f.themes())->setCellText(name, longName);
    // The scalar query below reads the base itself, so the edit has to be posted first.
    f.form->themeTable.post();
    QCOMPARE(f.base.scalar(QStringLiteral("SELECT th_name FROM Themes WHERE th_id = 1")).toString(), longName);
    QCOMPARE(EditorFixture::cell(f.themes(), 0, "th_name"), longName);
    // The lookup keeps to its 50 characters.
    QCOMPARE(EditorFixture::cell(f.categories(), 0, "l_theme"), longName.left(50));
    // The theme window's list shows the names too.
    ThemeWindow choice(*f.connection);
    choice.themeTable.open();
    choice.form();
    // Row 0 now holds the 300-letter name; row 1 still has its original one.
    QCOMPARE(choice.form().DBGrid1->model()->index(1, 1).data().toString(), themeNames.at(1));
}

void TestSchemas::lookupShowsLongText_data()
{
    QTest::addColumn<QString>("declared");
    QTest::newRow("memo") << "MEMO";
    QTest::newRow("clob") << "CLOB";
    QTest::newRow("blob") << "BLOB";
}

void TestSchemas::lookupShowsLongText()
{
    QFETCH(QString, declared);
    EditorFixture f(editorRows, withThemes(QStringLiteral(
        "CREATE TABLE Themes (th_id INTEGER PRIMARY KEY AUTOINCREMENT, th_name %1);").arg(declared)));
    QCOMPARE(f.boxes.texts(), QStringList());
    // Guards the premise: were the declared type not taken as long, the lookup checks below would
    // pass without testing long text.
    QVERIFY(f.form->themeTable.field(f.form->themeTable.fieldIndex(QStringLiteral("th_name"))).isLong());
    QAbstractItemModelTester tester(f.model(f.categories()));
    // The grid of the long field shows its placeholder; a lookup shows the text.
    QCOMPARE(column(f.categories(), "l_theme"), categoryThemes);
    const int lookup = f.form->categoryTable.fieldIndex(QStringLiteral("l_theme"));
    QStringList offered;
    for (const auto &item : f.form->categoryTable.lookupItems(lookup))
        offered << item.second;
    QCOMPARE(offered, themeNames);
}

void TestSchemas::questionTextDeclaredTextStaysMemo()
{
    // The sample base declares q_text TEXT and q_answer VARCHAR: the fixed list asks for a memo.
    EditorFixture f;
    QCOMPARE(f.boxes.texts(), QStringList());
    const Table &quest = f.form->questionTable;
    QCOMPARE(quest.field(quest.fieldIndex(QStringLiteral("q_text"))).kind, Kind::Memo);
    // The two placeholders differ only in letter case, depending on the row, so the comparison
    // must stay exact.
    QCOMPARE(EditorFixture::cell(f.questions(), 0, "q_text"), QStringLiteral("(MEMO)"));
    QCOMPARE(EditorFixture::cell(f.questions(), 2, "q_text"), QStringLiteral("(Memo)"));
}

void TestSchemas::viewNamedLikeTable()
{
    QString rows = editorRows;
    // A plain view accepts no INSERT, so the sample rows go into the table beneath it.
    rows.replace(QStringLiteral("INSERT INTO Themes VALUES"), QStringLiteral("INSERT INTO ThemeRows VALUES"));
    EditorFixture f(rows, withThemes(QStringLiteral(
        "CREATE TABLE ThemeRows (th_id INTEGER PRIMARY KEY AUTOINCREMENT, th_name VARCHAR(50));\n"
        "CREATE VIEW Themes AS SELECT th_id, th_name FROM ThemeRows WHERE th_id <> 2;")));
    QCOMPARE(f.boxes.texts(), QStringList());
    QAbstractItemModelTester tester(f.model(f.themes()));
    Table &themes = f.form->themeTable;
    QVERIFY(themes.isOpen());
    QVERIFY(!themes.canModify());
    QCOMPARE(column(f.themes(), "th_name"), QStringList({QStringLiteral("История"), QStringLiteral("Варконий")}));
    // The second category still refers to th_id 2, which the view filters out: its cell is empty,
    // like that of the category without a theme.
    QCOMPARE(column(f.categories(), "l_theme"),
             QStringList({QStringLiteral("История"), QString(), QStringLiteral("Варконий"), QString()}));
    themes.last();
    QCOMPARE(themes.value(themes.fieldIndex(QStringLiteral("th_name"))).toString(), QStringLiteral("Варконий"));
    QVERIFY(!f.model(f.themes())->takesInput(EditorFixture::column(f.themes(), "th_name")));
    // The cursor stands on the last row at this point, so recNo below shows where a refresh leaves
    // it.
    themes.refresh();
    QCOMPARE(themes.recordCount(), 2);
    QCOMPARE(themes.recNo(), 1);
}

QTEST_MAIN(TestSchemas)
#include "tst_schemas.moc"
