/*
 * Shows names in a popup and reports the user's moves and choice as row numbers. popUp() refills
 * the list; arrow keys, and typed letters matched through m_search, then change the current row,
 * which emits moved(). Enter, Alt with an arrow, or a mouse release on an entry goes through
 * choose(), which hides the list first, so closed() is emitted before chosen(). m_positioning
 * silences moved() while the entries are being replaced.
 */
#include "ui/LookupList.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScreen>
#include <QScrollBar>

LookupList::LookupList(QWidget *parent, std::function<qint64()> clock)
    : QListWidget(parent), m_clock(std::move(clock))
{
    setWindowFlags(Qt::Popup);
    setUniformItemSizes(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setSelectionMode(QAbstractItemView::SingleSelection);
    m_elapsed.start();
    if (!m_clock)
        m_clock = [this] { return m_elapsed.elapsed(); };
    connect(this, &QListWidget::currentRowChanged, this, [this](int row) {
        if (!m_positioning && row >= 0)
            emit moved(row);
    });
}

void LookupList::popUp(const QStringList &names, int current, QWidget *anchor)
{
    m_positioning = true;
    clear();
    addItems(names);
    m_positioning = false;
    m_search.clear();
    setFont(anchor->font());
    // An empty list has no row to measure, so the font's height stands in. Rows of 18 pixels and a
    // frame of 1 give 7 * 18 + 2 = 128.
    const int rowHeight = std::max(1, sizeHintForRow(0) > 0 ? sizeHintForRow(0) : fontMetrics().height() + 2);
    const int height = visibleRows * rowHeight + 2 * frameWidth();
    const QPoint below = anchor->mapToGlobal(QPoint(0, anchor->height()));
    QRect place(below, QSize(anchor->width(), height));
    if (const QScreen *screen = anchor->screen()) {
        // A list that would pass the bottom of the screen ends just above the anchor instead: with
        // the anchor's top at 900, its last pixel row is 899.
        if (place.bottom() > screen->availableGeometry().bottom())
            place.moveBottom(anchor->mapToGlobal(QPoint(0, 0)).y() - 1);
    }
    setGeometry(place);
    show();
    setFocus(Qt::PopupFocusReason);
    // Positioning on the current choice counts as a move: the looked-up grid follows.
    setCurrentRow(current);
    if (current >= 0)
        scrollToItem(item(current), QAbstractItemView::PositionAtCenter);
}

bool LookupList::event(QEvent *event)
{
    // A popup gets the clicks outside it; a scroll area would let them pass.
    if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick) {
        if (!rect().contains(static_cast<QMouseEvent *>(event)->position().toPoint())) {
            hide();
            return true;
        }
    }
    return QListWidget::event(event);
}

void LookupList::keyPressEvent(QKeyEvent *event)
{
    const bool alt = event->modifiers() & Qt::AltModifier;
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        choose(currentRow());
        return;
    case Qt::Key_Escape:
        hide();
        return;
    case Qt::Key_Up:
    case Qt::Key_Down:
        if (alt) {
            choose(currentRow());
            return;
        }
        break;
    default: {
        const QString text = event->text();
        if (!text.isEmpty() && text.at(0).isPrint()) {
            m_search.type(text, m_clock());
            QStringList names;
            for (int i = 0; i < count(); ++i)
                names << item(i)->text();
            const int found = m_search.find(names);
            // Without a match the highlight stays where it is, but the letter remains part of the
            // search text.
            if (found >= 0)
                setCurrentRow(found);
            // Returning here keeps the letter from QListWidget's own keyboard search.
            return;
        }
        break;
    }
    }
    QListWidget::keyPressEvent(event);
}

void LookupList::mouseReleaseEvent(QMouseEvent *event)
{
    QListWidget::mouseReleaseEvent(event);
    const QModelIndex index = indexAt(event->position().toPoint());
    // A release below the last entry has no valid index and leaves the list open.
    if (index.isValid())
        choose(index.row());
}

void LookupList::hideEvent(QHideEvent *event)
{
    QListWidget::hideEvent(event);
    emit closed();
}

void LookupList::choose(int row)
{
    hide();
    // Enter with no entry highlighted passes -1, which closes the list without a choice.
    if (row >= 0)
        emit chosen(row);
}
