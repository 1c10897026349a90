#include "TestBase.h"

#include "base/DataError.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QRegularExpression>

QString errorOf(const std::function<void()> &action)
{
    try {
        action();
    } catch (const DataError &e) {
        return e.message().isEmpty() ? QStringLiteral("(empty message)") : e.message();
    }
    return {};
}

TestBase::TestBase()
    : m_previous(QDir::currentPath())
{
    static int serial = 0;
    m_otherName = QStringLiteral("other#%1").arg(++serial);
    QDir::setCurrent(m_dir.path());
}

TestBase::~TestBase()
{
    if (QSqlDatabase::contains(m_otherName)) {
        QSqlDatabase::database(m_otherName, false).close();
        QSqlDatabase::removeDatabase(m_otherName);
    }
    QDir::setCurrent(m_previous);
}

QString TestBase::basePath() const
{
    return m_dir.filePath(QStringLiteral("base.mdb"));
}

QByteArray fileContents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QByteArray fileHash(const QString &path)
{
    return QCryptographicHash::hash(fileContents(path), QCryptographicHash::Sha256);
}

QString TestBase::missingBaseText() const
{
    return QStringLiteral(
        "Не удалось открыть базу вопросов %1: файла нет. Положите файл base.mdb в папку %2 "
        "(образец базы делает команда tarvella-make-base); перезапускать игру не нужно.")
        .arg(basePath(), dir());
}

QString TestBase::schema()
{
    return QStringLiteral(
        "CREATE TABLE Themes (th_id INTEGER PRIMARY KEY AUTOINCREMENT, th_name VARCHAR(50));\n"
        "CREATE TABLE Categories (cat_id INTEGER PRIMARY KEY AUTOINCREMENT, cat_name NVARCHAR(50),"
        " theme_id INTEGER);\n"
        "CREATE TABLE Questions (q_id INTEGER PRIMARY KEY AUTOINCREMENT, q_text TEXT, category_id INTEGER,"
        " q_img BLOB, q_cost INTEGER, q_answer VARCHAR(255), q_en INTEGER DEFAULT 1);\n"
        "CREATE INDEX categories_theme ON Categories(theme_id);\n"
        "CREATE INDEX questions_category ON Questions(category_id);\n");
}

QSqlDatabase TestBase::other()
{
    if (QSqlDatabase::contains(m_otherName))
        return QSqlDatabase::database(m_otherName);
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_otherName);
    db.setDatabaseName(basePath());
    db.open();
    return db;
}

bool TestBase::exec(const QString &sql)
{
    QSqlDatabase db = other();
    // Split on ";" that ends a line, so text values may hold ";" inside.
    const QStringList statements = sql.split(QRegularExpression(QStringLiteral(";\\s*\\n")), Qt::SkipEmptyParts);
    for (QString statement : statements) {
        statement = statement.trimmed();
        if (statement.endsWith(u';'))
            statement.chop(1);
        if (statement.isEmpty())
            continue;
        QSqlQuery q(db);
        if (!q.exec(statement)) {
            qWarning("SQL failed: %s\n  %s", qPrintable(q.lastError().text()), qPrintable(statement));
            return false;
        }
    }
    return true;
}

void TestBase::create(const QString &sql)
{
    QVERIFY2(exec(sql + QStringLiteral("\n")), "the test base could not be made");
}

QVariant TestBase::scalar(const QString &sql)
{
    QSqlQuery q(other());
    if (!q.exec(sql) || !q.next()) {
        qWarning("SQL failed: %s\n  %s", qPrintable(q.lastError().text()), qPrintable(sql));
        return {};
    }
    return q.value(0);
}
