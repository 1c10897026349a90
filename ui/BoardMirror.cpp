/*
 * Builds passive copies of another window's controls and keeps them in step with it. An event
 * filter on the source widgets starts a zero-length single-shot timer whose timeout runs sync(),
 * which copies texts and palettes and passes source and copy to follow(). follow() turns the
 * host's on-screen geometry back into layout pixels and registers the copy with this widget's own
 * scale, so the two windows can differ in size. Sources and copies are matched by index.
 */
#include "ui/BoardMirror.h"

#include "game/Board.h"
#include "game/FocusButton.h"
#include "game/LayoutScale.h"
#include "game/Look.h"
#include "game/MnemonicLabel.h"

#include <QEvent>
#include <QLabel>
#include <QPushButton>

#include <cmath>

namespace {
constexpr QSize clientSize(802, 602);

// Shown only: nothing here takes a click or the focus.
void makePassive(QWidget *widget)
{
    widget->setAttribute(Qt::WA_TransparentForMouseEvents);
    widget->setFocusPolicy(Qt::NoFocus);
}
}

BoardMirror::BoardMirror(const Source &source, QWidget *parent)
    : QWidget(parent), m_source(source), m_scale(new LayoutScale(clientSize, this))
{
    setObjectName(QStringLiteral("RoomBoard"));
    QPalette pal = palette();
    pal.setColor(QPalette::Window, look::background());
    setPalette(pal);
    setAutoFillBackground(true);
    makePassive(this);

    m_themeLine = new MnemonicLabel(this);
    m_themeLine->setObjectName(QStringLiteral("RoomThemeLine"));
    makePassive(m_themeLine);
    m_splash = new QLabel(this);
    m_splash->setObjectName(QStringLiteral("RoomSplash"));
    m_splash->setAccessibleName(QStringLiteral("Заставка"));
    m_splash->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_splash->setPixmap(QPixmap(QStringLiteral(":/splash.jpg")));
    makePassive(m_splash);
    // The splash is placed once, here; sync() later changes only whether it is shown.
    if (m_source.splash)
        m_scale->add(m_splash, layoutOf(m_source.splash->geometry()), 0, LayoutScale::Sizing::Picture);

    // A zero interval fires after the events already queued, so a burst of moves and shows ends in
    // one sync().
    m_pending.setSingleShot(true);
    m_pending.setInterval(0);
    connect(&m_pending, &QTimer::timeout, this, &BoardMirror::sync);
    if (m_source.surface)
        m_source.surface->installEventFilter(this);
    watch(m_source.splash);
    watch(m_source.themeLine);
    sync();
}

void BoardMirror::watch(QWidget *source)
{
    if (source)
        source->installEventFilter(this);
}

QRect BoardMirror::layoutOf(const QRect &shown) const
{
    // The host's scale maps edges with a factor of at least 1: rounding back is exact.
    const qreal f = m_source.scale ? m_source.scale->factor() : 1;
    const QPoint o = m_source.scale ? m_source.scale->offset() : QPoint();
    // Edges are converted, not widths, so controls that share an edge still share it. With factor
    // 1.5 and offset 30, a control at 150 and 75 wide has edges (150 - 30) / 1.5 = 80 and (225 -
    // 30) / 1.5 = 130, so its layout width is 50.
    const int left = qRound((shown.left() - o.x()) / f);
    const int top = qRound((shown.top() - o.y()) / f);
    const int right = qRound((shown.left() + shown.width() - o.x()) / f);
    const int bottom = qRound((shown.top() + shown.height() - o.y()) / f);
    return QRect(left, top, right - left, bottom - top);
}

int BoardMirror::layoutPixels(int shown) const
{
    const qreal f = m_source.scale ? m_source.scale->factor() : 1;
    // A shown size of 18 under factor 1.5 gives 12; the floor of 1 is there because a pixel size
    // must be above zero.
    return std::max(1, int(std::lround(shown / f)));
}

