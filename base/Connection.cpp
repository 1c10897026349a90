/*
 * Puts one interface over two database engines and keeps prepared statements for reuse. Most calls
 * go straight to the engine picked by engineFor(). statement() hands a prepared statement to the
 * caller, who owns it and may give it back through recycle(). The m_opening counter ties
 * statements to the opening they were made in, so that one from a closed base does not come back
 * into use.
 */
#include "base/Connection.h"
#include "base/engine/PgEngine.h"
#include "base/engine/SqliteEngine.h"
#include "base/Statement.h"

#include <algorithm>

namespace {
// Prepared statements kept for reuse: a board's reads and a few questions'.
constexpr size_t recentStatements = 32;

// An empty name lets the location decide; a given name decides by itself.
std::unique_ptr<Engine> engineFor(const BaseLocation &location, const QString &name)
{
    if ((name.isEmpty() && location.isServer()) || name == Connection::serverEngine())
        return std::make_unique<PgEngine>(location);
    if (name.isEmpty() || name == Connection::sqliteEngine())
        return std::make_unique<SqliteEngine>(location.connectText());
    // The engines are built in: an unknown name is the only way to miss one.
    throw AccessLayerError(
        QStringLiteral("Error creating object.  Движка базы данных «%1» в этой программе нет: она собрана без него")
            .arg(name));
}
}

// m_utf8 is made from the member, not from the parameter, which has been moved from by then. For
// this m_message must be declared ahead of m_utf8.
AccessLayerError::AccessLayerError(QString message)
    : m_message(std::move(message)), m_utf8(m_message.toUtf8())
{
}

// Only chooses the engine; the base stays closed until open() or ensureOpen().
Connection::Connection(const BaseLocation &location, const QString &engine, QObject *parent)
    : QObject(parent), m_engine(engineFor(location, engine)), m_location(location)
{
    setObjectName(QStringLiteral("ADOConnection1"));
}

Connection::~Connection()
{
    close();
}

Engine &Connection::engine() const
{
    return *m_engine;
}

void Connection::open()
{
    // A second call does nothing, so the counter rises for real openings alone, and not at all
    // when the engine throws.
    if (m_engine->isOpen())
        return;
    m_engine->open();
    ++m_opening;
}

void Connection::ensureOpen()
{
    // A base the engine reports as replaced is closed and opened again, which also empties the
    // kept statements and raises m_opening.
    if (isOpen() && m_engine->isReplaced())
        close();
    if (!isOpen())
        open();
}

bool Connection::canWrite() const
{
    return isOpen() && m_engine->canWrite();
}

void Connection::close()
{
    // The kept statements were prepared on the open base, so they go before it is closed.
    m_recent.clear();
    m_engine->close();
}

// Leaves the connection closed on the new location; the caller opens it. The engine is chosen by
// the location alone, whatever name the constructor was given.
void Connection::relocate(const BaseLocation &location)
{
    close();
    m_engine = engineFor(location, QString());
    m_location = location;
    // Raised here as well, so that statements still held by callers from the former engine are
    // dropped by recycle().
    ++m_opening;
}

bool Connection::isOpen() const
{
    return m_engine->isOpen();
}

std::unique_ptr<Statement> Connection::statement(const QString &sql)
{
    for (auto it = m_recent.begin(); it != m_recent.end(); ++it) {
        if ((*it)->sql() == sql) {
            // Taken out of the list, not shared: while a caller has it, a second request for the
            // same text prepares another one, and neither disturbs the other's position or values.
            std::unique_ptr<Statement> found = std::move(*it);
            m_recent.erase(it);
            return found;
        }
    }
    return std::make_unique<Statement>(*this, sql);
}

