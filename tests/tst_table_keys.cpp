// A large table shown by a control: its first page of keys before anything is
// shown, the rest arriving while the event loop is idle, as rows inserted at
// the end; what needs every row reads the rest first; on the file and on the server.
#include "BoxRecorder.h"
#include "DamagedBase.h"
#include "EditorFixture.h"
#include "EngineBase.h"

#include "base/DataError.h"
#include "ui/TableModel.h"

#include <QAbstractItemModelTester>
#include <QTest>

#include <algorithm>
#include <memory>

namespace {

// More questions than one page of keys, and more than two; category 1 of 3000
// categories, so the categories' keys come in pages too. The last question
// is of the last category.
constexpr int questions = 20000;
constexpr int categories = 3000;

QString series(const QString &insert, int count)
{
    return insert + QStringLiteral(" FROM (WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n"
                                   " WHERE i < %1) SELECT i FROM n) AS s;\n").arg(count);
}

const QString manyRows = QStringLiteral("INSERT INTO Themes (th_id, th_name) VALUES (1, 'История');\n")
    + series(QStringLiteral("INSERT INTO Categories (cat_id, cat_name, theme_id) SELECT i, 'Раздел ' || i, 1"), categories)
    + series(QStringLiteral("INSERT INTO Questions (q_id, q_text, category_id, q_cost)"
                            " SELECT i, 'Вопрос ' || i, CASE WHEN i = %1 THEN %2 ELSE 1 END, i").arg(questions).arg(categories),
             questions);

// The editor's tables on one engine's base, shown by a watched model of the questions.
struct Shown : EngineTables
{
    std::unique_ptr<TableModel> model;
    std::unique_ptr<QAbstractItemModelTester> tester;

    explicit Shown(const EngineBase &base) : EngineTables(base)
    {
        // As the editor shows them: the keys' first pages read before the model is made.
        openAll();
        for (Table *table : {&themes, &cat, &quest})
            table->loadRows();
        model = std::make_unique<TableModel>(&quest, EditorFields::questionColumns());
        tester = std::make_unique<QAbstractItemModelTester>(model.get(),
                                                            QAbstractItemModelTester::FailureReportingMode::QtTest);
    }
    int keyField() const { return quest.fieldIndex(QStringLiteral("q_id")); }
    qint64 key(int row) const { return quest.displayValue(row, keyField()).toLongLong(); }
    // Every row's key, in row order.
    QList<qint64> keys() const
    {
        QList<qint64> all;
        for (int row = 0; row < quest.recordCount(); ++row)
            all << key(row);
        return all;
    }
    bool arrived()
    {
        // Waits for the event loop to take in the rest; never a measure of speed.
        for (int turn = 0; turn < 100000 && quest.rowsPending(); ++turn)
            QCoreApplication::processEvents();
        return !quest.rowsPending();
    }
};

// The base's own keys of the questions, in key order.
QList<qint64> storedKeys(EngineBase &base)
{
    QList<qint64> keys;
    for (const QVariantList &row : base.rows(QStringLiteral("select q_id from Questions order by q_id")))
        keys << row.first().toLongLong();
    return keys;
}

// The questions' last leaf page damaged: past every page of keys but the last.
std::unique_ptr<PageDamage> lastLeafDamaged(TestBase &base)
{
    const qint64 root = base.scalar(QStringLiteral("select rootpage from sqlite_master where name = 'Questions'")).toLongLong();
    const qint64 leaf = base.scalar(QStringLiteral("select max(pageno) from dbstat where name = 'Questions'"
                                                   " and pagetype = 'leaf'")).toLongLong();
    const qint64 pageSize = base.scalar(QStringLiteral("pragma page_size")).toLongLong();
    if (leaf <= root)
        return nullptr;
    return std::make_unique<PageDamage>(base, QStringLiteral("Questions"), QByteArray(8, '\xff'),
                                        int((leaf - root) * pageSize));
}

} // namespace

class TestTableKeys : public QObject
{
    Q_OBJECT

private slots:
    void firstPageThenTheRest_data() { engines::engineColumn(); }
    void firstPageThenTheRest();
    void actionsDuringTheRead_data();
    void actionsDuringTheRead();
    void anotherProgramMeanwhile_data() { engines::engineColumn(); }
    void anotherProgramMeanwhile();
    void closedMidRead_data() { engines::engineColumn(); }
    void closedMidRead();
    void damageFoundLateShownOnce();
    void refreshMeetingDamageKeepsRows();
    void editorClosedMidRead();
    void gridKeysPastTheRowsRead_data();
    void gridKeysPastTheRowsRead();
    void smallestKeyIsARowToo_data() { engines::engineColumn(); }
    void smallestKeyIsARowToo();
};