void BoardMirror::follow(QWidget *source, QWidget *copy, Placed &placed, int sizing)
{
    const QRect layout = layoutOf(source->geometry());
    // pixelSize() is -1 for a font set in points; 0 then means the font is copied without scaling.
    const int pixels = source->font().pixelSize() > 0 ? layoutPixels(source->font().pixelSize()) : 0;
    if (layout != placed.layout || pixels != placed.fontPixels) {
        placed = {layout, pixels};
        QFont font = source->font();
        if (pixels > 0)
            font.setPixelSize(m_scale->mapPixels(pixels));
        copy->setFont(font);
        m_scale->add(copy, layout, pixels, LayoutScale::Sizing(sizing));
    }
    // isHidden() tells only whether the control itself was hidden; isVisible() would also be false
    // while the host's window is not shown.
    copy->setVisible(!source->isHidden());
}

void BoardMirror::sync()
{
    // A direct call also covers a reading that is still due.
    m_pending.stop();
    if (m_source.themeLine) {
        if (m_themeLine->text() != m_source.themeLine->text())
            m_themeLine->setText(m_source.themeLine->text());
        m_themeLine->setPalette(m_source.themeLine->palette());
        follow(m_source.themeLine, m_themeLine, m_themePlaced, int(LayoutScale::Sizing::ToText));
    }
    if (m_source.splash)
        m_splash->setVisible(!m_source.splash->isHidden());
    if (!m_source.board)
        return;

    const std::vector<MnemonicLabel *> &captions = m_source.board->captions();
    // Copies and their Placed records grow and shrink together at the end, so index i fits both
    // lists and the kept copies keep their records.
    while (m_captions.size() > captions.size()) {
        delete m_captions.back();
        m_captions.pop_back();
        m_captionPlaces.pop_back();
    }
    while (m_captions.size() < captions.size()) {
        auto *caption = new MnemonicLabel(this);
        makePassive(caption);
        m_captions.push_back(caption);
        m_captionPlaces.push_back({});
    }
    for (std::size_t i = 0; i < captions.size(); ++i) {
        MnemonicLabel *source = captions[i];
        // Repeated on each reading to catch new captions; Qt does not install the same filter
        // twice on one object.
        watch(source);
        if (m_captions[i]->text() != source->text())
            m_captions[i]->setText(source->text());
        m_captions[i]->setPalette(source->palette());
        m_captions[i]->setAutoFillBackground(source->autoFillBackground());
        follow(source, m_captions[i], m_captionPlaces[i], int(LayoutScale::Sizing::ToText));
    }

    const std::vector<QPushButton *> &buttons = m_source.board->buttons();
    while (m_buttons.size() > buttons.size()) {
        delete m_buttons.back();
        m_buttons.pop_back();
        m_buttonPlaces.pop_back();
    }
    while (m_buttons.size() < buttons.size()) {
        auto *button = new FocusButton(this);
        makePassive(button);
        m_buttons.push_back(button);
        m_buttonPlaces.push_back({});
    }
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        QPushButton *source = buttons[i];
        // The list holds QWidget pointers; the cast relies on the loop above adding only
        // FocusButton objects.
        auto *copy = static_cast<QPushButton *>(m_buttons[i]);
        watch(source);
        if (copy->text() != source->text())
            copy->setText(source->text());
        follow(source, copy, m_buttonPlaces[i], int(LayoutScale::Sizing::Fixed));
    }
}

bool BoardMirror::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    // A child may not be fully built when ChildAdded arrives, so nothing is read here, only later
    // from the timer.
    case QEvent::ChildAdded:
    case QEvent::ChildRemoved:
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::Move:
    case QEvent::FontChange:
        if (!m_pending.isActive())
            m_pending.start();
        break;
    default:
        break;
    }
    // The base returns false, so the host's controls still get their events.
    return QWidget::eventFilter(watched, event);
}

void BoardMirror::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_scale->setArea(size());
}
