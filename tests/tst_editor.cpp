/*
 * Checks the question editor window against a base made for each test: its layout, its grid
 * columns and cell texts, and what its tables do when the base is absent, lacks a field or changes
 * underneath them. An EditorFixture supplies base, form and message box recorder; only the
 * start-up test puts these together itself. The tables depend on each other in the order themes,
 * categories, questions, because a lookup column reads an earlier table, and the failure tests
 * rely on that order. Tests that need the modal window queue a zero timer before exec(), since
 * exec() returns only once the window is closed.
 */
#include "Faces.h"
#include "EditorFixture.h"

#include "base/DataError.h"
#include "ui/AutoScrollArea.h"
#include "ui/DbMemo.h"
#include "ui/DbNavigator.h"
#include "ui/MainWindow.h"
#include "ui/Startup.h"

#include <QHeaderView>
#include <QLabel>
#include <QScrollBar>
#include <QTimer>

using State = Table::State;

// A slot with a _data partner runs once for each of its rows. Every run builds its own fixture, so
// rows and slots neither share a base nor depend on the order they run in.
class TestEditor : public QObject
{
    Q_OBJECT

private slots:
    void windowMatchesItsLayout();
    void controlsHaveTheirPlaces_data();
    void controlsHaveTheirPlaces();
    void tabOrderFollowsTheLayout();
    void dataObjectsCarryTheirNames();
    void focusIsInTheThemesGridWhenFirstOpened();
    void windowScrollsWhenMadeSmaller();
    void escapeDoesNotCloseTheWindow();

    void columnsAndTitles_data();
    void columnsAndTitles();
    void columnWidths_data();
    void columnWidths();
    void titleRowsAndIndicator();
    void cellsShowValuesPlaceholdersAndLookups_data();
    void cellsShowValuesPlaceholdersAndLookups();
    void categoriesOfAllThemesAreListed();

    void fixedFieldMissingFailsThatTableOnly_data();
    void fixedFieldMissingFailsThatTableOnly();
    void missingBaseAtStartUpIsReportedFourTimes();
    void refreshDataReopensOnceTheBaseIsThere();
    void refreshDataStopsAtTheFirstFailure();
    void closedTableShowsOneEmptyRowAndTakesNoKeys();
    void unsavedChangeSurvivesClosingAndIsLostOnRefresh();
};

// Only the unshown form is examined here, so size, position and flags are those set at
// construction, before a window manager can alter them.
void TestEditor::windowMatchesItsLayout()
{
    EditorFixture f;
    // No box means the connection and the tables opened without an error, so what follows
    // describes the normal window.
    QVERIFY(f.boxes.texts().isEmpty());
    EditorWindow &w = *f.form;
    QCOMPARE(w.windowTitle(), QStringLiteral("Редактировать вопросы"));
    QCOMPARE(w.size(), QSize(809, 531));
    QCOMPARE(w.pos(), QPoint(310, 148));
    QVERIFY(w.windowFlags() & Qt::WindowMinimizeButtonHint);
    QVERIFY(w.windowFlags() & Qt::WindowMaximizeButtonHint);
    QCOMPARE(w.font().pixelSize(), 11);
    // The family is compared as QFontInfo resolves it, which is the font really used. The font's
    // own family name is just the request and need not be installed.
    QCOMPARE(QFontInfo(w.font()).family(), faceOf(msSansSerifFamilies));
    // The surface takes the Button colour instead of the usual Window one. A plain child widget
    // paints its palette's background only with autoFillBackground on, so the next check belongs
    // to this one.
    QCOMPARE(f.ui().surface->palette().color(QPalette::Window), w.palette().color(QPalette::Button));
    QVERIFY(f.ui().surface->autoFillBackground());
    QVERIFY(!w.isVisible());

    QLabel *label = f.ui().Label1;
    QCOMPARE(label->text(), QStringLiteral("ТЕМЫ:"));
    QCOMPARE(label->font().pixelSize(), 13);
    QVERIFY(label->font().bold());
}