void TestTableKeys::smallestKeyIsARowToo()
{
    // The smallest 64-bit integer is a key like any other: the first page of
    // keys starts at it, not past it.
    QFETCH(QString, engine);
    const QString rows = QStringLiteral("INSERT INTO Themes (th_id, th_name) VALUES (-9223372036854775808, 'Первая');\n"
                                        "INSERT INTO Themes (th_id, th_name) VALUES (-1, 'Вторая');\n"
                                        "INSERT INTO Themes (th_id, th_name) VALUES (9223372036854775807, 'Последняя');\n");
    EngineBase base(engine, QStringLiteral("CREATE TABLE Themes (th_id INTEGER PRIMARY KEY, th_name NVARCHAR(50));\n") + rows,
                    QStringLiteral("CREATE TABLE Themes (th_id bigint PRIMARY KEY, th_name varchar(50));\n") + rows);
    Connection connection(BaseLocation(base.location()));
    Table themes(connection, QStringLiteral("tbThemes"), QStringLiteral("Themes"));
    BoxRecorder boxes;
    themes.open();
    themes.loadRows();
    QStringList names;
    for (int row = 0; row < themes.recordCount(); ++row)
        names << themes.displayValue(row, themes.fieldIndex(QStringLiteral("th_name"))).toString();
    QCOMPARE(names, QStringList({"Первая", "Вторая", "Последняя"}));
    QCOMPARE(boxes.texts(), QStringList());
}

void TestTableKeys::firstPageThenTheRest()
{
    QFETCH(QString, engine);
    EngineBase base(engine, manyRows);
    Shown t(base);
    // The first page only, shown as such, with the first question in its row.
    const int first = t.quest.recordCount();
    QVERIFY2(first > 0 && first < questions / 4, qPrintable(QString::number(first)));
    QVERIFY(t.quest.rowsPending());
    QCOMPARE(t.model->rowCount(), first);
    QCOMPARE(t.model->data(t.model->index(first - 1, t.model->columnOfField(QStringLiteral("q_cost")))).toString(),
             QString::number(first));
    QCOMPARE(t.quest.eof(), false);

    // The rest comes as rows inserted at the end, each time after those there.
    QList<QPair<int, int>> inserted;
    QObject::connect(&t.quest, &Table::rowsInserted, [&](int at, int count) { inserted.append({at, count}); });
    QVERIFY(t.arrived());
    QVERIFY(inserted.size() >= 2);
    int rows = first;
    for (const auto &[at, count] : std::as_const(inserted)) {
        QCOMPARE(at, rows);
        rows += count;
    }
    QCOMPARE(t.quest.recordCount(), questions);
    QCOMPARE(t.model->rowCount(), questions);
    QCOMPARE(t.keys(), storedKeys(base));
    QCOMPARE(t.quest.recNo(), 0);
    QVERIFY(!t.cat.rowsPending());
    QCOMPARE(t.cat.recordCount(), categories);
}

void TestTableKeys::actionsDuringTheRead_data()
{
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QString>("action");
    QTest::addColumn<int>("rows");     // rows once every key is in
    QTest::addColumn<int>("at");       // the current row then (-1: the one after the first page)
    QTest::addColumn<qint64>("key");   // its key (0: a new row's; -1: the one after the first page)
    for (const QString &engine : engines::names()) {
        const auto row = [&engine](const char *name) -> QTestData & {
            return QTest::newRow(engines::rowName(engine, name)) << engine << QString::fromUtf8(name);
        };
        row("last") << questions << questions - 1 << qint64(questions);
        row("next past the rows read") << questions << -1 << qint64(-1);
        row("page past the rows read") << questions << 2500 << qint64(2501);
        row("insert") << questions + 1 << 5 << qint64(0);
        row("append") << questions + 1 << questions << qint64(0);
        row("remove") << questions - 1 << 4 << qint64(6);
        row("edit and post") << questions << 10 << qint64(11);
        row("refresh past the rows read") << questions << 15000 << qint64(15001);
        row("lookup into rows not read") << questions << questions - 1 << qint64(questions);
    }
}

