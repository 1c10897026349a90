#pragma once

#include "ui/TableBinding.h"

#include <QComboBox>
#include <QList>
#include <QString>
#include <utility>

// A list bound to one integer field of a table object: each item a text and
// the value it stores. The current record's value picks its item; a value
// no item has (NULL, text, another number) shows as the first item. The
// field changes only when the user picks an item, putting the record into
// editing (a new record on an empty table). Disabled while the table is
// closed or cannot be changed, and when it has no such field.
class DbChoice : public QComboBox
{
    Q_OBJECT
public:
    explicit DbChoice(QWidget *parent = nullptr);
    ~DbChoice() override;

    void setChoices(const QList<std::pair<QString, qint64>> &choices);
    void setTable(Table *table, const QString &fieldName);

private:
    int fieldIndex() const;
    void showField();
    void userChose(int index);

    TableBinding m_table{this};
    QString m_fieldName;
};
