#include "base/Connection.h"
#include "base/DataError.h"
#include "base/Fingerprint.h"
#include "base/Statement.h"

#include <QAtomicInt>
#include <QFile>
#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlError>
#include <QUrl>

#include <sqlite3.h>
#include <sys/stat.h>

namespace {
QAtomicInt connectionSerial;

// Prepared statements kept for reuse: a board's reads and a few questions'.
constexpr size_t recentStatements = 32;

// Wait this long for a base that another program holds locked before failing.
constexpr int busyTimeoutMs = 2000;
}

AccessLayerError::AccessLayerError(QString message)
    : m_message(std::move(message)), m_utf8(m_message.toUtf8())
{
}

QString Connection::storedConnectionString()
{
    return QStringLiteral(
        "Provider=Microsoft.Jet.OLEDB.4.0;User ID=Admin;Data Source=base.mdb;"
        "Mode=Share Deny None;Extended Properties=\"\";"
        "Jet OLEDB:System database=\"\";Jet OLEDB:Registry Path=\"\";"
        "Jet OLEDB:Database Password=\"\";Jet OLEDB:Engine Type=5;"
        "Jet OLEDB:Database Locking Mode=1;Jet OLEDB:Global Partial Bulk Ops=2;"
        "Jet OLEDB:Global Bulk Transactions=1;Jet OLEDB:New Database Password=\"\";"
        "Jet OLEDB:Create System Database=False;Jet OLEDB:Encrypt Database=False;"
        "Jet OLEDB:Don't Copy Locale on Compact=False;"
        "Jet OLEDB:Compact Without Replica Repair=False;Jet OLEDB:SFP=False");
}

QString connectionStringValue(const QString &connectionString, const QString &key)
{
    for (const QString &pair : connectionString.split(u';')) {
        const qsizetype eq = pair.indexOf(u'=');
        if (eq < 0 || pair.left(eq).trimmed().compare(key, Qt::CaseInsensitive) != 0)
            continue;
        const QString value = pair.mid(eq + 1).trimmed();
        return value == QLatin1String("\"\"") ? QString() : value;
    }
    return {};
}

Connection::Connection(const QString &connectionString, const QString &driver, QObject *parent)
    : QObject(parent),
      m_dataSource(connectionStringValue(connectionString, QStringLiteral("Data Source"))),
      m_name(QStringLiteral("ADOConnection1#%1").arg(connectionSerial.fetchAndAddRelaxed(1)))
{
    setObjectName(QStringLiteral("ADOConnection1"));
    if (!QSqlDatabase::isDriverAvailable(driver)) {
        throw AccessLayerError(QStringLiteral(
            "Error creating object.  Please verify that the SQLite driver of Qt SQL (%1, "
            "Debian package libqt6sql6-sqlite) has been properly installed").arg(driver));
    }
    QSqlDatabase db = QSqlDatabase::addDatabase(driver, m_name);
    // A URI with mode=rw: a missing file is an error, never a new empty base.
    const QByteArray path = QUrl::toPercentEncoding(m_dataSource, "/");
    db.setDatabaseName(QStringLiteral("file:%1?mode=rw").arg(QString::fromLatin1(path)));
    db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_BUSY_TIMEOUT=%1").arg(busyTimeoutMs));
}

Connection::~Connection()
{
    close();
    QSqlDatabase::removeDatabase(m_name);
}

void Connection::open()
{
    QSqlDatabase db = QSqlDatabase::database(m_name, false);
    if (db.isOpen())
        return;
    if (!db.open()) {
        const QSqlError error = db.lastError();
        db.close();
        throw DataError::cannotOpen(m_dataSource, error.nativeErrorCode().toInt(),
                                    DataError::engine(error).message());
    }
    // SQLite opens any file lazily; reading the schema tells a base from a file
    // that is not one (or is damaged) while we are still opening.
    try {
        Statement(handle(), QStringLiteral("select count(*) from sqlite_master")).step();
        // The table objects' writes compare long values by it.
        Fingerprint::registerFunction(handle());
    } catch (const DataError &e) {
        const int code = sqlite3_errcode(handle());
        db.close();
        throw DataError::cannotOpen(m_dataSource, code, e.message());
    }
    m_openedFile = fileIdentity();
}

void Connection::ensureOpen()
{
    if (isOpen() && fileIdentity() != m_openedFile)
        close();
    if (!isOpen())
        open();
}

std::pair<quint64, quint64> Connection::fileIdentity() const
{
    struct stat info;
    if (::stat(QFile::encodeName(m_dataSource).constData(), &info) != 0)
        return {0, 0};
    return {quint64(info.st_dev), quint64(info.st_ino)};
}

bool Connection::canWrite() const
{
    if (!isOpen() || sqlite3_db_readonly(handle(), "main") != 0)
        return false;
    const QFileInfo file(m_dataSource);
    return file.isWritable() && QFileInfo(file.absolutePath()).isWritable();
}

void Connection::close()
{
    m_recent.clear();
    QSqlDatabase db = QSqlDatabase::database(m_name, false);
    if (db.isOpen())
        db.close();
}

bool Connection::isOpen() const
{
    return QSqlDatabase::database(m_name, false).isOpen();
}

QSqlDatabase Connection::database() const
{
    return QSqlDatabase::database(m_name, false);
}

sqlite3 *Connection::handle() const
{
    const QVariant v = database().driver()->handle();
    if (!v.isValid() || qstrcmp(v.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3 *const *>(v.constData());
}

std::unique_ptr<Statement> Connection::statement(const QString &sql)
{
    for (auto it = m_recent.begin(); it != m_recent.end(); ++it) {
        if ((*it)->sql() == sql) {
            std::unique_ptr<Statement> found = std::move(*it);
            m_recent.erase(it);
            return found;
        }
    }
    return std::make_unique<Statement>(handle(), sql);
}

void Connection::recycle(std::unique_ptr<Statement> statement)
{
    // One prepared on a base closed since is dropped, not kept for the next.
    if (!statement || !isOpen() || statement->handle() != handle())
        return;
    statement->reset();
    m_recent.push_front(std::move(statement));
    if (m_recent.size() > recentStatements)
        m_recent.pop_back();
}
