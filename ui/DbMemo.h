#pragma once

#include "ui/TableBinding.h"

#include <QPlainTextEdit>
#include <QString>

class Table;

// A multi-line text box bound to one field of a table object. It shows the
// current record's whole value and is read-only while the table is browsing;
// a keystroke that changes text first puts the record into editing (a new
// record on an empty table). Typed text is handed to the field when the box
// loses the focus and when the table is about to post or leave the record, so
// buttons that never take the focus (the navigation bar) lose nothing.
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
    // Hands typed text to the field; does nothing unless something was typed
    // since the value was shown. May raise.
    void updateRecord();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void insertFromMimeData(const QMimeData *source) override;

private:
    int fieldIndex() const;
    bool recordEditing() const;
    bool startEditing();
    void showField();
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
    bool m_showing = false;
    bool m_pieces = false;
};