void TestTableKeys::actionsDuringTheRead()
{
    QFETCH(QString, engine);
    QFETCH(QString, action);
    QFETCH(int, rows);
    QFETCH(int, at);
    QFETCH(qint64, key);
    EngineBase base(engine, manyRows);
    Shown t(base);
    QVERIFY(t.quest.rowsPending() && t.cat.rowsPending());
    const int first = t.quest.recordCount();
    QVERIFY(first < 2500);
    if (at < 0) {
        at = first;
        key = first + 1;
    }
    const int cost = t.quest.fieldIndex(QStringLiteral("q_cost"));
    if (action == QLatin1String("last")) {
        t.quest.last();
    } else if (action == QLatin1String("next past the rows read")) {
        t.quest.setRecNo(first - 1);
        QCOMPARE(t.quest.recNo(), first - 1);
        QCOMPARE(t.quest.eof(), false);
        t.quest.next();
    } else if (action == QLatin1String("page past the rows read")) {
        t.quest.setRecNo(2500);
    } else if (action == QLatin1String("insert") || action == QLatin1String("append")) {
        t.quest.setRecNo(5);
        action == QLatin1String("insert") ? t.quest.insert() : t.quest.append();
        t.quest.setValue(cost, 7);
        t.quest.post();
    } else if (action == QLatin1String("remove")) {
        t.quest.setRecNo(4);
        t.quest.remove();
        QVERIFY(t.quest.rowsPending());
    } else if (action == QLatin1String("edit and post")) {
        t.quest.setRecNo(10);
        t.quest.setValue(cost, 7);
        t.quest.post();
        QVERIFY(t.quest.rowsPending());
        QCOMPARE(base.number(QStringLiteral("select q_cost from Questions where q_id = 11")), QVariant(qint64(7)));
    } else if (action == QLatin1String("refresh past the rows read")) {
        t.quest.setRecNo(15000);
        t.quest.refresh();
        QVERIFY(t.quest.rowsPending());
    } else if (action == QLatin1String("lookup into rows not read")) {
        // The last question's category lies past the categories' first page.
        t.quest.last();
        QCOMPARE(t.quest.displayValue(t.quest.recNo(), t.quest.fieldIndex(QStringLiteral("l_category"))).toString(),
                 QStringLiteral("Раздел %1").arg(categories));
        QVERIFY(!t.cat.rowsPending());
    }
    QCOMPARE(t.quest.recNo(), at);
    if (key)
        QCOMPARE(t.key(at), key);
    else
        QCOMPARE(t.quest.displayValue(at, cost).toLongLong(), 7);

    // Once the rest is in: every stored row once, the current one where it was.
    QVERIFY(t.arrived());
    QCOMPARE(t.quest.recordCount(), rows);
    QCOMPARE(t.model->rowCount(), rows);
    QList<qint64> shown = t.keys();
    std::sort(shown.begin(), shown.end());
    QCOMPARE(shown, storedKeys(base));
    QCOMPARE(t.quest.recNo(), at);
    if (key)
        QCOMPARE(t.key(at), key);
}

void TestTableKeys::anotherProgramMeanwhile()
{
    QFETCH(QString, engine);
    EngineBase base(engine, manyRows);
    Shown t(base);
    QVERIFY(t.quest.rowsPending());
    // Another program adds and deletes rows before and between the later pages.
    int pages = 0;
    QObject::connect(&t.quest, &Table::rowsInserted, [&](int, int) {
        if (++pages == 1) {
            QVERIFY(base.exec(QStringLiteral("DELETE FROM Questions WHERE q_id IN (19000, 19999);\n"
                                             "INSERT INTO Questions (q_text, category_id) VALUES ('Новый 2', 1);\n")));
        }
    });
    QVERIFY(base.exec(QStringLiteral("DELETE FROM Questions WHERE q_id = 15000;\n"
                                     "INSERT INTO Questions (q_text, category_id) VALUES ('Новый 1', 1);\n")));
    QVERIFY(t.arrived());
    QVERIFY(pages >= 2);
    const QList<qint64> stored = storedKeys(base);
    QCOMPARE(stored.size(), questions - 1);
    QCOMPARE(t.keys(), stored);
    QCOMPARE(t.model->rowCount(), stored.size());
    QCOMPARE(t.quest.wholeValue(int(stored.size()) - 1, t.quest.fieldIndex(QStringLiteral("q_text"))).toString(),
             QStringLiteral("Новый 2"));
}

void TestTableKeys::closedMidRead()
{
    QFETCH(QString, engine);
    EngineBase base(engine, manyRows);
    auto t = std::make_unique<Shown>(base);
    QVERIFY(t->quest.rowsPending());
    int inserted = 0;
    QObject::connect(&t->quest, &Table::rowsInserted, [&inserted] { ++inserted; });
    t->quest.close();
    QVERIFY(!t->quest.rowsPending());
    QCoreApplication::processEvents();
    QCOMPARE(inserted, 0);
    QCOMPARE(t->model->rowCount(), 1);

    // Opened again, it starts over with the first page; gone, nothing follows it.
    t->quest.open();
    QVERIFY(t->quest.rowsPending());
    QCOMPARE(t->model->rowCount(), t->quest.recordCount());
    t.reset();
    QCoreApplication::processEvents();
}

