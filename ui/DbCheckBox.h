#pragma once

#include "ui/TableBinding.h"

#include <QCheckBox>
#include <QString>


// A check box bound to one integer field of a table object: checked when the
// current record holds 1, unchecked for 0, NULL, text or anything else. The
// field changes only when the user changes the box (to 1 or 0), putting the
// record into editing (a new record on an empty table); it is saved as every
// change is, when the record is posted or left. Disabled while the table is
// closed or cannot be changed, and when it has no such field.
class DbCheckBox : public QCheckBox
{
    Q_OBJECT
public:
    explicit DbCheckBox(QWidget *parent = nullptr);
    ~DbCheckBox() override;

    void setTable(Table *table, const QString &fieldName);

private:
    int fieldIndex() const;
    void showField();
    void userChanged(bool checked);

    TableBinding m_table{this};
    QString m_fieldName;
};
