#pragma once

#include "base/Table.h"

#include <QList>
#include <QObject>
#include <QPointer>

#include <functional>

// A control's hold on one table object: the signals it follows the table by,
// all dropped together when it binds another table or none, and let go when
// the table is destroyed (then `gone` runs, so the control can show nothing).
class TableBinding
{
public:
    explicit TableBinding(QObject *owner) : m_owner(owner) {}
    ~TableBinding() { release(); }

    TableBinding(const TableBinding &) = delete;
    TableBinding &operator=(const TableBinding &) = delete;

    Table *table() const { return m_table; }
    Table *operator->() const { return m_table; }
    explicit operator bool() const { return m_table; }

    // Drops what the old table was followed by and holds `table` (may be null).
    void bind(Table *table, std::function<void()> gone = {})
    {
        release();
        m_table = table;
        if (!table)
            return;
        m_connections << QObject::connect(table, &QObject::destroyed, m_owner, [this, gone = std::move(gone)] {
            m_table = nullptr;
            m_connections.clear();
            if (gone)
                gone();
        });
    }

    // Follows one more signal of the bound table, run in the owner's context.
    template<typename Signal, typename Slot>
    void follow(Signal signal, Slot &&slot, Qt::ConnectionType type = Qt::AutoConnection)
    {
        if (m_table)
            m_connections << QObject::connect(m_table.data(), signal, m_owner, std::forward<Slot>(slot), type);
    }

    // Follows everything that moves or changes the current record (and opening,
    // closing, refreshing): `show` runs on each.
    void followCurrentRecord(const std::function<void()> &show)
    {
        follow(&Table::currentChanged, show);
        follow(&Table::stateChanged, show);
        follow(&Table::rowsReset, show);
        follow(&Table::rowChanged, [this, show](int row) {
            if (m_table && row == m_table->recNo())
                show();
        });
    }

    void release()
    {
        for (const QMetaObject::Connection &c : std::as_const(m_connections))
            QObject::disconnect(c);
        m_connections.clear();
        m_table = nullptr;
    }

private:
    QObject *m_owner;
    QPointer<Table> m_table;
    QList<QMetaObject::Connection> m_connections;
};
