#include "ui/board/MnemonicLabel.h"
#include "ui/board/MnemonicLabelAccessible.h"

#include "game/Mnemonic.h"

#include <QAccessible>
#include <QEvent>
#include <QFontMetrics>
#include <QPainter>
#include <QTextBoundaryFinder>

#include <algorithm>

namespace {
// Screen readers ask Qt for an interface by class name: ours says what the caption shows.
void installAccessibleFactory()
{
    QAccessible::installFactory(&MnemonicLabelAccessible::create);
}
Q_CONSTRUCTOR_FUNCTION(installAccessibleFactory)

constexpr int textFlags = Qt::TextShowMnemonic | Qt::TextSingleLine | Qt::AlignLeft | Qt::AlignTop;

// No window system shows a widget wider than this (X11 counts in 16 bits);
// a caption is cut where its text reaches past it.
constexpr int widestShown = 32767;
// Measured in prefixes from this length, doubling; and never more than the
// last, however narrow its characters.
constexpr qsizetype firstMeasured = 256;
constexpr qsizetype mostShown = 1 << 16;

// The end of the character (as the reader sees it) that `at` falls in.
qsizetype characterEnd(const QString &text, qsizetype at)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text.constData(), std::min(text.size(), at + 16));
    finder.setPosition(at);
    if (finder.isAtBoundary())
        return at;
    const qsizetype next = finder.toNextBoundary();
    return next < 0 ? at : next;
}
}

MnemonicLabel::MnemonicLabel(QWidget *parent)
    : QWidget(parent)
{
}

void MnemonicLabel::setText(const QString &text)
{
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
    m_shown = visiblePart(m_text, font());
    m_hint = QSize();
    adjustSize();
}

QString MnemonicLabel::visiblePart(const QString &text, const QFont &font)
{
    if (text.size() <= firstMeasured)
        return text;
    const QFontMetrics metrics(font);
    const auto fits = [&](qsizetype length) {
        return metrics.size(textFlags, text.first(length)).width() <= widestShown;
    };
    qsizetype shorter = 0;
    qsizetype longer = firstMeasured;
    while (true) {
        if (longer >= text.size()) {
            if (fits(text.size()))
                return text;
            longer = text.size();
            break;
        }
        longer = characterEnd(text, longer);
        if (longer >= mostShown)
            return text.first(longer);
        if (!fits(longer))
            break;
        shorter = longer;
        longer *= 2;
    }
    // The longest start that fits, to within a few characters.
    while (longer - shorter > 8) {
        const qsizetype middle = characterEnd(text, shorter + (longer - shorter) / 2);
        if (middle >= longer)
            break;
        (fits(middle) ? shorter : longer) = middle;
    }
    return text.first(shorter);
}

QString MnemonicLabel::spokenText() const
{
    const QString spoken = mnemonic::shownText(m_shown);
    return m_shown.size() < m_text.size() ? spoken + u'…' : spoken;
}

QSize MnemonicLabel::sizeHint() const
{
    if (!m_hint.isValid()) {
        // An empty caption keeps the size of one blank, so it never vanishes to 0 x 0.
        const QString measured = m_shown.isEmpty() ? QStringLiteral(" ") : m_shown;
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
    // Narrower than its text (kept within a column): cut, with "…".
    const QString shown = width() < sizeHint().width()
        ? painter.fontMetrics().elidedText(m_shown, Qt::ElideRight, width(), Qt::TextShowMnemonic)
        : m_shown;
    m_caption.draw(painter, rect(), textFlags, shown);
}
