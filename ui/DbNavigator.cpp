#include "ui/DbNavigator.h"

#include "base/Table.h"
#include "ui/Boxes.h"
#include "ui/DbGrid.h"
#include "ui/DbMemo.h"
#include "ui/Guard.h"
#include "ui/TableModel.h"

#include <QApplication>
#include <QIcon>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>
#include <QPixmap>
#include <QToolButton>

#include <algorithm>

namespace {

using Button = DbNavigator::Button;

// The button glyphs, drawn here so they look the same under every style.
QPixmap glyphPixmap(Button which)
{
    constexpr int side = 16;
    QPixmap pixmap(side, side);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor ink(0, 0, 0);
    p.setPen(Qt::NoPen);
    p.setBrush(ink);

    const auto triangle = [&p](QPointF a, QPointF b, QPointF c) {
        p.drawPolygon(QPolygonF{a, b, c});
    };
    // Switches the painter from filled shapes to outlines; a glyph that calls triangle() after
    // this must set the brush again and drop the pen, as Refresh does.
    const auto stroke = [&p](const QColor &colour, qreal width) {
        QPen pen(colour, width);
        pen.setCapStyle(Qt::RoundCap);
        pen.setJoinStyle(Qt::RoundJoin);
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
    };

    switch (which) {
    case Button::First:
        p.drawRect(QRectF(3, 3, 2, 10));
        triangle({12, 3}, {12, 13}, {6, 8});
        break;
    case Button::Prior:
        triangle({11, 3}, {11, 13}, {5, 8});
        break;
    case Button::Next:
        triangle({5, 3}, {5, 13}, {11, 8});
        break;
    case Button::Last:
        triangle({4, 3}, {4, 13}, {10, 8});
        p.drawRect(QRectF(11, 3, 2, 10));
        break;
    case Button::Insert:
        p.drawRect(QRectF(7, 3, 2, 10));
        p.drawRect(QRectF(3, 7, 10, 2));
        break;
    case Button::Delete:
        p.drawRect(QRectF(3, 7, 10, 2));
        break;
    case Button::Edit:
        triangle({3, 11}, {13, 11}, {8, 5});
        break;
    case Button::Post:
        stroke(QColor(0, 128, 0), 2.2);
        p.drawPolyline(QPolygonF{{3, 8.5}, {6.5, 12}, {13, 4}});
        break;
    case Button::Cancel:
        stroke(QColor(128, 0, 0), 2.2);
        p.drawLine(QPointF(4, 4), QPointF(12, 12));
        p.drawLine(QPointF(12, 4), QPointF(4, 12));
        break;
    case Button::Refresh: {
        stroke(ink, 1.8);
        // Angles are in sixteenths of a degree, counter-clockwise from three o'clock: the arc
        // starts at the top and runs 270 degrees round to the right, leaving the upper right
        // quarter open. The arrowhead sits at the top end and points into that gap.
        p.drawArc(QRectF(3, 3, 10, 10), 90 * 16, 270 * 16);
        p.setPen(Qt::NoPen);
        p.setBrush(ink);
        triangle({7, 0.5}, {7, 5.5}, {10.5, 3});
        break;
    }
    }
    // Painting ends before the pixmap is handed back, since the painter would otherwise still be
    // active on it at the return.
    p.end();
    return pixmap;
}

// The disabled look is the glyph's shape in the disabled text colour: the style's
// own derivation keeps black nearly black, so a disabled bar looked enabled.
QIcon glyph(Button which, const QPalette &palette)
{
    const QPixmap normal = glyphPixmap(which);
    QPixmap disabled(normal.size());
    disabled.fill(Qt::transparent);
    QPainter p(&disabled);
    p.drawPixmap(0, 0, normal);
    // SourceIn keeps the alpha already drawn and replaces only the colour: a half-covered edge
    // pixel stays half transparent, and the empty background stays empty. The green and red of
    // Post and Cancel give way to the same disabled colour.
    p.setCompositionMode(QPainter::CompositionMode_SourceIn);
    p.fillRect(disabled.rect(), palette.color(QPalette::Disabled, QPalette::ButtonText));
    p.end();
    QIcon icon(normal);
    icon.addPixmap(disabled, QIcon::Disabled);
    return icon;
}

// What a screen reader says for each button; the buttons show no tooltips.
QString spokenName(Button which)
{
    switch (which) {
    case Button::First: return QStringLiteral("Первая запись");
    case Button::Prior: return QStringLiteral("Предыдущая запись");
    case Button::Next: return QStringLiteral("Следующая запись");
    case Button::Last: return QStringLiteral("Последняя запись");
    case Button::Insert: return QStringLiteral("Добавить запись");
    case Button::Delete: return QStringLiteral("Удалить запись");
    case Button::Edit: return QStringLiteral("Изменить запись");
    case Button::Post: return QStringLiteral("Сохранить изменения");
    case Button::Cancel: return QStringLiteral("Отменить изменения");
    case Button::Refresh: return QStringLiteral("Обновить записи");
    }
    return {};
}

// The grid on `table` that holds the focus, and so perhaps an open cell with
// typed text: the bar never takes the focus, so that text would be lost.
DbGrid *gridHoldingFocus(const Table *table)
{
    // The focus may be in a cell's editor inside the grid, so the search climbs through the
    // parents. The nearest grid decides: if it shows another table, the answer is null and the
    // climb stops.
    for (QWidget *w = QApplication::focusWidget(); w; w = w->parentWidget()) {
        if (auto *grid = qobject_cast<DbGrid *>(w))
            return grid->dataSource() && grid->dataSource()->table() == table ? grid : nullptr;
    }
    return nullptr;
}

// The control holding the keyboard shows `table`: its grid, or its text box.
bool focusOn(const Table *table)
{
    const auto *memo = qobject_cast<const DbMemo *>(QApplication::focusWidget());
    return gridHoldingFocus(table) || (memo && memo->table() == table);
}

// The grid of the bar's window that shows `table`, if any.
DbGrid *gridOf(const QWidget *bar, const Table *table)
{
    for (DbGrid *grid : bar->window()->findChildren<DbGrid *>()) {
        if (grid->isVisible() && grid->dataSource() && grid->dataSource()->table() == table)
            return grid;
    }
    return nullptr;
}

} // namespace