void TestTableKeys::damageFoundLateShownOnce()
{
    EditorFixture f(manyRows, TestBase::schema());
    Table &quest = f.form->questionTable;
    QVERIFY(quest.rowsPending());
    std::unique_ptr<PageDamage> damage = lastLeafDamaged(f.base);
    QVERIFY(damage);
    f.boxes.clear();
    QVERIFY(f.show());
    for (int turn = 0; turn < 100000 && quest.rowsPending(); ++turn)
        QCoreApplication::processEvents();
    QCOMPARE(f.boxes.count(), 1);
    QVERIFY2(f.boxes.texts().first().contains(QStringLiteral("database disk image is malformed")),
             qPrintable(f.boxes.texts().first()));
    // Closed, as a failed first read leaves it, and said once.
    QVERIFY(!quest.isOpen());
    QCOMPARE(f.form->form().DBGrid3->dataSource()->rowCount(), 1);
    QCOMPARE(f.form->form().DBGrid3->dataSource()->isRecordRow(0), false);
    // Nothing left that could say it again: no keys to read in idle time, and
    // the grid's paint asks for no row.
    QVERIFY(!quest.rowsPending());
    f.form->form().DBGrid3->viewport()->repaint();
    QCoreApplication::processEvents();
    QCOMPARE(f.boxes.count(), 1);

    // Mended, "Обновить данные" reads it again.
    damage->mend();
    f.form->refreshData();
    QVERIFY(quest.isOpen());
    for (int turn = 0; turn < 100000 && quest.rowsPending(); ++turn)
        QCoreApplication::processEvents();
    QCOMPARE(quest.recordCount(), questions);
    QCOMPARE(f.boxes.count(), 1);
}

void TestTableKeys::refreshMeetingDamageKeepsRows()
{
    EngineBase base(QStringLiteral("file"), manyRows);
    Shown t(base);
    QVERIFY(t.arrived());
    t.quest.setRecNo(questions - 1);
    std::unique_ptr<PageDamage> damage = lastLeafDamaged(base.file());
    QVERIFY(damage);
    // Read again as far as the current row, which lies on the damaged page.
    QVERIFY(errorOf([&] { t.quest.refresh(); }).contains(QStringLiteral("database disk image is malformed")));
    QVERIFY(t.quest.isOpen());
    QVERIFY(t.quest.recordCount() > 0 && t.quest.recordCount() < questions);
    QCOMPARE(t.quest.recNo(), t.quest.recordCount() - 1);
    QCOMPARE(t.model->rowCount(), t.quest.recordCount());
    damage->mend();
    t.quest.refresh();
    QVERIFY(t.arrived());
    QCOMPARE(t.keys(), storedKeys(base));
}

void TestTableKeys::editorClosedMidRead()
{
    EditorFixture f(manyRows, TestBase::schema());
    f.form->show();
    f.form->repaint();
    QVERIFY(f.form->questionTable.rowsPending());
    f.form.reset();
    QCoreApplication::processEvents();
    QCOMPARE(f.boxes.texts(), QStringList());
}

void TestTableKeys::gridKeysPastTheRowsRead_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<int>("at");       // -1: the row after the first page
    QTest::newRow("ctrl+end") << int(Qt::Key_End) << int(Qt::ControlModifier) << questions - 1;
    QTest::newRow("down") << int(Qt::Key_Down) << int(Qt::NoModifier) << -1;
    QTest::newRow("page down") << int(Qt::Key_PageDown) << int(Qt::NoModifier) << -1;
}

void TestTableKeys::gridKeysPastTheRowsRead()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(int, at);
    EditorFixture f(manyRows, TestBase::schema());
    Table &quest = f.form->questionTable;
    const int first = quest.recordCount();
    QVERIFY(quest.rowsPending());
    // On the last row read so far (Down), or a page before it.
    quest.setRecNo(key == Qt::Key_Down ? first - 1 : first - 5);
    QTest::keyClick(f.questions(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(quest.recNo() >= first, true);
    if (at >= 0)
        QCOMPARE(quest.recNo(), at);
    else if (key == Qt::Key_Down)
        QCOMPARE(quest.recNo(), first);
    QCOMPARE(quest.state(), Table::State::Browsing);
    QCOMPARE(quest.recordCount(), questions);
    QCOMPARE(f.boxes.texts(), QStringList());
}

QTEST_MAIN(TestTableKeys)
#include "tst_table_keys.moc"
