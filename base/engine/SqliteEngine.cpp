/*
 * Opens one SQLite file, compiles and steps SQL on it, and builds the SQL fragments that differ
 * between engines. open() tries the base on a local handle and keeps it only when the schema can
 * be read; prepare() and the engine's own queries then wrap that handle in statement objects. Such
 * a statement borrows the connection, and its failures leave as DataError with SQLite's own
 * message. The connection also carries an SQL function that fingerprints values, registered at
 * opening, so fingerprint() text runs only on connections made here.
 */
#include "base/engine/SqliteEngine.h"
#include "base/DataError.h"
#include "base/table/Fingerprint.h"

#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <sqlite3.h>
#include <sys/stat.h>

#include <algorithm>
#include <limits>

namespace {

// Wait this long for a base that another program holds locked before failing.
constexpr int busyTimeoutMs = 2000;

// Used both to register the function and to write calls to it, so the two cannot drift apart.
const char fingerprintName[] = "tarvella_fingerprint";

// The message belongs to the connection's latest call, so this must run before anything else
// touches the handle.
[[noreturn]] void failOn(sqlite3 *db)
{
    throw DataError(cleanEngineText(QString::fromUtf8(db ? sqlite3_errmsg(db) : sqlite3_errstr(SQLITE_MISUSE))));
}

// A compiled statement on a connection it does not own. Parameters and columns both count from 0
// here, while SQLite counts parameters from 1. Values bound to it stay bound over reset(), and
// column reads are valid only after step() returned true.
class SqliteStatement : public EngineStatement
{
public:
    SqliteStatement(sqlite3 *db, const QString &sql) : m_db(db)
    {
        if (!m_db)
            failOn(nullptr);
        const QByteArray text = sql.toUtf8();
        // Only the first statement in the text is compiled, and whatever follows it is ignored.
        if (sqlite3_prepare_v2(m_db, text.constData(), int(text.size()), &m_stmt, nullptr) != SQLITE_OK) {
            // The destructor does not run for a constructor that throws. On an error SQLite leaves
            // the handle null, and finalizing null does nothing.
            sqlite3_finalize(m_stmt);
            m_stmt = nullptr;
            failOn(m_db);
        }
    }
    ~SqliteStatement() override { sqlite3_finalize(m_stmt); }

    bool step() override
    {
        switch (sqlite3_step(m_stmt)) {
        case SQLITE_ROW:
            return true;
        case SQLITE_DONE:
            return false;
        default:
            failOn(m_db);
        }
    }

    // The return code is dropped because it only repeats the error of the last step, which step()
    // has already thrown.
    void reset() override { sqlite3_reset(m_stmt); }

    void bind(int index, const QVariant &value) override
    {
        const int position = index + 1;
        int rc;
        if (value.isNull()) {
            rc = sqlite3_bind_null(m_stmt, position);
        } else {
            switch (value.typeId()) {
            case QMetaType::Bool:
            case QMetaType::Int:
            case QMetaType::UInt:
            case QMetaType::Long:
            case QMetaType::LongLong:
            case QMetaType::Short:
            case QMetaType::UShort:
                rc = sqlite3_bind_int64(m_stmt, position, value.toLongLong());
                break;
            case QMetaType::ULongLong:
                // The same 64 bits are kept, so a value past the signed range is stored negative:
                // 18446744073709551615 becomes -1.
                rc = sqlite3_bind_int64(m_stmt, position, qint64(value.toULongLong()));
                break;
            case QMetaType::Double:
            case QMetaType::Float:
                rc = sqlite3_bind_double(m_stmt, position, value.toDouble());
                break;
            case QMetaType::QByteArray: {
                const QByteArray data = value.toByteArray();
                // SQLITE_TRANSIENT makes SQLite copy the bytes before returning; the local array
                // is gone by the time the statement runs.
                rc = sqlite3_bind_blob64(m_stmt, position, data.constData(), sqlite3_uint64(data.size()),
                                         SQLITE_TRANSIENT);
                break;
            }
            default: {
                // Strings and any type not listed above go in as their text form.
                const QByteArray text = value.toString().toUtf8();
                rc = sqlite3_bind_text64(m_stmt, position, text.constData(), sqlite3_uint64(text.size()),
                                         SQLITE_TRANSIENT, SQLITE_UTF8);
                break;
            }
            }
        }
        if (rc != SQLITE_OK)
            failOn(m_db);
    }

