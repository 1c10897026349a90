#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>

class Connection;
class Statement;

// A query object: one statement text, and while open one forward-only result
// positioned on a row. Reads are by field name, without regard to case.
class Query : public QObject
{
    Q_OBJECT
public:
    Query(Connection &connection, const QString &name, QObject *parent = nullptr);
    ~Query() override;

    // Replaces the whole statement text; an open result is closed first.
    void setSql(const QString &statement);
    QString sql() const { return m_sql; }
    Connection &connection() const { return m_connection; }

    // Runs the statement and positions on its first row; `values` are bound
    // to its "?" marks in order (Statement::bind).
    void open(const QVariantList &values = {});
    bool isOpen() const { return m_statement != nullptr; }
    bool eof() const { return m_eof; }
    void next();
    void close();

    // NULL, and every field of a result without a current row, reads as "" or 0.
    QString fieldText(const QString &field) const;
    qint64 fieldInt(const QString &field) const;

private:
    QVariant fieldValue(const QString &field) const;
    void fetch();

    Connection &m_connection;
    QString m_sql;
    std::unique_ptr<Statement> m_statement;
    QStringList m_columns;
    bool m_eof = true;
};

// Closes a query object on every way out of a scope, so no result stays open
// after a failure.
class ResultScope
{
public:
    explicit ResultScope(Query &query) : m_query(query) {}
    ~ResultScope() { m_query.close(); }
    ResultScope(const ResultScope &) = delete;
    ResultScope &operator=(const ResultScope &) = delete;

private:
    Query &m_query;
};