DbNavigator::DbNavigator(QWidget *parent)
    : QWidget(parent)
{
    setFocusPolicy(Qt::NoFocus);
    setAccessibleName(QStringLiteral("Навигация по записям"));
    for (int i = 0; i < buttonCount; ++i) {
        // The cast relies on the enum running from 0 without gaps and on buttonCount matching it;
        // a new button needs both changed, plus a glyph, a spoken name, an action and an enabling
        // rule.
        const auto which = Button(i);
        auto *b = new QToolButton(this);
        b->setFocusPolicy(Qt::NoFocus);
        b->setAutoRaise(false);
        b->setToolButtonStyle(Qt::ToolButtonIconOnly);
        b->setIcon(glyph(which, b->palette()));
        b->setIconSize(QSize(16, 16));
        b->setAccessibleName(spokenName(which));
        b->setEnabled(false);
        // act() may throw from the table, and an exception must not pass through Qt's signal
        // delivery, so the slot is wrapped.
        connect(b, &QToolButton::clicked, this, guarded([this, which] { act(which); }));
        m_buttons[size_t(i)] = b;
    }
    resize(sizeHint());
    // Called directly because a widget that is not yet visible gets its resize event only when it
    // is shown; until then the buttons would have no places.
    placeButtons();
}

DbNavigator::~DbNavigator() = default;

Table *DbNavigator::table() const
{
    return m_table.table();
}