    void bindUtf8(int index, QByteArrayView text) override
    {
        // A null view binds NULL, while an empty view that is not null binds empty text.
        const int rc = text.isNull()
            ? sqlite3_bind_null(m_stmt, index + 1)
            : sqlite3_bind_text64(m_stmt, index + 1, text.data(), sqlite3_uint64(text.size()), SQLITE_TRANSIENT,
                                  SQLITE_UTF8);
        if (rc != SQLITE_OK)
            failOn(m_db);
    }

    // Counts for the connection, not this statement: read it before another write runs. The same
    // holds for lastInsertId().
    int changes() const override { return sqlite3_changes(m_db); }
    qint64 lastInsertId() const override { return sqlite3_last_insert_rowid(m_db); }
    int columnCount() const override { return sqlite3_column_count(m_stmt); }
    QString columnName(int column) const override { return QString::fromUtf8(sqlite3_column_name(m_stmt, column)); }

    QVariant value(int column) const override
    {
        // Goes by the type of the stored value, not the column's declared type. It is asked before
        // any read, as reading in another form can convert the value in place.
        switch (sqlite3_column_type(m_stmt, column)) {
        case SQLITE_INTEGER:
            return qint64(sqlite3_column_int64(m_stmt, column));
        case SQLITE_FLOAT:
            return sqlite3_column_double(m_stmt, column);
        case SQLITE_TEXT: {
            const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(m_stmt, column));
            // The length is passed along, so text with a NUL character inside is not cut there.
            return QString::fromUtf8(text, sqlite3_column_bytes(m_stmt, column));
        }
        case SQLITE_BLOB: {
            const auto *data = static_cast<const char *>(sqlite3_column_blob(m_stmt, column));
            // An empty blob comes as a null pointer with size 0 and gives an empty array, still
            // distinct from the invalid variant for NULL.
            return QByteArray(data, sqlite3_column_bytes(m_stmt, column));
        }
        default:
            return {};
        }
    }

    // SQLite converts what is not an integer, and NULL reads as 0.
    qint64 int64(int column) const override { return sqlite3_column_int64(m_stmt, column); }

    QByteArrayView utf8(int column) const override
    {
        // The view points into SQLite's memory, valid until the next step, reset or finalize, so
        // copy what must last longer. NULL gives a null view, which bindUtf8() turns back into
        // NULL.
        const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(m_stmt, column));
        return QByteArrayView(text, text ? sqlite3_column_bytes(m_stmt, column) : 0);
    }

private:
    sqlite3 *m_db;
    sqlite3_stmt *m_stmt = nullptr;
};

// Fingerprint::of, as the SQL function the writes' lock checks call.
void fingerprintFunction(sqlite3_context *context, int, sqlite3_value **arguments)
{
    sqlite3_value *value = arguments[0];
    // Taken before the value is read, since reading a number as text may change the type reported.
    const int type = sqlite3_value_type(value);
    if (type == SQLITE_NULL) {
        sqlite3_result_null(context);
        return;
    }
    // The pointer first, then the length, as SQLite asks.
    const void *data = type == SQLITE_BLOB ? sqlite3_value_blob(value) : sqlite3_value_text(value);
    const int size = sqlite3_value_bytes(value);
    // Numbers are passed as their text, integer 42 as the two characters "42", with the type
    // beside them.
    const Fingerprint print = Fingerprint::of(type, QByteArrayView(static_cast<const char *>(data), size));
    sqlite3_result_blob(context, print.bytes.constData(), int(print.bytes.size()), SQLITE_TRANSIENT);
}

