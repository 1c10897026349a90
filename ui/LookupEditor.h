#pragma once

#include <QLineEdit>

class LookupList;
class QToolButton;
class TableModel;

// The open cell of a lookup column: the chosen name, not typed into, and a
// drop-down button (or Alt+Down, Alt+Up) that opens the list of every name of
// the looked-up table. Moving in the list moves that table's current record;
// choosing sets the record's key field. Failures show in the standard error box.
class LookupEditor : public QLineEdit
{
    Q_OBJECT
public:
    LookupEditor(TableModel *model, int column, QWidget *parent);

    void dropDown();
    bool isDroppedDown() const;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void choose(int row);
    void follow(int row);

    TableModel *m_model;
    int m_column;
    QToolButton *m_button;
    LookupList *m_list;
    QList<QVariant> m_keys;
};
