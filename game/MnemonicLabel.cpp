/*
 * Draws a one-line caption with its access key marked, and keeps the widget as large as that
 * caption needs. A new text or font drops the cached size and resizes the widget, and sizeHint()
 * measures again with the same flags paintEvent() draws with, so the two agree. A new text is also
 * announced to screen readers as a changed name.
 */
#include "game/MnemonicLabel.h"
#include "game/MnemonicLabelAccessible.h"

#include <QAccessible>
#include <QEvent>
#include <QFontMetrics>
#include <QPainter>

namespace {
// Screen readers ask Qt for an interface by class name: ours says what the caption shows.
void installAccessibleFactory()
{
    QAccessible::installFactory(&MnemonicLabelAccessible::create);
}
// Runs during static initialisation, so no other code has to call it.
Q_CONSTRUCTOR_FUNCTION(installAccessibleFactory)

constexpr int textFlags = Qt::TextShowMnemonic | Qt::TextSingleLine | Qt::AlignLeft | Qt::AlignTop;
}

MnemonicLabel::MnemonicLabel(QWidget *parent)
    : QWidget(parent)
{
}

void MnemonicLabel::setText(const QString &text)
{
    // The same text again costs no resize, repaint or announcement.
    if (text == m_text)
        return;
    m_text = text;
    textOrFontChanged();
    update();
    QAccessibleEvent event(this, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&event);
}

void MnemonicLabel::textOrFontChanged()
{
    // An invalid size marks the cache as stale; it must go first, because adjustSize() asks
    // sizeHint() and would otherwise get the old size.
    m_hint = QSize();
    adjustSize();
}

QString MnemonicLabel::shownText(const QString &text)
{
    QString shown;
    shown.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) == u'&') {
            if (i + 1 < text.size() && text.at(i + 1) == u'&')
                ++i;
            else
                continue;
        }
        shown.append(text.at(i));
    }
    return shown;
}

QSize MnemonicLabel::sizeHint() const
{
    if (!m_hint.isValid()) {
        // An empty caption keeps the size of one blank, so it never vanishes to 0 x 0.
        const QString measured = m_text.isEmpty() ? QStringLiteral(" ") : m_text;
        m_hint = QFontMetrics(font()).size(textFlags, measured);
    }
    return m_hint;
}

void MnemonicLabel::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::FontChange)
        textOrFontChanged();
    QWidget::changeEvent(event);
}

void MnemonicLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setFont(font());
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(rect(), textFlags, m_text);
}
