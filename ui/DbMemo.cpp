#include "ui/DbMemo.h"

#include "base/Table.h"
#include "base/Values.h"
#include "ui/Guard.h"
#include "ui/LongLines.h"

#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMimeData>
#include <QTextBlock>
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

// Marks the blocks that continue the line before them: a very long line is
// held in pieces, so that the box lays out only those it shows; the text has
// no break there.
constexpr int continuesLine = QTextFormat::UserProperty + 1;

bool continues(const QTextBlock &block)
{
    return block.blockFormat().boolProperty(continuesLine);
}

bool isLineEnd(QChar c)
{
    return c == u'\n' || c == QChar::ParagraphSeparator;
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
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        keepWithinSize();
        if (!m_showing)
            attempt([this] { updateRecord(); });
    });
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
    QString raw;
    if (m_pieces) {
        for (QTextBlock b = document()->begin(); b.isValid(); b = b.next()) {
            if (b != document()->begin() && !continues(b))
                raw += u'\n';
            raw += b.text();
        }
    } else {
        raw = document()->toRawText();
    }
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
        const QTextOption::WrapMode wrap = hasLongLine(stored) ? QTextOption::WrapAnywhere
                                                               : QTextOption::WrapAtWordBoundaryOrAnywhere;
        // A new mode lays out what the box holds again: the old text goes
        // first, or a long line would be laid out at word boundaries.
        if (wrap != wordWrapMode())
            clear();
        setWordWrapMode(wrap);
        m_pieces = wrap == QTextOption::WrapAnywhere;
        if (m_pieces)
            showInPieces(stored);
        else
            setPlainText(stored);
        m_showing = false;
    }
    document()->setModified(false);
    m_restore = text();

    const bool editable = recordEditing() && field >= 0;
    setReadOnly(!editable);
    if (!editable) {
        // Still browsable with the keyboard, and still taking the focus.
        setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        // Composed input, too, starts editing (see inputMethodEvent).
        setAttribute(Qt::WA_InputMethodEnabled, m_table && m_table->canModify() && field >= 0);
    }
}

void DbMemo::showInPieces(const QString &text)
{
    setPlainText(cutLongLines(text));
    // Each block the text does not break before is marked as continuing its line.
    QTextDocument *doc = document();
    doc->setUndoRedoEnabled(false);
    QTextBlockFormat continuing;
    continuing.setProperty(continuesLine, true);
    QTextCursor cursor(doc);
    // One edit: the box lays the blocks out once, not once for each mark.
    cursor.beginEditBlock();
    qsizetype at = 0;
    for (QTextBlock b = doc->begin(); b.next().isValid(); b = b.next()) {
        at += b.length() - 1;
        if (at < text.size() && isLineEnd(text.at(at))) {
            ++at;
            continue;
        }
        cursor.setPosition(b.next().position());
        cursor.mergeBlockFormat(continuing);
    }
    cursor.endEditBlock();
    doc->setUndoRedoEnabled(true);
}

qsizetype DbMemo::textPosition(int documentPosition) const
{
    if (!m_pieces)
        return documentPosition;
    qsizetype joins = 0;
    for (QTextBlock b = document()->begin().next(); b.isValid() && b.position() <= documentPosition; b = b.next())
        joins += continues(b) ? 1 : 0;
    return documentPosition - joins;
}

int DbMemo::documentPosition(qsizetype textPosition) const
{
    if (!m_pieces)
        return int(textPosition);
    // Each block begins one position after its text would without the break.
    qsizetype joins = 0;
    for (QTextBlock b = document()->begin().next(); b.isValid(); b = b.next()) {
        if (continues(b)) {
            if (b.position() - joins - 1 >= textPosition)
                break;
            ++joins;
        } else if (b.position() - joins > textPosition) {
            break;
        }
    }
    return int(textPosition + joins);
}

bool DbMemo::editAcrossPieces(QKeyEvent *event)
{
    if (!m_pieces || isReadOnly())
        return false;
    QTextCursor cursor = textCursor();
    const bool plain = (event->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier)) == Qt::NoModifier;
    const bool enter = event->matches(QKeySequence::InsertParagraphSeparator)
        || ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
            && !(event->modifiers() & Qt::ShiftModifier));
    if (enter) {
        // A real break: the block after it does not continue the line.
        cursor.insertBlock(QTextBlockFormat(), cursor.charFormat());
    } else if (!cursor.hasSelection() && plain && event->key() == Qt::Key_Backspace
               && cursor.atBlockStart() && continues(cursor.block())) {
        // The piece's start is not a character: the one before it goes.
        cursor.movePosition(QTextCursor::PreviousCharacter);
        cursor.deletePreviousChar();
    } else if (!cursor.hasSelection() && plain && event->key() == Qt::Key_Delete && cursor.atBlockEnd()
               && continues(cursor.block().next())) {
        cursor.movePosition(QTextCursor::NextCharacter);
        cursor.deleteChar();
    } else {
        return false;
    }
    setTextCursor(cursor);
    ensureCursorVisible();
    event->accept();
    return true;
}

void DbMemo::insertFromMimeData(const QMimeData *source)
{
    if (!m_pieces || !source->hasText()) {
        QPlainTextEdit::insertFromMimeData(source);
        return;
    }
    // Pasted lines break as they did where they came from, even inside a piece.
    QString text = source->text();
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(u'\r', u'\n');
    QTextCursor cursor = textCursor();
    cursor.beginEditBlock();
    const QStringList lines = text.split(u'\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (i > 0)
            cursor.insertBlock(QTextBlockFormat(), cursor.charFormat());
        cursor.insertText(lines.at(i));
    }
    cursor.endEditBlock();
    setTextCursor(cursor);
    ensureCursorVisible();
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
    const auto [start, end] = excessBefore(shownText(), limit, textPosition(cursor.position()));
    if (start == end)
        return;
    cursor.setPosition(documentPosition(start));
    cursor.setPosition(documentPosition(end), QTextCursor::KeepAnchor);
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
        restoreText();
        selectAll();
        event->accept();
        return;
    }
    if (isReadOnly() && changesText(event) && !startEditing()) {
        event->accept();
        return;
    }
    if (editAcrossPieces(event))
        return;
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

// The text the box was shown or took the focus with, in the field again;
// the record itself stays as it is.
void DbMemo::restoreText()
{
    const int field = fieldIndex();
    if (field < 0 || !recordEditing() || text() == m_restore)
        return;
    attempt([&] { m_table->setValue(field, m_restore.isEmpty() ? QVariant() : QVariant(m_restore)); });
    showField();
}

void DbMemo::focusInEvent(QFocusEvent *event)
{
    QPlainTextEdit::focusInEvent(event);
    if (event->reason() != Qt::PopupFocusReason && event->reason() != Qt::ActiveWindowFocusReason)
        m_restore = text();
}

void DbMemo::focusOutEvent(QFocusEvent *event)
{
    QPlainTextEdit::focusOutEvent(event);
    // A popup or another window taking over leaves the focus here in this window.
    if (event->reason() == Qt::PopupFocusReason || event->reason() == Qt::ActiveWindowFocusReason)
        return;
    attempt([this] { updateRecord(); });
}
