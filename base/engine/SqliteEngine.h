#pragma once

#include "base/engine/Engine.h"

#include <utility>

class DataError;
struct sqlite3;

// SQLite behind Connection: a file opened with SQLite's own API, read-write
// when the file and its folder allow it, else read-only; a missing file is an
// error, never a new empty base. A base another program holds locked is waited
// for, then refused.
class SqliteEngine : public Engine
{
public:
    explicit SqliteEngine(QString path) : m_path(std::move(path)) {}
    ~SqliteEngine() override;

    // The opening error for `path` from SQLite's result code (extended codes
    // too) and its words: the host's words where we have them, SQLite's else.
    static DataError openError(const QString &path, int code, const QString &engineText);

    void open() override;
    void close() override;
    bool isOpen() const override { return m_db != nullptr; }
    bool isReplaced() const override;
    bool canWrite() const override;
    std::unique_ptr<EngineStatement> prepare(const QString &sql) override;
    // Each row its own insert: SQLite writes it without a round trip.
    std::unique_ptr<EngineStatement> prepareBulk(const QString &insert, const QString &, const QStringList &) override
    {
        return prepare(insert);
    }

    QString quoted(const QString &identifier) const override;
    // SQLite finds a table by its name in any case, quoted or not.
    QString ownName(const QString &table) override { return table; }
    QString tableName(const QString &table) override { return table; }
    QList<DeclaredColumn> declaredColumns(const QString &table) override;
    bool isView(const QString &table) override;
    QString rowKey(const QString &) override { return QStringLiteral("rowid"); }
    QString rowSource(const QString &table, bool view) override;
    QString keyScan(const QString &table, bool view) override;
    // A plain read of a table goes in rowid order by itself.
    QString keyOrder(const QString &) override { return {}; }
    // sqlite3_last_insert_rowid() gives the key of any insert.
    QString returningKey(const QString &) override { return {}; }
    QString hasValue(const QString &column) const override;
    QString fingerprint(const QString &column) const override;
    QString briefColumns(const QString &column) const override;
    std::optional<ValueBrief> readBrief(const QString &table, const QString &column, qint64 key,
                                        qsizetype headBytes) override;
    QString matches(const QString &expression) const override;
    QStringList baseTables() const override;
    // AUTOINCREMENT keeps the largest key written, given or not.
    void keysTaken(const QString &) override {}
    bool rowKeysExhausted(const QString &table) override;
    // An insert's key is there at once (sqlite3_last_insert_rowid): nothing to wait for.
    bool reservesKeys() const override { return false; }
    QList<qint64> reserveKeys(const QString &, qsizetype) override { return {}; }
    void begin() override;
    void commit() override;
    void rollback() override;

private:
    void run(const QString &sql);
    // The file's device and inode, to tell the opened one from one put in its place.
    std::pair<quint64, quint64> fileIdentity() const;

    QString m_path;
    sqlite3 *m_db = nullptr;
    std::pair<quint64, quint64> m_openedFile{0, 0};
};