// Rectangles are in the coordinates of the scrolled surface, not of the window. Columns of
// controls leave small gaps: DBGrid3 ends at 8 + 441 = 449 and DBMemo1 starts at 456.
void TestEditor::controlsHaveTheirPlaces_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("geometry");
    QTest::newRow("Label1") << "Label1" << QRect(16, 16, 51, 16);
    QTest::newRow("DBGrid1") << "DBGrid1" << QRect(8, 40, 337, 121);
    QTest::newRow("DBGrid2") << "DBGrid2" << QRect(360, 40, 441, 121);
    QTest::newRow("DBNavigator1") << "DBNavigator1" << QRect(8, 424, 240, 25);
    QTest::newRow("DBGrid3") << "DBGrid3" << QRect(8, 208, 441, 209);
    QTest::newRow("DBMemo1") << "DBMemo1" << QRect(456, 280, 313, 89);
    QTest::newRow("DBNavigator2") << "DBNavigator2" << QRect(8, 168, 240, 25);
    QTest::newRow("DBNavigator3") << "DBNavigator3" << QRect(360, 168, 240, 25);
}

void TestEditor::controlsHaveTheirPlaces()
{
    QFETCH(QString, name);
    QFETCH(QRect, geometry);
    EditorFixture f;
    // Only direct children count, because geometry() is relative to the parent: a control nested
    // one level deeper could report the right numbers and still stand elsewhere.
    QWidget *control = f.ui().surface->findChild<QWidget *>(name, Qt::FindDirectChildrenOnly);
    QVERIFY(control);
    QCOMPARE(control->geometry(), geometry);
}

