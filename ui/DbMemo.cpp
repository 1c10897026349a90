#include "ui/DbMemo.h"

#include "base/Table.h"
#include "base/Values.h"
#include "ui/Guard.h"
#include "ui/LongLines.h"

#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QTextCursor>
#include <QTextDocument>

namespace {

// Keys that change the text, and so need the record in editing first.
bool changesText(const QKeyEvent *e)
{
    static const QKeySequence::StandardKey edits[] = {
        QKeySequence::Paste, QKeySequence::Cut, QKeySequence::Delete, QKeySequence::Backspace,
        QKeySequence::DeleteEndOfWord, QKeySequence::DeleteStartOfWord, QKeySequence::DeleteEndOfLine,
        QKeySequence::DeleteCompleteLine, QKeySequence::InsertParagraphSeparator,
        QKeySequence::InsertLineSeparator,
    };
    for (QKeySequence::StandardKey key : edits) {
        if (e->matches(key))
            return true;
    }
    switch (e->key()) {
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return true;
    default:
        break;
    }
    // A typed character; Ctrl without Alt (AltGr) is a command, not text.
    const Qt::KeyboardModifiers mods = e->modifiers();
    if ((mods & Qt::ControlModifier) && !(mods & Qt::AltModifier))
        return false;
    const QString text = e->text();
    return !text.isEmpty() && text.at(0).isPrint();
}

} // namespace

DbMemo::DbMemo(QWidget *parent)
    : QPlainTextEdit(parent)
{
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setTabChangesFocus(true);
    setFocusPolicy(Qt::StrongFocus);
    connect(this, &QPlainTextEdit::textChanged, this, &DbMemo::keepWithinSize);
    showField();
}

DbMemo::~DbMemo() = default;

Table *DbMemo::table() const
{
    return m_table.table();
}

void DbMemo::setTable(Table *table, const QString &fieldName)
{
    const auto show = [this] { showField(); };
    m_table.bind(table, show);
    m_fieldName = fieldName;
    m_table.follow(&Table::currentChanged, show);
    m_table.follow(&Table::stateChanged, show);
    m_table.follow(&Table::rowsReset, show);
    // Direct: the text must be in the field before the table reads it.
    m_table.follow(&Table::aboutToPost, [this] { attempt([this] { updateRecord(); }); }, Qt::DirectConnection);
    showField();
}

int DbMemo::fieldIndex() const
{
    return m_table && m_table->isOpen() ? m_table->fieldIndex(m_fieldName) : -1;
}

bool DbMemo::recordEditing() const
{
    return m_table && (m_table->state() == Table::State::Editing || m_table->state() == Table::State::Inserting);
}

// The document's text with every break as "\n" (toPlainText would also turn
// no-break spaces into spaces).
QString DbMemo::shownText() const
{
    QString raw = document()->toRawText();
    raw.replace(QChar::ParagraphSeparator, u'\n');
    raw.replace(QChar::LineSeparator, u'\n');
    return raw;
}

QString DbMemo::text() const
{
    QString t = shownText();
    if (m_lineBreak != QLatin1String("\n"))
        t.replace(u'\n', m_lineBreak);
    return t;
}

void DbMemo::showField()
{
    QString stored;
    const int field = fieldIndex();
    if (field >= 0 && m_table->recNo() >= 0) {
        attempt([&] { stored = m_table->value(field).toString(); });
    }
    // Text written elsewhere with "\r\n" breaks is written back the same way.
    m_lineBreak = stored.contains(QLatin1String("\r\n")) ? QStringLiteral("\r\n") : QStringLiteral("\n");
    stored.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    // The same text stays as it is, so starting to edit keeps the cursor where it was.
    if (stored != shownText()) {
        m_showing = true;
        // The text is edited here, so a very long line cannot be cut as the
        // question window cuts it; wrapped anywhere, Qt lays it out in time
        // that grows with its length, not with its square. Other texts keep
        // wrapping at word boundaries.
        setWordWrapMode(hasLongLine(stored) ? QTextOption::WrapAnywhere : QTextOption::WrapAtWordBoundaryOrAnywhere);
        setPlainText(stored);
        m_showing = false;
    }
    document()->setModified(false);

    const bool editable = recordEditing() && field >= 0;
    setReadOnly(!editable);
    if (!editable) {
        // Still browsable with the keyboard, and still taking the focus.
        setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        // Composed input, too, starts editing (see inputMethodEvent).
        setAttribute(Qt::WA_InputMethodEnabled, m_table && m_table->canModify() && field >= 0);
    }
}

int DbMemo::sizeLimit() const
{
    const int field = fieldIndex();
    if (field < 0)
        return 0;
    const Table::Field &f = m_table->field(field);
    return f.kind == Table::Kind::String || f.kind == Table::Kind::WideString ? f.size : 0;
}

// Typed or pasted text past the field's size is dropped where it went in,
// never half a character.
void DbMemo::keepWithinSize()
{
    const int limit = sizeLimit();
    if (m_showing || limit <= 0 || isReadOnly())
        return;
    // Counted as the base counts characters: an emoji is one.
    QTextCursor cursor = textCursor();
    const auto [start, end] = excessBefore(shownText(), limit, cursor.position());
    if (start == end)
        return;
    cursor.setPosition(int(start));
    cursor.setPosition(int(end), QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
    setTextCursor(cursor);
}

bool DbMemo::startEditing()
{
    Table *t = m_table.table();
    const int field = fieldIndex();
    if (!t || field < 0 || !t->canModify() || t->field(field).readOnly)
        return false;
    if (!attempt([t] { t->isEmpty() ? t->append() : t->edit(); }))
        return false;
    return !isReadOnly();
}

void DbMemo::updateRecord()
{
    const int field = fieldIndex();
    if (field < 0 || !recordEditing() || !document()->isModified())
        return;
    const QString typed = text();
    m_table->setValue(field, typed.isEmpty() ? QVariant() : QVariant(typed));
    document()->setModified(false);
}

void DbMemo::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        // The stored text back; the record itself stays as it is.
        showField();
        selectAll();
        event->accept();
        return;
    }
    if (isReadOnly() && changesText(event) && !startEditing()) {
        event->accept();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void DbMemo::inputMethodEvent(QInputMethodEvent *event)
{
    const bool composes = !event->commitString().isEmpty() || !event->preeditString().isEmpty();
    if (isReadOnly() && composes && !startEditing()) {
        event->accept();
        return;
    }
    QPlainTextEdit::inputMethodEvent(event);
}

void DbMemo::focusOutEvent(QFocusEvent *event)
{
    QPlainTextEdit::focusOutEvent(event);
    // A popup or another window taking over leaves the focus here in this window.
    if (event->reason() == Qt::PopupFocusReason || event->reason() == Qt::ActiveWindowFocusReason)
        return;
    attempt([this] { updateRecord(); });
}