DataError::OpenFailure failureOf(int code)
{
    // The low byte is the primary code: SQLITE_BUSY_RECOVERY, 261, masks to 5, SQLITE_BUSY.
    switch (code & 0xff) {
    case SQLITE_CANTOPEN:
        return DataError::OpenFailure::CannotOpen;
    case SQLITE_NOTADB:
        return DataError::OpenFailure::NotABase;
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return DataError::OpenFailure::Busy;
    case SQLITE_READONLY:
        return DataError::OpenFailure::ReadOnly;
    default:
        return DataError::OpenFailure::Other;
    }
}

} // namespace

SqliteEngine::~SqliteEngine()
{
    close();
}

DataError SqliteEngine::openError(const QString &path, int code, const QString &engineText)
{
    return DataError::cannotOpen(path, failureOf(code), engineText);
}

void SqliteEngine::open()
{
    if (m_db)
        return;
    // A URI with mode=rw: a missing file is an error, never a new empty base.
    const QByteArray uri = "file:" + QUrl::toPercentEncoding(m_path, "/") + "?mode=rw";
    sqlite3 *db = nullptr;
    // READWRITE falls back to read-only when the system forbids writing. NOMUTEX leaves out
    // SQLite's locking, so two threads must not use this connection at once.
    const int rc = sqlite3_open_v2(uri.constData(), &db,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_URI | SQLITE_OPEN_PRIVATECACHE
                                       | SQLITE_OPEN_NOMUTEX,
                                   nullptr);
    if (rc != SQLITE_OK) {
        // Even a failed open usually yields a handle, which holds the message and must be closed.
        // The text is copied out first.
        const QString text = cleanEngineText(QString::fromUtf8(db ? sqlite3_errmsg(db) : sqlite3_errstr(rc)));
        sqlite3_close_v2(db);
        throw openError(m_path, rc, text);
    }
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, busyTimeoutMs);
    // SQLite opens any file lazily; reading the schema tells a base from a file
    // that is not one (or is damaged) while we are still opening.
    try {
        // The temporary statement is finalized at the end of this line, or while the error
        // unwinds, so it does not keep the handle alive past the close below.
        SqliteStatement(db, QStringLiteral("select count(*) from sqlite_master")).step();
        // The table objects' writes compare long values by it.
        if (sqlite3_create_function_v2(db, fingerprintName, 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                                       fingerprintFunction, nullptr, nullptr, nullptr)
            != SQLITE_OK)
            failOn(db);
    } catch (const DataError &e) {
        // Read before the close frees the handle. m_db is still null here, so open() can be tried
        // again.
        const int code = sqlite3_errcode(db);
        sqlite3_close_v2(db);
        throw openError(m_path, code, e.message());
    }
    m_db = db;
    m_openedFile = fileIdentity();
}

void SqliteEngine::close()
{
    // Statements still held keep the handle until they are finalized.
    sqlite3_close_v2(m_db);
    // Null marks the engine as closed: open() will open anew, and prepare() throws.
    m_db = nullptr;
}

// An inode number is unique only within its device, so both are needed. {0, 0} stands for a path
// that cannot be examined.
std::pair<quint64, quint64> SqliteEngine::fileIdentity() const
{
    struct stat info;
    if (::stat(QFile::encodeName(m_path).constData(), &info) != 0)
        return {0, 0};
    return {quint64(info.st_dev), quint64(info.st_ino)};
}

bool SqliteEngine::isReplaced() const
{
    // A file deleted since opening yields {0, 0}, which differs from the pair recorded then, so it
    // counts as replaced too.
    return m_db && fileIdentity() != m_openedFile;
}

bool SqliteEngine::canWrite() const
{
    if (!m_db || sqlite3_db_readonly(m_db, "main") != 0)
        return false;
    // The folder must be writable as well, because SQLite creates its journal beside the file.
    const QFileInfo file(m_path);
    return file.isWritable() && QFileInfo(file.absolutePath()).isWritable();
}

std::unique_ptr<EngineStatement> SqliteEngine::prepare(const QString &sql)
{
    return std::make_unique<SqliteStatement>(m_db, sql);
}

