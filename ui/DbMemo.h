#pragma once

#include "ui/TableBinding.h"

#include <QPlainTextEdit>
#include <QString>

class Table;

// A multi-line text box bound to one field of a table object. It shows the
// current record's whole value and is read-only while the table is browsing;
// a keystroke that changes text first puts the record into editing (a new
// record on an empty table). Typed text goes to the field (setValue) as it
// changes, so whatever posts or leaves the record (the navigation bar, whose
// buttons never take the focus) finds it there; and once more when the box
// loses the focus, should a write have been refused. Esc gives back the text
// the field held when the box took the focus.
// A text field of a declared size takes no more characters than that as typed.
class DbMemo : public QPlainTextEdit
{
    Q_OBJECT
public:
    explicit DbMemo(QWidget *parent = nullptr);
    ~DbMemo() override;

    void setTable(Table *table, const QString &fieldName);
    Table *table() const;
    QString fieldName() const { return m_fieldName; }

    // The text as typed, line breaks as the stored value had them.
    QString text() const;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void insertFromMimeData(const QMimeData *source) override;

private:
    int fieldIndex() const;
    bool recordEditing() const;
    bool startEditing();
    void showField();
    // Hands typed text to the field; does nothing unless something was typed
    // since the value was shown or last handed over. May raise.
    void updateRecord();
    void restoreText();
    QString shownText() const;
    // A text with a very long line, held in pieces of one line each.
    void showInPieces(const QString &text);
    // Between places in the text and in the box, which holds a break between pieces.
    qsizetype textPosition(int documentPosition) const;
    int documentPosition(qsizetype textPosition) const;
    // Enter, Backspace and Delete where pieces meet; true when handled.
    bool editAcrossPieces(QKeyEvent *event);
    int sizeLimit() const;
    void keepWithinSize();

    TableBinding m_table{this};
    QString m_fieldName;
    QString m_lineBreak = QStringLiteral("\n");
    QString m_restore;  // what Esc gives back
    bool m_showing = false;
    bool m_pieces = false;
};
