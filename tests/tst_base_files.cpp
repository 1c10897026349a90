/*
 * Checks what tables and the editor do with a base file that can't be written, and with one that
 * is replaced while a table is open. The first test locks the file or its folder, opens the editor
 * on it and expects rows that show but can't be changed. The second renames a new file over the
 * open one, expects a posted change to be refused, and then reopens the table to see the new rows.
 * Both create the TestBase before the Connection, and compare file hashes to show that no byte was
 * written.
 */
#include "BoxRecorder.h"
#include "EditorFixture.h"

#include "base/Connection.h"
#include "base/DataError.h"
#include "ui/DbNavigator.h"

#include <QCryptographicHash>
#include <QFile>
#include <QProcess>
#include <QToolButton>

#include <cstdio>
#include <unistd.h>

namespace {

// A file or folder that not even root may change (chattr +i), while it lives.
class Immutable
{
public:
    explicit Immutable(const QString &path) : m_path(path)
    {
        // Waits for chattr to end and takes its exit code. A program that can't be started gives a
        // negative code, so that too leaves m_set false.
        m_set = QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), m_path}) == 0;
    }
    ~Immutable()
    {
        // The flag has to be off again before the file or folder can be deleted, so the object
        // must not outlive the TestBase it locks.
        if (m_set)
            QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), m_path});
    }
    bool isSet() const { return m_set; }

private:
    QString m_path;
    bool m_set = false;
};

QByteArray hashOf(const QString &path)
{
    QFile file(path);
    // A file that can't be opened gives an empty array, which differs from every real result: a
    // SHA-256 hash has 32 bytes, even for an empty file.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

} // namespace

class TestBaseFiles : public QObject
{
    Q_OBJECT

private slots:
    void readOnlyBaseOpensReadOnly_data();
    void readOnlyBaseOpensReadOnly();
    void replacedBaseIsPickedUp();
};

void TestBaseFiles::readOnlyBaseOpensReadOnly_data()
{
    QTest::addColumn<bool>("folder");
    QTest::newRow("read-only folder") << true;
    QTest::newRow("read-only file") << false;
}

void TestBaseFiles::readOnlyBaseOpensReadOnly()
{
    QFETCH(bool, folder);
    TestBase base;
    base.create(TestBase::schema() + editorRows);
    BoxRecorder boxes;
    const QByteArray before = hashOf(base.basePath());
    {
        // The two rows lock different things. With the folder locked, the base file itself may
        // still be written, but nothing can be created beside it, such as SQLite's journal. With
        // the file locked, its own contents can't change.
        Immutable locked(folder ? base.dir() : base.basePath());
        if (!locked.isSet())
            QSKIP("chattr +i is not available here");
        Connection connection;
        EditorWindow editor(connection);
        Ui::EditorWindow &ui = editor.form();
        QCOMPARE(boxes.texts(), QStringList());
        for (Table *table : {&editor.themeTable, &editor.categoryTable, &editor.questionTable}) {
            QVERIFY(table->isOpen());
            QVERIFY2(!table->canModify(), qPrintable(table->objectName()));
        }
        // The rows show; nothing offers a change.
        QCOMPARE(EditorFixture::cell(ui.DBGrid1, 1, "th_name"), QStringLiteral("География"));
        for (DbNavigator *bar : {ui.DBNavigator1, ui.DBNavigator2, ui.DBNavigator3}) {
            QVERIFY(bar->button(DbNavigator::Button::Next)->isEnabled());
            for (auto which : {DbNavigator::Button::Insert, DbNavigator::Button::Delete, DbNavigator::Button::Edit,
                               DbNavigator::Button::Post, DbNavigator::Button::Refresh})
                QVERIFY(!bar->button(which)->isEnabled());
        }
        QVERIFY(!ui.DBGrid1->dataSource()->takesInput(EditorFixture::column(ui.DBGrid1, "th_name")));
        // Goes past the disabled buttons: the table itself has to refuse an edit as well.
        QVERIFY(!errorOf([&] { editor.themeTable.edit(); }).isEmpty());
    }
    QCOMPARE(hashOf(base.basePath()), before);
}

void TestBaseFiles::replacedBaseIsPickedUp()
{
    TestBase base;
    base.create(TestBase::schema() + editorRows);
    // The file as it was opened stays reachable under a second name.
    QVERIFY(::link(qPrintable(base.basePath()), qPrintable(base.dir() + QStringLiteral("/old.mdb"))) == 0);
    Connection connection;
    Table themes(connection, QStringLiteral("tbThemes"), QStringLiteral("Themes"));
    themes.open();
    QCOMPARE(themes.recordCount(), 3);
    // Read through the second name, because after the rename the base path leads to another file.
    const QByteArray oldHash = hashOf(base.dir() + QStringLiteral("/old.mdb"));

    // A host copies a new base in: written beside it, renamed over it.
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("new base"));
        db.setDatabaseName(base.dir() + QStringLiteral("/new.mdb"));
        QVERIFY(db.open());
        QSqlQuery q(db);
        SQL_VERIFY(q, QStringLiteral("CREATE TABLE Themes (th_id INTEGER PRIMARY KEY AUTOINCREMENT, th_name VARCHAR(50))"));
        SQL_VERIFY(q, QStringLiteral("INSERT INTO Themes VALUES (1, 'Новая тема')"));
        db.close();
    }
    // The inner block has ended by now, so db and q are gone. Qt wants no copies of a connection
    // in use when its name is removed.
    QSqlDatabase::removeDatabase(QStringLiteral("new base"));
    // Within one folder, rename swaps the name in one step. The old file lives on under old.mdb
    // and in any handle still open on it.
    QVERIFY(std::rename(qPrintable(base.dir() + QStringLiteral("/new.mdb")), qPrintable(base.basePath())) == 0);
    const QByteArray newHash = hashOf(base.basePath());

    // A change posted now does not go into the file that was replaced; the new
    // one holds another row there, so the change is refused.
    themes.setValue(themes.fieldIndex(QStringLiteral("th_name")), QStringLiteral("Правка"));
    QVERIFY(errorOf([&] { themes.post(); }).contains(QStringLiteral("changed or deleted by another user")));
    QCOMPARE(hashOf(base.dir() + QStringLiteral("/old.mdb")), oldHash);
    QCOMPARE(hashOf(base.basePath()), newHash);
    themes.cancel();

    // The next opening shows the new base.
    themes.close();
    themes.open();
    // Down from 3 rows: the table now reads the file that was renamed in.
    QCOMPARE(themes.recordCount(), 1);
    QCOMPARE(themes.displayValue(0, themes.fieldIndex(QStringLiteral("th_name"))).toString(),
             QStringLiteral("Новая тема"));
}

QTEST_MAIN(TestBaseFiles)
#include "tst_base_files.moc"