void SqliteEngine::run(const QString &sql)
{
    SqliteStatement statement(m_db, sql);
    // Rows are discarded; stepping to the end is what completes the statement.
    while (statement.step()) {
    }
}

QString SqliteEngine::quoted(const QString &identifier) const
{
    // %w doubles the quotes inside the name: a"b becomes "a""b". The buffer is SQLite's and goes
    // back through sqlite3_free().
    char *text = sqlite3_mprintf("\"%w\"", identifier.toUtf8().constData());
    if (!text)
        throw DataError(QStringLiteral("out of memory"));
    const QString result = QString::fromUtf8(text);
    sqlite3_free(text);
    return result;
}

QList<DeclaredColumn> SqliteEngine::declaredColumns(const QString &table)
{
    // Two passes, because whether a column is the row key depends on how many key columns there
    // are, known only after the last row.
    struct Raw { DeclaredColumn column; bool key; };
    QList<Raw> raw;
    int keyColumns = 0;
    SqliteStatement info(m_db, QStringLiteral("pragma table_info(%1)").arg(quoted(table)));
    while (info.step()) {
        // Field 5 is the column's place in the primary key, from 1, or 0 outside it. With a key on
        // (a, b) the count reaches 2 and neither becomes the row key.
        raw << Raw{{info.value(1).toString(), info.value(2).toString(), false}, info.int64(5) > 0};
        if (raw.last().key)
            ++keyColumns;
    }
    QList<DeclaredColumn> columns;
    for (Raw &r : raw) {
        // Only the exact type INTEGER on the sole key column makes a rowid alias.
        r.column.rowKey = r.key && keyColumns == 1
            && r.column.type.trimmed().compare(QLatin1String("INTEGER"), Qt::CaseInsensitive) == 0;
        columns << r.column;
    }
    return columns;
}

bool SqliteEngine::isView(const QString &table)
{
    SqliteStatement type(m_db, QStringLiteral("select type from sqlite_master where name = ? collate nocase"));
    type.bind(0, table);
    // A name the schema does not hold gives false, as there is no row to step to.
    return type.step() && type.value(0).toString() != QLatin1String("table");
}

QString SqliteEngine::rowSource(const QString &table, bool view)
{
    // A view has no rowid: its rows are numbered in the order it delivers them.
    if (view)
        return QStringLiteral("(select row_number() over () as rowid, * from %1)").arg(quoted(table));
    return quoted(table);
}

QString SqliteEngine::keyScan(const QString &table, bool view)
{
    // "not indexed": from the table itself, not the smallest covering index the
    // planner would take; a damaged index must not make up rows or hide them.
    return view ? QStringLiteral("select rowid from %1").arg(rowSource(table, view))
                : QStringLiteral("select rowid from %1 not indexed").arg(quoted(table));
}

QString SqliteEngine::hasValue(const QString &column) const
{
    // typeof() reads only the record header, never the long value itself.
    return QStringLiteral("typeof(%1) <> 'null'").arg(column);
}

QString SqliteEngine::briefColumns(const QString &column) const
{
    // As bytes, so text counts by its bytes too. SQLite reads the whole value
    // for substr(): readBrief() avoids that for the table's own rows.
    return QStringLiteral("length(cast(%1 as blob)), substr(cast(%1 as blob), 1, ?)").arg(column);
}

