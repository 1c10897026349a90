/*
 * Turns keys, mouse presses and focus changes into moves, edits and posts on a Table. The table
 * decides the current row and m_column the column; followTable() brings the view to that cell when
 * the table reports currentChanged. Keys from the grid and from an open cell meet in handleKey().
 * A record is left in a fixed order: commitCell(), closeCell(), submitChanged(), and a refusal by
 * the first or the last stops the move.
 */
#include "ui/DbGrid.h"
#include "ui/Boxes.h"
#include "ui/CellEditing.h"
#include "ui/ColumnWidths.h"
#include "ui/GridDelegate.h"
#include "ui/Guard.h"
#include "ui/LookupEditor.h"
#include "ui/RowIndicator.h"
#include "ui/TableModel.h"

#include "base/Table.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>

#include <limits>

DbGrid::DbGrid(QWidget *parent)
    : QTableView(parent), m_delegate(new GridDelegate(this))
{
    setVerticalHeader(new RowIndicator(this));
    setItemDelegate(m_delegate);
    // Qt's own triggers are off, so that openCell() decides which cells open and when.
    setEditTriggers(NoEditTriggers);
    setSelectionMode(SingleSelection);
    setSelectionBehavior(SelectItems);
    setTabKeyNavigation(true);
    setShowGrid(true);
    setWordWrap(false);
    setCornerButtonEnabled(false);
    setHorizontalScrollMode(ScrollPerPixel);

    QHeaderView *titles = horizontalHeader();
    titles->setSectionsMovable(true);
    titles->setSectionResizeMode(QHeaderView::Interactive);
    titles->setHighlightSections(false);
    titles->setSectionsClickable(false);
    titles->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    titles->setStretchLastSection(false);
    // The style's default minimum could be wider than a narrow stored width.
    titles->setMinimumSectionSize(1);
    m_widths = new ColumnWidths(this);

    // `true` marks keys that come from the open cell, where Left, Right and plain characters
    // belong to the text.
    m_delegate->setKeyHandler([this](QKeyEvent *event) { return handleKey(event, true); });
    // m_model is null until setDataSource(); this is called only for a live table or an already
    // open cell, so it is set by then.
    m_cell = new CellEditing(this, m_delegate, [this] { return m_model->index(viewRow(), m_column); });
    connect(qApp, &QApplication::focusChanged, this, &DbGrid::focusMoved);
    updateMetrics();
}

DbGrid::~DbGrid()
{
    // QWidget's own destructor moves the focus on, after this grid is gone.
    disconnect(qApp, &QApplication::focusChanged, this, &DbGrid::focusMoved);
}

void DbGrid::setDataSource(TableModel *model)
{
    m_model = model;
    setModel(model);
    m_cell->setModel(model);
    m_widths->setModel(model);
    connect(model->table(), &Table::currentChanged, this, [this] { followTable(); });
    m_widths->apply();
    followTable();
}

void DbGrid::setTitleColor(const QColor &color)
{
    QPalette pal = horizontalHeader()->palette();
    pal.setColor(QPalette::ButtonText, color);
    pal.setColor(QPalette::WindowText, color);
    horizontalHeader()->setPalette(pal);
}

QLineEdit *DbGrid::cellEditor() const
{
    return m_cell->editor();
}

Table *DbGrid::table() const
{
    return m_model ? m_model->table() : nullptr;
}

bool DbGrid::isLive() const
{
    return table() && table()->isOpen();
}

int DbGrid::viewRow() const
{
    // Row 0 is also the answer when there is no current record, so it does not prove that one
    // exists.
    return isLive() && table()->recNo() >= 0 ? table()->recNo() : 0;
}

int DbGrid::pageRows() const
{
    // A viewport 205 pixels high with rows of 20 holds 10 full rows. The two floors of 1 prevent
    // division by zero and a page of no rows.
    const int rowHeight = std::max(1, verticalHeader()->defaultSectionSize());
    return std::max(1, viewport()->height() / rowHeight);
}

// --- keys ----------------------------------------------------------------------

void DbGrid::keyPressEvent(QKeyEvent *event)
{
    if (!isLive() || !handleKey(event, false))
        event->ignore();
}

