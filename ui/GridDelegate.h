#pragma once

#include <QStyledItemDelegate>

#include <functional>

class QKeyEvent;

// Makes the open cells of a data grid: a line edit limited to the field's size
// (integer cells taking only digits and signs), or a lookup cell with its list.
// Typed text reaches the model through setModelData() (the model's setData),
// and only text typed since the cell showed its field; a refused text stays
// in the cell. Keys that move or end editing go to the grid first; the grid's
// open cell (CellEditing) decides when text is handed over, Qt's own
// hand-over on leaving the cell is not used.
class GridDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    using KeyHandler = std::function<bool(QKeyEvent *)>;

    explicit GridDelegate(QObject *parent = nullptr);

    // Called for every key pressed in an open cell; true when the grid took it.
    void setKeyHandler(KeyHandler handler) { m_keys = std::move(handler); }

    // True, with a beep, for a typed character an integer cell does not take:
    // anything printable but digits and the signs.
    static bool rejectsForInteger(const QKeyEvent *key);

    // Closes an open cell through its view, nothing handed over.
    void close(QWidget *editor);

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;
    void updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                              const QModelIndex &index) const override;

signals:
    void editorCreated(QWidget *editor, const QModelIndex &index) const;

protected:
    bool eventFilter(QObject *object, QEvent *event) override;

private:
    KeyHandler m_keys;
};
