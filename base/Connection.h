#pragma once

#include <QObject>
#include <QSqlDatabase>
#include <QString>

#include <deque>
#include <exception>
#include <memory>
#include <utility>

class Statement;

// Raised when the database access layer itself cannot be made (the SQLite driver
// of Qt SQL is missing). Start-up ends on it; nothing else catches it.
class AccessLayerError : public std::exception
{
public:
    explicit AccessLayerError(QString message);
    const QString &message() const noexcept { return m_message; }
    const char *what() const noexcept override { return m_utf8.constData(); }
    static const char *kind() noexcept { return "EAccessLayerError"; }

private:
    QString m_message;
    QByteArray m_utf8;
};

// The one connection to the question base. Every read and table opening calls
// ensureOpen() first, so a base put in place after a failed start is picked up
// without a restart.
class Connection : public QObject
{
    Q_OBJECT
public:
    // The stored setting: the 18 keys of the connection string, in order.
    static QString storedConnectionString();

    explicit Connection(const QString &connectionString = storedConnectionString(),
                        const QString &driver = QStringLiteral("QSQLITE"),
                        QObject *parent = nullptr);
    ~Connection() override;

    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;

    // The value of the "Data Source" key: the base file, relative to the current folder.
    QString dataSource() const { return m_dataSource; }

    void open();
    // Opens the base when it is closed, and opens it again when the file in
    // its place is no longer the one opened (a host copied a new base in by
    // renaming it over the old one): the next use reads the file that is there.
    void ensureOpen();
    void close();
    bool isOpen() const;
    // Whether changes can be written: the base opened for writing, the file
    // and its folder (where the journal goes) writable.
    bool canWrite() const;

    // The engine's own handle, for statements; valid only while open.
    struct sqlite3 *handle() const;

    // A prepared statement of `sql`, taken from the recently used ones when it
    // is there. Boards of the same theme run the same texts over and over, and
    // preparing costs more than running them.
    std::unique_ptr<Statement> statement(const QString &sql);
    // Hands a statement back when its result is closed.
    void recycle(std::unique_ptr<Statement> statement);

private:
    QSqlDatabase database() const;

    // The opened file's device and inode, to tell it from one put in its place.
    std::pair<quint64, quint64> fileIdentity() const;

    std::deque<std::unique_ptr<Statement>> m_recent;
    std::pair<quint64, quint64> m_openedFile{0, 0};
    QString m_dataSource;
    QString m_name;
};

// The value of one key of a "key=value;..." connection string ("" written as two quotes).
QString connectionStringValue(const QString &connectionString, const QString &key);
