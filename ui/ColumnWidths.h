#pragma once

#include <QList>
#include <QObject>

class QTableView;
class TableModel;

// The grid's column widths: a column's stored width where it has one, else
// one that fits its field's size in digits and its title. A column the user
// has resized keeps its width when the widths are worked out again.
class ColumnWidths : public QObject
{
    Q_OBJECT
public:
    explicit ColumnWidths(QTableView *view);

    // Follows `model`: widths are worked out again whenever it is reset.
    void setModel(TableModel *model);
    void apply();

private:
    QTableView *m_view;
    TableModel *m_model = nullptr;
    QList<bool> m_userWidths;
    bool m_applying = false;
};