// Walks the focus chain from the first grid and notes the named controls in the order they are
// met.
void TestEditor::tabOrderFollowsTheLayout()
{
    EditorFixture f;
    // The navigators are listed although they refuse the focus: a widget keeps its place in the
    // chain whatever its focus policy is.
    const QStringList order{"DBGrid1", "DBGrid2", "DBNavigator1", "DBGrid3", "DBMemo1", "DBNavigator2", "DBNavigator3"};
    QStringList seen;
    QWidget *w = f.ui().DBGrid1;
    // The chain is a ring that also passes through inner widgets, such as viewports and buttons.
    // Names not in the list are skipped, and the limit of 500 steps ends the walk if a control is
    // never met, so the comparison fails instead of the loop running forever.
    for (int i = 0; i < 500 && seen.size() < order.size(); ++i, w = w->nextInFocusChain()) {
        if (order.contains(w->objectName()) && !seen.contains(w->objectName()))
            seen << w->objectName();
    }
    QCOMPARE(seen, order);

    // The navigation bars never take the focus; each is bound to its table.
    QCOMPARE(f.ui().DBNavigator1->focusPolicy(), Qt::NoFocus);
    // The numbering does not follow the grids: navigator 1 serves the questions of DBGrid3, 2 the
    // themes of DBGrid1 and 3 the categories of DBGrid2.
    QCOMPARE(f.ui().DBNavigator1->table(), &f.form->questionTable);
    QCOMPARE(f.ui().DBNavigator2->table(), &f.form->themeTable);
    QCOMPARE(f.ui().DBNavigator3->table(), &f.form->categoryTable);
    QCOMPARE(f.ui().DBMemo1->table(), &f.form->questionTable);
    QCOMPARE(f.ui().DBMemo1->fieldName(), QStringLiteral("q_text"));
    QCOMPARE(f.ui().DBMemo1->lineWrapMode(), QPlainTextEdit::WidgetWidth);
    QCOMPARE(f.ui().DBMemo1->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
}

// Table object names matter beyond lookup by name: they prefix the error texts, as in "tbQuest:
// Field 'q_img' not found."
void TestEditor::dataObjectsCarryTheirNames()
{
    EditorFixture f;
    QCOMPARE(f.form->themeTable.objectName(), QStringLiteral("tbThemes"));
    QCOMPARE(f.form->categoryTable.objectName(), QStringLiteral("tbCat"));
    QCOMPARE(f.form->questionTable.objectName(), QStringLiteral("tbQuest"));
    QCOMPARE(f.form->themeModel->objectName(), QStringLiteral("dsThemes"));
    QCOMPARE(f.form->categoryModel->objectName(), QStringLiteral("dsCat"));
    QCOMPARE(f.form->questionModel->objectName(), QStringLiteral("dsQuest"));
    QCOMPARE(f.themes()->dataSource(), f.form->themeModel.get());
    QCOMPARE(f.categories()->dataSource(), f.form->categoryModel.get());
    QCOMPARE(f.questions()->dataSource(), f.form->questionModel.get());
    QCOMPARE(f.form->themeTable.tableName(), QStringLiteral("Themes"));
    QCOMPARE(f.form->categoryTable.tableName(), QStringLiteral("Categories"));
    QCOMPARE(f.form->questionTable.tableName(), QStringLiteral("Questions"));
}

// Focus can be judged only while the window is active, so the check runs inside exec()'s own event
// loop.
void TestEditor::focusIsInTheThemesGridWhenFirstOpened()
{
    EditorFixture f;
    QWidget *focused = nullptr;
    // Queued before exec(), the timer fires once that loop runs. QTRY_VERIFY keeps processing
    // events until the window is active. The widget is stored and compared after exec(), and its
    // null start value fails the test if the lambda never got that far.
    QTimer::singleShot(0, f.form.get(), [&] {
        QTRY_VERIFY(f.form->isActiveWindow());
        focused = QApplication::focusWidget();
        f.form->close();
    });
    f.form->exec();
    QCOMPARE(focused, f.themes());
    QVERIFY(!f.form->isVisible());
}

// At full size the controls fit: DBGrid2 reaches x = 360 + 441 = 801 in a window 809 wide. At 500
// by 300 both directions overflow, as DBNavigator1 alone ends at y = 424 + 25 = 449, so both bars
// must appear.
void TestEditor::windowScrollsWhenMadeSmaller()
{
    EditorFixture f;
    QVERIFY(f.show());
    AutoScrollArea *area = f.ui().scrollArea;
    QVERIFY(!area->horizontalScrollBar()->isVisible());
    QVERIFY(!area->verticalScrollBar()->isVisible());
    f.form->resize(500, 300);
    // Showing a scroll bar takes a layout pass after the resize, hence the waiting form of the
    // check.
    QTRY_VERIFY(area->horizontalScrollBar()->isVisible());
    QTRY_VERIFY(area->verticalScrollBar()->isVisible());
    // The controls keep their places on the scrolled surface.
    QCOMPARE(f.ui().DBGrid2->geometry(), QRect(360, 40, 441, 121));
}

// A plain QDialog is rejected by Escape, which would end exec() early. The key is sent to the grid
// and to the form itself, since either could let it through to the dialog.
void TestEditor::escapeDoesNotCloseTheWindow()
{
    EditorFixture f;
    bool stillShown = false;
    QTimer::singleShot(0, f.form.get(), [&] {
        QTRY_VERIFY(f.form->isActiveWindow());
        QTest::keyClick(f.themes(), Qt::Key_Escape);
        QTest::keyClick(f.form.get(), Qt::Key_Escape);
        // Visibility is recorded before close(), because after exec() the window is hidden in
        // either case.
        stillShown = f.form->isVisible();
        f.form->close();
    });
    QCOMPARE(f.form->exec(), int(QDialog::Rejected));
    QVERIFY(stillShown);
    // Made once: shown again it is the same window, still holding its tables.
    QVERIFY(f.form->questionTable.isOpen());
}

void TestEditor::columnsAndTitles_data()
{
    QTest::addColumn<QString>("grid");
    QTest::addColumn<QStringList>("titles");
    QTest::newRow("themes") << "DBGrid1" << QStringList{"th_name"};
    QTest::newRow("categories") << "DBGrid2" << QStringList{"cat_name", "l_theme"};
    QTest::newRow("questions") << "DBGrid3" << QStringList{"q_id", "q_text", "q_img", "q_cost", "l_category"};
}

// The titles are the bare field names, in order. Reading the whole header also catches a column
// too many, which looking up each expected field would miss.
void TestEditor::columnsAndTitles()
{
    QFETCH(QString, grid);
    QFETCH(QStringList, titles);
    EditorFixture f;
    auto *g = f.form->findChild<DbGrid *>(grid);
    QVERIFY(g);
    QStringList shown;
    for (int c = 0; c < g->model()->columnCount(); ++c)
        shown << g->model()->headerData(c, Qt::Horizontal).toString();
    QCOMPARE(shown, titles);
    QVERIFY(f.show());
    QVERIFY(g->horizontalHeader()->isVisible());
    QVERIFY(g->showGrid());
}

// Each row fills exactly one of the two numbers: digits for a width computed from the font, stored
// for a fixed width in pixels.
void TestEditor::columnWidths_data()
{
    QTest::addColumn<QString>("grid");
    QTest::addColumn<QString>("field");
    QTest::addColumn<int>("digits");  // 0: the stored width below
    QTest::addColumn<int>("stored");
    QTest::newRow("th_name: its size") << "DBGrid1" << "th_name" << 50 << 0;
    QTest::newRow("cat_name") << "DBGrid2" << "cat_name" << 0 << 200;
    QTest::newRow("l_theme") << "DBGrid2" << "l_theme" << 0 << 200;
    QTest::newRow("q_id") << "DBGrid3" << "q_id" << 10 << 0;
    QTest::newRow("q_text") << "DBGrid3" << "q_text" << 10 << 0;
    QTest::newRow("q_img") << "DBGrid3" << "q_img" << 10 << 0;
    QTest::newRow("q_cost") << "DBGrid3" << "q_cost" << 10 << 0;
    QTest::newRow("l_category") << "DBGrid3" << "l_category" << 0 << 150;
}

void TestEditor::columnWidths()
{
    QFETCH(QString, grid);
    QFETCH(QString, field);
    QFETCH(int, digits);
    QFETCH(int, stored);
    EditorFixture f;
    auto *g = f.form->findChild<DbGrid *>(grid);
    const int c = g->dataSource()->columnOfField(field);
    QVERIFY(c >= 0);
    const QFontMetrics metrics(g->font());
    QCOMPARE(g->font().pixelSize(), 11);
    // A computed width is the larger of the digits and the title, each with 4 pixels added. If a
    // "0" were 6 pixels wide, q_cost with 10 digits would get 10 * 6 + 4 = 64, unless its title
    // needed more. A stored width is taken as it is, even if the title were wider.
    const int expected = stored ? stored
                                : std::max(digits * metrics.horizontalAdvance(u'0') + 4,
                                           metrics.horizontalAdvance(field) + 4);
    QCOMPARE(g->columnWidth(c), expected);
    if (!stored)
        QVERIFY(g->columnWidth(c) >= metrics.horizontalAdvance(field) + 4);
}

// The strip left of the rows is the vertical header, 11 pixels wide, which marks the current
// record. Its mark is read through IndicatorRole at the row the table reports as current.
void TestEditor::titleRowsAndIndicator()
{
    EditorFixture f;
    QVERIFY(f.show());
    for (DbGrid *g : {f.themes(), f.categories(), f.questions()}) {
        QCOMPARE(g->verticalHeader()->width(), 11);
        QCOMPARE(g->horizontalHeader()->palette().color(QPalette::Button),
                 f.form->palette().color(QPalette::Button));
        const int row = g->dataSource()->table()->recNo();
        QCOMPARE(g->model()->headerData(row, Qt::Vertical, TableModel::IndicatorRole).toInt(),
                 int(TableModel::Indicator::Browsing));
    }
    QCOMPARE(f.categories()->horizontalHeader()->palette().color(QPalette::ButtonText), QColor(Qt::black));
}

// Row numbers count from 0 while the keys start at 1, so the question with q_id 2 is in row 1. The
// last column tells whether the cell is aligned right, as the numbers are.
void TestEditor::cellsShowValuesPlaceholdersAndLookups_data()
{
    QTest::addColumn<QString>("grid");
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("right");
    QTest::newRow("th_name") << "DBGrid1" << 1 << "th_name" << "География" << false;
    QTest::newRow("cat_name") << "DBGrid2" << 0 << "cat_name" << "Древний мир" << false;
    QTest::newRow("l_theme") << "DBGrid2" << 1 << "l_theme" << "География" << false;
    // A lookup that finds no match gives an empty cell, not an error. The last category and the
    // last question cover the two lookup columns.
    QTest::newRow("l_theme of no theme") << "DBGrid2" << 3 << "l_theme" << "" << false;
    QTest::newRow("q_id") << "DBGrid3" << 1 << "q_id" << "2" << true;
    // Memo and blob cells show a mark in place of their contents: capitals when the field holds
    // something, mixed case when it is empty.
    QTest::newRow("q_text with text") << "DBGrid3" << 0 << "q_text" << "(MEMO)" << false;
    QTest::newRow("q_text empty") << "DBGrid3" << 2 << "q_text" << "(Memo)" << false;
    QTest::newRow("q_img with bytes") << "DBGrid3" << 1 << "q_img" << "(BLOB)" << false;
    QTest::newRow("q_img empty") << "DBGrid3" << 0 << "q_img" << "(Blob)" << false;
    QTest::newRow("q_cost") << "DBGrid3" << 1 << "q_cost" << "200" << true;
    // Alignment follows the field and not the value, so an empty number is still aligned right.
    QTest::newRow("q_cost empty") << "DBGrid3" << 2 << "q_cost" << "" << true;
    QTest::newRow("l_category") << "DBGrid3" << 1 << "l_category" << "Реки" << false;
    QTest::newRow("l_category of no category") << "DBGrid3" << 2 << "l_category" << "" << false;
}

void TestEditor::cellsShowValuesPlaceholdersAndLookups()
{
    QFETCH(QString, grid);
    QFETCH(int, row);
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(bool, right);
    EditorFixture f;
    auto *g = f.form->findChild<DbGrid *>(grid);
    const QModelIndex cell = g->model()->index(row, g->dataSource()->columnOfField(field));
    QCOMPARE(cell.data().toString(), text);
    const auto alignment = Qt::Alignment(cell.data(Qt::TextAlignmentRole).toInt());
    // Both flags are checked, so a cell with neither of them, or with both, fails.
    QCOMPARE(bool(alignment & Qt::AlignRight), right);
    QCOMPARE(bool(alignment & Qt::AlignLeft), !right);
}

void TestEditor::categoriesOfAllThemesAreListed()
{
    EditorFixture f;
    QCOMPARE(f.categories()->model()->rowCount(), 4);
    QStringList names;
    for (int row = 0; row < 4; ++row)
        names << EditorFixture::cell(f.categories(), row, "cat_name");
    // The extra parentheses keep the braced list one macro argument; the preprocessor would
    // otherwise split it at its commas.
    QCOMPARE(names, (QStringList{"Древний мир", "Реки", "Звери", "Сироты"}));
    // Moving in the themes grid does not narrow the categories.
    f.form->themeTable.setRecNo(2);
    QCOMPARE(f.categories()->model()->rowCount(), 4);
    QCOMPARE(f.questions()->model()->rowCount(), 3);
}

// Each row gives a complete schema with one thing wrong, the error texts in the order the tables
// are opened, and whether the categories survive.
void TestEditor::fixedFieldMissingFailsThatTableOnly_data()
{
    QTest::addColumn<QString>("schema");
    QTest::addColumn<QStringList>("errors");
    QTest::addColumn<bool>("categoriesOpen");
    // Only the questions lack a field here. The two tables opened before them are not affected, so
    // there is a single error.
    QTest::newRow("no q_img")
        << "CREATE TABLE Themes (th_id INTEGER PRIMARY KEY AUTOINCREMENT, th_name VARCHAR(50));\n"
           "CREATE TABLE Categories (cat_id INTEGER PRIMARY KEY AUTOINCREMENT, cat_name NVARCHAR(50), theme_id INTEGER);\n"
           "CREATE TABLE Questions (q_id INTEGER PRIMARY KEY AUTOINCREMENT, q_text TEXT, category_id INTEGER,"
           " q_cost INTEGER, q_answer VARCHAR(255), q_en INTEGER DEFAULT 1);\n"
        << QStringList{"tbQuest: Field 'q_img' not found."} << true;
    // One wrong type yields two errors: tbCat fails on cat_name, and then tbQuest fails although
    // its own columns are complete, because l_category needs tbCat open. The themes do not depend
    // on either and stay open.
    QTest::newRow("cat_name not wide text")
        << "CREATE TABLE Themes (th_id INTEGER PRIMARY KEY AUTOINCREMENT, th_name VARCHAR(50));\n"
           "CREATE TABLE Categories (cat_id INTEGER PRIMARY KEY AUTOINCREMENT, cat_name INTEGER, theme_id INTEGER);\n"
           "CREATE TABLE Questions (q_id INTEGER PRIMARY KEY AUTOINCREMENT, q_text TEXT, category_id INTEGER,"
           " q_img BLOB, q_cost INTEGER);\n"
        << QStringList{"tbCat: Type mismatch for field 'cat_name', expecting: WideString actual: Integer.",
                       "tbQuest: Lookup table tbCat of field 'l_category' is not open."}
        << false;
}

void TestEditor::fixedFieldMissingFailsThatTableOnly()
{
    QFETCH(QString, schema);
    QFETCH(QStringList, errors);
    QFETCH(bool, categoriesOpen);
    EditorFixture f(QString(), schema);
    QCOMPARE(f.boxes.texts(), errors);
    QCOMPARE(f.boxes.boxes().first().kind, boxes::Kind::Error);
    QVERIFY(f.form->themeTable.isOpen());
    QCOMPARE(f.form->categoryTable.isOpen(), categoriesOpen);
    QVERIFY(!f.form->questionTable.isOpen());
    // A closed table still shows one empty row, so the count is 1 and not 0.
    QCOMPARE(f.questions()->model()->rowCount(), 1);
}

// TestBase is used without create(), so there is no base file. The recorder must exist before
// makeWindows(), as the boxes come up while that call runs.
void TestEditor::missingBaseAtStartUpIsReportedFourTimes()
{
    TestBase base;
    BoxRecorder boxes;
    std::optional<Windows> windows = makeWindows();
    QVERIFY(windows);
    const QStringList texts = boxes.texts();
    // The connection and the editor's three tables (the theme window's waits for New game).
    QCOMPARE(texts.size(), 4);
    // Without this check four empty texts would satisfy the comparison below.
    QVERIFY(!texts.first().isEmpty());
    // Each table tried the connection again and got the base's own error.
    QCOMPARE(texts.mid(1), QStringList(3, texts.first()));
    EditorWindow &editor = *windows->editor;
    for (Table *t : {&editor.themeTable, &editor.categoryTable, &editor.questionTable})
        QVERIFY(!t->isOpen());
    // Opening must not create the file either: an SQLite connection makes an empty base by
    // default, which would turn a missing base into one without tables.
    QVERIFY(!QFile::exists(base.basePath()));
}

void TestEditor::refreshDataReopensOnceTheBaseIsThere()
{
    // The last argument, false, leaves the base uncreated, so each of the three tables reports one
    // error while the form is built.
    EditorFixture f(QString(), QString(), false);
    QCOMPARE(f.boxes.count(), 3);
    // The CSV commands need the three tables.
    const QList<QPushButton *> files{f.ui().ImportButton, f.ui().ExportThemeButton, f.ui().ExportAllButton};
    for (QPushButton *button : files)
        QVERIFY(!button->isEnabled());
    f.base.create(TestBase::schema() + editorRows);
    f.form->refreshData();
    // The count is still 3: a successful refresh shows nothing, and the earlier errors are not
    // repeated.
    QCOMPARE(f.boxes.count(), 3);
    for (QPushButton *button : files)
        QVERIFY(button->isEnabled());
    for (Table *t : {&f.form->themeTable, &f.form->categoryTable, &f.form->questionTable})
        QVERIFY(t->isOpen());
    QCOMPARE(f.questions()->model()->rowCount(), 3);
    QCOMPARE(EditorFixture::cell(f.questions(), 1, "l_category"), QStringLiteral("Реки"));

    // The main menu's command does the same.
    f.base.exec(QStringLiteral("INSERT INTO Themes VALUES (4, 'Наука');\n"));
    f.form->refreshData();
    QCOMPARE(f.themes()->model()->rowCount(), 4);
}

// All three tables are open beforehand. After the failure the questions are closed as well,
// although their own table is intact, so a refresh does not leave old rows standing behind a
// failed table.
void TestEditor::refreshDataStopsAtTheFirstFailure()
{
    EditorFixture f;
    // The rename breaks the middle table of the order, which tells apart what happens before the
    // failure from what happens after it.
    QVERIFY(f.base.exec(QStringLiteral("ALTER TABLE Categories RENAME TO Gone;\n")));
    try {
        f.form->refreshData();
        // Reached only if nothing was thrown. QFAIL leaves the test, so the checks after the catch
        // block run only once a DataError was caught.
        QFAIL("refreshData did not raise");
    } catch (const DataError &e) {
        // The engine's own words, as the base reports a missing table.
        QCOMPARE(e.message(), QStringLiteral("no such table: Categories"));
    }
    QVERIFY(f.form->themeTable.isOpen());
    QVERIFY(!f.form->categoryTable.isOpen());
    QVERIFY(!f.form->questionTable.isOpen());
    // refreshData() throws to its caller and shows no box itself, unlike the opening at start-up,
    // where each failure is reported in a box.
    QVERIFY(f.boxes.texts().isEmpty());
}

// The single row is only a display: it has no values and no indicator, and no key may turn it into
// a record.
void TestEditor::closedTableShowsOneEmptyRowAndTakesNoKeys()
{
    EditorFixture f(QString(), QString(), false);
    QVERIFY(f.show());
    for (DbGrid *g : {f.themes(), f.categories(), f.questions()}) {
        QCOMPARE(g->model()->rowCount(), 1);
        for (int c = 0; c < g->model()->columnCount(); ++c)
            QCOMPARE(g->model()->index(0, c).data().toString(), QString());
        QCOMPARE(g->model()->headerData(0, Qt::Vertical, TableModel::IndicatorRole).toInt(),
                 int(TableModel::Indicator::None));
    }
    f.questions()->setFocus();
    // The keys cover moving, inserting, opening the cell editor and typing straight into a cell;
    // Ctrl+Delete follows. The box count staying at 3 shows that none of them raised an error or a
    // question.
    for (Qt::Key k : {Qt::Key_Down, Qt::Key_Insert, Qt::Key_F2, Qt::Key_A})
        QTest::keyClick(f.questions(), k);
    QTest::keyClick(f.questions(), Qt::Key_Delete, Qt::ControlModifier);
    QCOMPARE(f.boxes.count(), 3);
    QVERIFY(!f.questions()->cellEditor());
    QVERIFY(!f.form->questionTable.isOpen());
}

void TestEditor::unsavedChangeSurvivesClosingAndIsLostOnRefresh()
{
    EditorFixture f;
    QTimer::singleShot(0, f.form.get(), [&] {
        QTRY_VERIFY(f.form->isActiveWindow());
        // Return ends the cell editor and puts the text into the record, but does not save the
        // record. Closing right after it therefore leaves a change that exists only in memory.
        EditorFixture::click(f.categories(), 1, "cat_name");
        EditorFixture::key(Qt::Key_F2);
        EditorFixture::type(QStringLiteral("Моря"));
        EditorFixture::key(Qt::Key_Return);
        f.form->close();
    });
    f.form->exec();
    QCOMPARE(f.form->categoryTable.state(), State::Editing);
    QCOMPARE(EditorFixture::cell(f.categories(), 1, "cat_name"), QStringLiteral("Моря"));
    // The grid shows the new name while the base still holds the old one, so closing neither saved
    // the change nor dropped it.
    QCOMPARE(f.base.scalar(QStringLiteral("select cat_name from Categories where cat_id = 2")).toString(),
             QStringLiteral("Реки"));

    // Shown again, the record is still being edited, and leaving it saves it.
    State whenShown = State::Closed;
    // The state is taken while the window is shown again. It starts as Closed, so a lambda that
    // never reaches the assignment fails the comparison.
    QTimer::singleShot(0, f.form.get(), [&] {
        QTRY_VERIFY(f.form->isActiveWindow());
        whenShown = f.form->categoryTable.state();
        f.form->close();
    });
    f.form->exec();
    QCOMPARE(whenShown, State::Editing);

    // Refreshing rereads the table without saving first: the grid returns to the base's value and
    // the base itself is unchanged.
    f.form->refreshData();
    QCOMPARE(f.form->categoryTable.state(), State::Browsing);
    QCOMPARE(EditorFixture::cell(f.categories(), 1, "cat_name"), QStringLiteral("Реки"));
    QCOMPARE(f.base.scalar(QStringLiteral("select cat_name from Categories where cat_id = 2")).toString(),
             QStringLiteral("Реки"));
}

// Supplies main() with a QApplication. The class is declared in a .cpp file, so the moc output has
// to be included after it for its meta-object to be compiled.
QTEST_MAIN(TestEditor)
#include "tst_editor.moc"