bool DbGrid::handleKey(QKeyEvent *event, bool inEditor)
{
    if (!isLive())
        return false;
    // Arrows and Enter on the numeric keypad carry the keypad flag; without it they match the
    // plain keys.
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    const bool ctrl = mods & Qt::ControlModifier;
    const bool plain = mods == Qt::NoModifier;
    Table *t = table();
    switch (event->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
        if (mods & Qt::AltModifier) {
            // A lookup cell opens, and with it its list; an open cell handles it itself.
            const Table::Field *field = m_model->fieldAt(m_column);
            if (inEditor || !field || !field->isLookup())
                return false;
            // The key goes along, so the new editor receives Alt+Up or Alt+Down as well.
            openCell(event);
            return true;
        }
        if (event->key() == Qt::Key_Up)
            moveToRecord(t->recNo() - 1);
        else if (t->eof())
            appendAtEnd();
        else
            moveToRecord(t->recNo() + 1);
        return true;
    case Qt::Key_PageUp:
        // moveToRecord() ignores negative rows, so from row 3 with 10 rows to a page the target
        // must be 0, not -7.
        moveToRecord(std::max(0, t->recNo() - pageRows()));
        return true;
    case Qt::Key_PageDown:
        moveToRecord(t->recNo() + pageRows());
        return true;
    case Qt::Key_Home:
    case Qt::Key_End:
        if (ctrl) {
            // The last row of all, also of rows not read yet.
            moveToRecord(event->key() == Qt::Key_Home ? 0 : std::numeric_limits<int>::max());
            return true;
        }
        if (inEditor)
            return false;
        setColumn(edgeColumn(event->key() == Qt::Key_End, false));
        return true;
    case Qt::Key_Left:
    case Qt::Key_Right:
        if (inEditor)
            return false;
        setColumn(stepColumn(m_column, event->key() == Qt::Key_Right ? 1 : -1, false));
        return true;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        tab(event->key() == Qt::Key_Tab && !(mods & Qt::ShiftModifier));
        return true;
    case Qt::Key_Insert:
        // On a table that cannot be changed, a plain Insert is swallowed and one with modifiers is
        // passed on.
        if (!plain || !t->canModify())
            return plain;
        if (leaveRecord())
            attempt([t] { t->insert(); });
        return true;
    case Qt::Key_Delete:
        if (!ctrl)
            return false;
        deleteRecord();
        return true;
    case Qt::Key_F2:
        if (!inEditor)
            openCell();
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (inEditor) {
            // A cell whose text the field refuses stays open with that text.
            if (commitCell())
                closeCell();
        } else {
            openCell();
        }
        return true;
    case Qt::Key_Escape:
        escape();
        return true;
    default:
        break;
    }
    if (inEditor)
        return false;  // the open cell takes the character
    // The key counts as handled even when typeInto() drops it, so it does not go on to the parent
    // widget.
    typeInto(event);
    return true;
}