std::optional<ValueBrief> SqliteEngine::readBrief(const QString &table, const QString &column, qint64 key,
                                                  qsizetype headBytes)
{
    if (!m_db)
        failOn(nullptr);
    // Incremental reading: the value's size from the record's header, and
    // only the pages that hold its first bytes.
    sqlite3_blob *blob = nullptr;
    const QByteArray tableName = table.toUtf8();
    const QByteArray columnName = column.toUtf8();
    if (sqlite3_blob_open(m_db, "main", tableName.constData(), columnName.constData(), key, 0, &blob) != SQLITE_OK) {
        // NULL, a number, no such row (or a view): the SQL read says which.
        sqlite3_blob_close(blob);
        // No value here means "not readable this way", not an error.
        return std::nullopt;
    }
    ValueBrief brief{false, sqlite3_blob_bytes(blob), {}};
    // Never more than the value holds: 100 bytes asked of a 30-byte value give 30, and a negative
    // count gives 0.
    brief.head.resize(std::clamp<qint64>(headBytes, 0, brief.size));
    if (sqlite3_blob_read(blob, brief.head.data(), int(brief.head.size()), 0) != SQLITE_OK) {
        // Built before the blob is closed, since closing may replace the connection's message.
        const DataError error(cleanEngineText(QString::fromUtf8(sqlite3_errmsg(m_db))));
        sqlite3_blob_close(blob);
        throw error;
    }
    sqlite3_blob_close(blob);
    return brief;
}

QString SqliteEngine::matches(const QString &expression) const
{
    // IS, unlike =, is true when both sides are NULL, so a bound NULL finds rows without a value.
    return QStringLiteral("%1 IS ?").arg(expression);
}

// Each index comes after its table, so the statements must run in list order.
QStringList SqliteEngine::baseTables() const
{
    // As data/sample.sql makes them.
    return {QStringLiteral("CREATE TABLE Themes (th_id INTEGER PRIMARY KEY AUTOINCREMENT, th_name VARCHAR(50),"
                           " th_kind INTEGER DEFAULT 0)"),
            QStringLiteral("CREATE TABLE Categories (cat_id INTEGER PRIMARY KEY AUTOINCREMENT, cat_name NVARCHAR(50),"
                           " theme_id INTEGER)"),
            QStringLiteral("CREATE TABLE Questions (q_id INTEGER PRIMARY KEY AUTOINCREMENT, q_text TEXT,"
                           " category_id INTEGER, q_img BLOB, q_cost INTEGER, q_answer VARCHAR(255),"
                           " q_en INTEGER DEFAULT 1, q_img_first INTEGER DEFAULT 0, q_kind INTEGER DEFAULT 0,"
                           " q_media BLOB)"),
            QStringLiteral("CREATE INDEX categories_theme ON Categories(theme_id)"),
            QStringLiteral("CREATE INDEX questions_category ON Questions(category_id)")};
}

QString SqliteEngine::fingerprint(const QString &column) const
{
    // Both arguments are filled in one pass, so a "%1" inside the column text is left alone.
    return QStringLiteral("%1(%2)").arg(QLatin1String(fingerprintName), column);
}

bool SqliteEngine::rowKeysExhausted(const QString &table)
{
    // Only AUTOINCREMENT runs out: it never gives a key past the largest one
    // given, deleted or not. Without it SQLite takes an unused key at random.
    SqliteStatement sequence(m_db, QStringLiteral("select 1 from sqlite_master where name = 'sqlite_sequence'"));
    // The sequence table exists only once an AUTOINCREMENT table has been created; querying it
    // before that would fail.
    if (!sequence.step())
        return false;
    SqliteStatement given(m_db, QStringLiteral("select seq from sqlite_sequence where name = ? collate nocase"));
    given.bind(0, table);
    // No row means no key has been recorded for the table, so none have run out.
    return given.step() && given.int64(0) == std::numeric_limits<qint64>::max();
}

void SqliteEngine::begin()
{
    // Immediate: a base another program holds is refused here, before a row.
    run(QStringLiteral("begin immediate"));
}

void SqliteEngine::commit()
{
    run(QStringLiteral("commit"));
}

// Like commit(), throws when no transaction is open.
void SqliteEngine::rollback()
{
    run(QStringLiteral("rollback"));
}

// fingerprintFunction() passes SQLite's type number on unconverted, so a mismatch must stop the
// build.
static_assert(Fingerprint::Integer == SQLITE_INTEGER && Fingerprint::Real == SQLITE_FLOAT
                  && Fingerprint::Text == SQLITE_TEXT && Fingerprint::Blob == SQLITE_BLOB,
              "fingerprints number storage classes as SQLite does");