void DbNavigator::setTable(Table *table)
{
    // Binding the same table again changes nothing, so the signals are not followed a second time.
    // A null table is accepted and leaves all buttons disabled.
    if (table == m_table.table())
        return;
    const auto update = [this] { updateButtons(); };
    m_table.bind(table, update);
    m_table.follow(&Table::stateChanged, update);
    m_table.follow(&Table::currentChanged, update);
    m_table.follow(&Table::rowsReset, update);
    m_table.follow(&Table::rowsInserted, update);
    m_table.follow(&Table::rowsRemoved, update);
    updateButtons();
}

QToolButton *DbNavigator::button(Button which) const
{
    return m_buttons[size_t(which)];
}

QSize DbNavigator::sizeHint() const
{
    return QSize(buttonCount * buttonWidth, buttonHeight);
}

void DbNavigator::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeButtons();
}

// Equal buttons across the bar's width: 24 x 25 each at the bar's own 240 x 25.
void DbNavigator::placeButtons()
{
    // Whole pixels only: a bar 245 wide gives buttons of 24 and leaves 5 pixels free at the right.
    // The lower bound of 1 keeps a width on each button when the bar is narrower than ten pixels.
    const int w = std::max(1, width() / buttonCount);
    for (int i = 0; i < buttonCount; ++i)
        m_buttons[size_t(i)]->setGeometry(i * w, 0, w, height());
}

void DbNavigator::act(Button which)
{
    Table *t = m_table.table();
    if (!t || !t->isOpen())
        return;
    DbGrid *grid = gridHoldingFocus(t);
    if (which == Button::Post && grid) {
        // Posted by the grid, through its model, its open cell's text first.
        grid->postRecord();
        return;
    }
    // Whatever leaves or posts the record takes the open cell's text first;
    // a refused text stays in the cell and the action does not happen.
    const bool leaves = which != Button::Delete && which != Button::Edit && which != Button::Cancel;
    if (grid && leaves && !grid->commitCell())
        return;
    switch (which) {
    case Button::First: t->first(); break;
    case Button::Prior: t->prior(); break;
    case Button::Next: t->next(); break;
    case Button::Last: t->last(); break;
    case Button::Insert:
        t->insert();
        // What is typed next fills the new record, not one of another table.
        if (DbGrid *own = focusOn(t) ? nullptr : gridOf(this, t))
            own->setFocus(Qt::OtherFocusReason);
        break;
    case Button::Delete:
        // A new record not yet posted is only dropped by remove().
        if (!t->isEmpty() && boxes::confirmDelete())
            t->remove();
        break;
    case Button::Edit: t->edit(); break;
    case Button::Post: t->post(); break;
    case Button::Cancel: t->cancel(); break;
    case Button::Refresh: t->refresh(); break;
    }
}

void DbNavigator::updateButtons()
{
    const Table *t = m_table.table();
    // Each flag below starts from this one, so a null or closed table is never asked for its state
    // and every button ends up disabled.
    const bool open = t && t->isOpen();
    const bool modify = open && t->canModify();
    const bool editing = open && (t->state() == Table::State::Editing || t->state() == Table::State::Inserting);
    const bool up = open && !t->bof();
    const bool down = open && !t->eof();

    // For example, a modifiable table with records, browsing with bof() true and eof() false,
    // enables Next, Last, Insert, Delete, Edit and Refresh. Once editing starts, Edit goes off and
    // Post and Cancel come on. A table that cannot be modified leaves at most the four moves.
    const auto set = [this](Button which, bool enabled) { button(which)->setEnabled(enabled); };
    set(Button::First, up);
    set(Button::Prior, up);
    set(Button::Next, down);
    set(Button::Last, down);
    set(Button::Insert, modify);
    set(Button::Delete, modify && !t->isEmpty());
    set(Button::Edit, modify && !editing);
    set(Button::Post, modify && editing);
    set(Button::Cancel, modify && editing);
    set(Button::Refresh, modify);
}