void DbGrid::typeInto(QKeyEvent *event)
{
    const QString text = event->text();
    if (text.isEmpty() || !text.at(0).isPrint() || (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
        return;
    // Integer cells, read-only keys included, take digits and signs only.
    if (m_model->isIntegerColumn(m_column) && GridDelegate::rejectsForInteger(event))
        return;
    if (m_model->takesTyping(m_column))
        openCell(event);
}

void DbGrid::moveToRecord(int row)
{
    Table *t = table();
    // The typed text belongs to the record being left, so it must be handed over before the row
    // changes; a refusal cancels the move.
    if (!commitCell())
        return;
    closeCell();
    // Checked after the commit on purpose: Up on the first record asks for row -1, which moves
    // nowhere but still hands the text over and closes the cell.
    if (t->isEmpty() || row < 0)
        return;
    // Past the rows read so far, the rest are read first (Ctrl+End: the last row).
    if (row >= t->recordCount() && t->rowsPending() && !attempt([t] { t->readAllRows(); }))
        return;
    // Staying on the same record leaves it as it is.
    row = std::min(row, t->recordCount() - 1);
    // With 500 records, Ctrl+End asks for the largest int and gets row 499. When that is already
    // the current row, a changed record is not submitted.
    if (row == t->recNo() || !submitChanged())
        return;
    attempt([t, row] { t->setRecNo(row); });
}

// Typed text not yet handed over counts as a change here, so Down after typing into a new last
// record can append another one.
void DbGrid::appendAtEnd()
{
    Table *t = table();
    if (!t->canModify())
        return;
    // An untouched new record at the end is not appended to again.
    if (t->state() == Table::State::Inserting && !t->isModified() && !m_cell->isModified()
        && t->recNo() == t->recordCount() - 1)
        return;
    if (leaveRecord())
        attempt([t] { t->append(); });
}

void DbGrid::tab(bool forward)
{
    // stepColumn() returns its starting column when it finds no other, so an equal result means
    // the row's edge is reached.
    const int next = stepColumn(m_column, forward ? 1 : -1, true);
    if (next != m_column && next >= 0) {
        setColumn(next);
        return;
    }
    Table *t = table();
    // Remembered to tell a real move from a refused one. The count is compared too, because an
    // append may leave the record number as it was.
    const int before = t->recNo();
    const int recordsBefore = t->recordCount();
    if (forward) {
        if (t->eof())
            appendAtEnd();
        else
            moveToRecord(before + 1);
    } else if (before > 0) {
        moveToRecord(before - 1);
    }
    // A forward Tab enters the new row at its first input column, a backward one at its last;
    // after a refused move the column stays.
    if (t->recNo() != before || t->recordCount() != recordsBefore)
        setColumn(edgeColumn(!forward, true));
}

void DbGrid::escape()
{
    Table *t = table();
    if (m_cell->isModified()) {
        // The first Esc gives the cell its field's text back.
        m_cell->showFieldText();
        // The editor is already unmodified when it closes. The record stays in editing, and it
        // takes a second Esc to revert it.
        closeCell();
        return;
    }
    closeCell();
    if (t->state() == Table::State::Editing || t->state() == Table::State::Inserting)
        m_model->revert();
}

void DbGrid::deleteRecord()
{
    Table *t = table();
    if (!t->canModify() || t->isEmpty())
        return;
    // Asked before the cell is closed, so that Cancel leaves the open cell and its text alone.
    if (!boxes::confirmDelete())
        return;
    // Closed without commitCell(), so text that the field would refuse cannot block the deletion.
    closeCell();
    attempt([t] { t->remove(); });
}

// --- columns --------------------------------------------------------------------

int DbGrid::stepColumn(int from, int step, bool inputOnly) const
{
    // Steps follow the order on screen, since titles can be dragged. With columns shown as 2, 0,
    // 1, a step right from 2 gives 0, and a step right from 1 finds nothing and returns 1.
    const QHeaderView *titles = horizontalHeader();
    const int count = m_model ? m_model->columnCount() : 0;
    for (int visual = titles->visualIndex(from) + step; visual >= 0 && visual < count; visual += step) {
        const int column = titles->logicalIndex(visual);
        if (!inputOnly || m_model->takesInput(column))
            return column;
    }
    return from;
}

int DbGrid::edgeColumn(bool last, bool inputOnly) const
{
    const QHeaderView *titles = horizontalHeader();
    const int count = m_model ? m_model->columnCount() : 0;
    for (int i = 0; i < count; ++i) {
        // Also in screen order: with columns shown as 2, 0, 1 the first is 2 and the last is 1. If
        // none takes input, the current column is returned.
        const int column = titles->logicalIndex(last ? count - 1 - i : i);
        if (!inputOnly || m_model->takesInput(column))
            return column;
    }
    return m_column;
}

void DbGrid::setColumn(int column)
{
    if (column < 0 || !m_model || column >= m_model->columnCount())
        return;
    // Staying in the same column leaves an open cell as it is; for another column, refused text
    // keeps the grid where it is.
    if (column != m_column) {
        if (!commitCell())
            return;
        closeCell();
    }
    m_column = column;
    setCurrentIndex(m_model->index(viewRow(), m_column));
}

// --- the open cell --------------------------------------------------------------

void DbGrid::openCell(QKeyEvent *typed)
{
    if (isLive() && m_model->opensCell(m_column))
        m_cell->open(typed);
}

void DbGrid::closeCell()
{
    m_cell->close();
}

bool DbGrid::commitCell()
{
    return m_cell->commit();
}

bool DbGrid::submitChanged()
{
    // An unmodified record is not submitted and keeps its state, so an untouched new row is still
    // Inserting afterwards.
    return !table()->isModified() || m_model->submit();
}

bool DbGrid::leaveRecord()
{
    // The text must reach the record before submitChanged() looks at isModified(), or a change
    // made only in the cell could be missed.
    if (!commitCell())
        return false;
    closeCell();
    return submitChanged();
}

bool DbGrid::postRecord()
{
    if (!isLive() || !leaveRecord())
        return false;
    // An untouched record is posted as the bar posts it (a new one as an empty row).
    Table *t = table();
    // A record that is back in Browsing has nothing left to post.
    return t->state() == Table::State::Browsing || attempt([t] { t->post(); });
}

// --- focus and mouse ------------------------------------------------------------

void DbGrid::focusMoved(QWidget *from, QWidget *to)
{
    // Left for another control of the window: a box, a popup list or another
    // window taking the focus for a while is not leaving. A cell that kept
    // refused text is not left either.
    const auto inGrid = [this](QWidget *w) { return w == this || isAncestorOf(w); };
    // Qt passes null for `from` or `to` when the focus comes from or goes to another application.
    if (!from || !to || !inGrid(from) || inGrid(to) || to->window() != window() || cellEditor())
        return;
    Table *t = table();
    // An untouched new row is dropped when the grid is left.
    if (isLive() && t->state() == Table::State::Inserting && !t->isModified())
        m_model->revert();
}

void DbGrid::mousePressEvent(QMouseEvent *event)
{
    const QModelIndex cell = indexAt(event->position().toPoint());
    if (event->button() != Qt::LeftButton || !isLive() || !cell.isValid()) {
        // A click elsewhere in the grid hands the open cell's text over.
        if (commitCell())
            closeCell();
        if (!isLive() || !cell.isValid())
            setFocus(Qt::MouseFocusReason);
        return;
    }
    // Worked out before the moves below change row and column; otherwise any click would seem to
    // be on the current cell.
    const bool onCurrent = cell.row() == viewRow() && cell.column() == m_column && !cellEditor();
    if (cell.row() != viewRow()) {
        moveToRecord(cell.row());
        // The move was refused, so the column must not change either.
        if (table()->recNo() != cell.row())
            return;
    }
    setColumn(cell.column());
    // A click on the current cell opens it only if the grid had the focus; otherwise that click
    // just brings the focus here.
    if (onCurrent && hasFocus())
        openCell();
    if (!cellEditor())
        setFocus(Qt::MouseFocusReason);
}

void DbGrid::mouseDoubleClickEvent(QMouseEvent *event)
{
    // The first press of a double click has opened the cell already.
    const QModelIndex cell = indexAt(event->position().toPoint());
    if (cellEditor() && cell == currentIndex())
        return;
    // When the first press only selected the cell, this one counts as a second click and can open
    // it.
    mousePressEvent(event);
}

// --- following the table --------------------------------------------------------

void DbGrid::followTable()
{
    if (!m_model)
        return;
    const int row = viewRow();
    // A cell still open on another record was the old record's: it goes.
    if (cellEditor() && currentIndex().row() != row)
        closeCell();
    // The column may lie past the end after a model with fewer columns is set. With no columns the
    // upper bound would be -1, below the lower one, which std::clamp does not allow, hence the
    // inner max.
    m_column = std::clamp(m_column, 0, std::max(0, m_model->columnCount() - 1));
    const QModelIndex cell = m_model->index(row, m_column);
    if (currentIndex() != cell)
        setCurrentIndex(cell);
    scrollTo(cell);
}

void DbGrid::changeEvent(QEvent *event)
{
    QTableView::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        // Row height and computed column widths are both measured in the font; columns resized by
        // the user stay as they are.
        updateMetrics();
        m_widths->apply();
    }
}

void DbGrid::updateMetrics()
{
    // A font 16 pixels high gives rows of 20. pageRows() reads this same default size, so paging
    // follows the font.
    const int rowHeight = fontMetrics().height() + 4;
    verticalHeader()->setDefaultSectionSize(rowHeight);
    verticalHeader()->setMinimumSectionSize(1);
    horizontalHeader()->setFont(font());
    horizontalHeader()->setFixedHeight(rowHeight);
}