std::unique_ptr<Statement> Connection::bulkInsert(const QString &table, const QStringList &columns)
{
    // For two columns a and b the text ends in "(a, b) values (?, ?)": one mark for each column,
    // in the same order.
    const QString sql = QStringLiteral("insert into %1 (%2) values (%3)")
                            .arg(tableName(table), columns.join(QStringLiteral(", ")),
                                 QStringList(columns.size(), QStringLiteral("?")).join(QStringLiteral(", ")));
    // Always prepared anew, without a look at the kept statements. The current m_opening goes with
    // it for the check in recycle().
    return std::unique_ptr<Statement>(new Statement(m_engine->prepareBulk(sql, table, columns), sql, m_opening));
}

void Connection::recycle(std::unique_ptr<Statement> statement)
{
    // One prepared on a base closed since is dropped, not kept for the next.
    if (!statement || !isOpen() || statement->m_opening != m_opening)
        return;
    // Reset before it is kept, so that the next user does not find it halfway through its rows.
    statement->reset();
    m_recent.push_front(std::move(statement));
    // The newest is at the front, so the 33rd pushes out the one given back longest ago.
    if (m_recent.size() > recentStatements)
        m_recent.pop_back();
}

// This and the short methods below ask m_engine at the time of the call, so after relocate() they
// answer for the new engine. A name or piece of SQL got before that should not be carried over.
QString Connection::quoted(const QString &identifier) const { return m_engine->quoted(identifier); }
QString Connection::ownName(const QString &table) { return m_engine->ownName(table); }
// The engine's own name for the table is found first and then quoted.
QString Connection::quotedTable(const QString &table) { return quoted(ownName(table)); }
QString Connection::tableName(const QString &table) { return m_engine->tableName(table); }
QList<DeclaredColumn> Connection::declaredColumns(const QString &table) { return m_engine->declaredColumns(table); }

bool Connection::hasColumn(const QString &table, const QString &column)
{
    const QList<DeclaredColumn> columns = declaredColumns(table);
    // Case is ignored, so "Q_KIND" answers for "q_kind". An empty column list gives false.
    return std::any_of(columns.begin(), columns.end(),
                       [&](const DeclaredColumn &c) { return c.name.compare(column, Qt::CaseInsensitive) == 0; });
}
bool Connection::isView(const QString &table) { return m_engine->isView(table); }
QString Connection::rowKey(const QString &table) { return m_engine->rowKey(table); }
QString Connection::rowSource(const QString &table, bool view) { return m_engine->rowSource(table, view); }
QString Connection::keyScan(const QString &table, bool view) { return m_engine->keyScan(table, view); }
QString Connection::keyOrder(const QString &table) { return m_engine->keyOrder(table); }
QString Connection::returningKey(const QString &table) { return m_engine->returningKey(table); }
QString Connection::matches(const QString &expression) const { return m_engine->matches(expression); }
QStringList Connection::baseTables() const { return m_engine->baseTables(); }
void Connection::keysTaken(const QString &table) { m_engine->keysTaken(table); }
QString Connection::hasValue(const QString &column) const { return m_engine->hasValue(column); }
QString Connection::briefColumns(const QString &column) const { return m_engine->briefColumns(column); }
std::optional<ValueBrief> Connection::readBrief(const QString &table, const QString &column, qint64 key,
                                                qsizetype headBytes)
{
    return m_engine->readBrief(table, column, key, headBytes);
}
QString Connection::fingerprint(const QString &column) const { return m_engine->fingerprint(column); }
bool Connection::rowKeysExhausted(const QString &table) { return m_engine->rowKeysExhausted(table); }
bool Connection::reservesKeys() const { return m_engine->reservesKeys(); }
QList<qint64> Connection::reserveKeys(const QString &table, qsizetype count)
{
    return m_engine->reserveKeys(table, count);
}
// Passed on without counting: nesting is not tracked here, so pairing begin() with commit() or
// rollback() is up to the caller.
void Connection::begin() { m_engine->begin(); }
void Connection::commit() { m_engine->commit(); }
void Connection::rollback() { m_engine->rollback(); }
