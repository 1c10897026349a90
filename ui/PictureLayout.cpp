/*
 * Shares the question window's area between a picture and the two text boxes. The boxes are
 * remembered in layout pixels and mapped through the scale at each place(), which splits the
 * region, has the picture decoded at the size found and then sets the geometry. `m_mode` says
 * whether a picture is shown and with which text. A quick decoding may come first; its first paint
 * starts a timer, and sharpen() replaces it with the full one.
 */
#include "ui/PictureLayout.h"
#include "ui/FittedText.h"
#include "ui/Pictures.h"
#include "ui_QuestionWindow.h"

#include "ui/board/LayoutScale.h"

#include <QEvent>
#include <QFontMetrics>
#include <QtMath>
#include <QTextDocument>

#include <algorithm>
#include <climits>

namespace {
// Layout pixels: the gap the picture box leaves before the answer box, and
// the least room each text keeps beside or beneath a picture (the question's
// box holds both texts side by side or one above the other in a picture question).
constexpr int gapPixels = 15;
constexpr QSize answerRoom(200, 70);
constexpr QSize questionRoom(280, 160);

QSize fitted(const QSize &picture, QSize room)
{
    // A region narrower than the gap and the text gives a negative room; at least one pixel each
    // way keeps the scaling valid.
    room = room.expandedTo(QSize(1, 1));
    return picture.scaled(room, Qt::KeepAspectRatio).expandedTo(QSize(1, 1)).boundedTo(room);
}

qint64 area(const QSize &size)
{
    return qint64(size.width()) * size.height();
}
}

// Tries the picture beside the text and beneath it, keeping the larger; a tie goes to beside. A
// 400 by 300 picture in a 600 by 400 region, with text room 200 by 70 and gap 15, fits as 385 by
// 288 beside or 420 by 315 above the text. The second wins, and the text gets the 70 rows from y
// 330.
PictureLayout::Split PictureLayout::split(const QSize &picture, const QRect &region, const QSize &minText, int gap)
{
    const QSize beside = fitted(picture, QSize(region.width() - gap - minText.width(), region.height()));
    const QSize beneath = fitted(picture, QSize(region.width(), region.height() - gap - minText.height()));
    Split s;
    s.beside = area(beside) >= area(beneath);
    s.picture = QRect(region.topLeft(), s.beside ? beside : beneath);
    if (s.beside)
        s.text = QRect(s.picture.right() + 1 + gap, region.top(), region.right() - s.picture.right() - gap,
                       region.height());
    else
        s.text = QRect(region.left(), s.picture.bottom() + 1 + gap, region.width(),
                       region.bottom() - s.picture.bottom() - gap);
    return s;
}

std::pair<QRect, QRect> PictureLayout::textBoxes(const QRect &text, bool stacked, int gap)
{
    // The question's larger font takes the larger part, four of seven.
    if (stacked) {
        // A height of 400 with gap 15 gives 220 to the question and 165 to the answer; the second
        // box takes what rounding leaves.
        const int first = (text.height() - gap) * 4 / 7;
        return {QRect(text.left(), text.top(), text.width(), first),
                QRect(text.left(), text.top() + first + gap, text.width(), text.height() - first - gap)};
    }
    const int first = (text.width() - gap) * 4 / 7;
    return {QRect(text.left(), text.top(), first, text.height()),
            QRect(text.left() + first + gap, text.top(), text.width() - first - gap, text.height())};
}

// The geometries read here are later passed through m_scale.map(), so the form must still have its
// unscaled layout when this is made.
PictureLayout::PictureLayout(Ui::QuestionWindow &form, LayoutScale &scale)
    : m_form(form),
      m_scale(scale),
      m_questionBox(form.Memo1->geometry()),
      m_answerArea(form.Image1->geometry().united(form.Memo2->geometry())),
      m_questionArea(form.Memo1->geometry().united(m_answerArea))
{
    m_form.Image2->hide();
    m_form.Image2->installEventFilter(this);
    m_sharpen.setSingleShot(true);
    // A zero interval runs sharpen() once control is back in the event loop, after the paint that
    // started it.
    m_sharpen.setInterval(0);
    connect(&m_sharpen, &QTimer::timeout, this, [this] { sharpen(); });
}

void PictureLayout::clear()
{
    if (m_mode == Mode::None)
        return;
    // The mode is reset first, so that place() at the end takes its branch without a picture. That
    // call follows m_scale.apply() so that the wider box of a question alone is set last.
    m_mode = Mode::None;
    m_bytes.clear();
    m_shown = QPixmap();
    m_firstLook = false;
    m_sharpen.stop();
    m_form.Image2->hide();
    m_form.Image2->clear();
    m_form.Memo1->show();
    m_form.Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scale.apply();
    place();
}

void PictureLayout::setQuestionAlone(bool alone)
{
    if (alone == m_questionAlone)
        return;
    m_questionAlone = alone;
    // Without a picture place() can widen the question's box but not narrow it, so the ordinary
    // box is set first.
    if (m_mode == Mode::None)
        m_form.Memo1->setGeometry(m_scale.map(m_questionBox));
    place();
}

bool PictureLayout::showWithQuestion(const QByteArray &bytes)
{
    // show() begins with clear(), which turns the scroll bar off, so the policy is set only after
    // it succeeds.
    if (!show(Mode::WithQuestion, bytes))
        return false;
    // A question cut short by the picture can still be read to its end.
    m_form.Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_form.Image2->setAccessibleName(QStringLiteral("Рисунок к вопросу"));
    return true;
}

bool PictureLayout::showWithAnswer(const QByteArray &bytes)
{
    if (!show(Mode::WithAnswer, bytes))
        return false;
    m_form.Image2->setAccessibleName(QStringLiteral("Рисунок к ответу"));
    return true;
}

// Any earlier picture goes first, even when the new bytes turn out unreadable; false means that no
// picture is shown.
bool PictureLayout::show(Mode mode, const QByteArray &bytes)
{
    clear();
    const QSize size = pictures::shownSize(bytes);
    if (!size.isValid())
        return false;
    m_bytes = bytes;
    m_size = size;
    m_mode = mode;
    place();
    // clear() emptied `m_shown`, so if it is still null after place() the decoding failed, and the
    // mode must be undone.
    if (m_shown.isNull()) {
        clear();
        return false;
    }
    m_form.Image2->show();
    return true;
}

void PictureLayout::place()
{
    if (m_mode == Mode::None) {
        if (m_questionAlone && m_scale.factor() > 1)
            m_form.Memo1->setGeometry(m_scale.map(m_questionArea));
        return;
    }
    const bool withQuestion = m_mode == Mode::WithQuestion;
    // An answer's picture for the room, on a form scaled above 1, takes the question's area too,
    // and the question is hidden meanwhile.
    const bool large = !withQuestion && m_forRoom && m_scale.factor() > 1;
    const QSize room = withQuestion ? questionRoom : answerRoom;
    const int spacing = m_scale.mapPixels(gapPixels);
    const QRect region = m_scale.map(withQuestion || large ? m_questionArea : m_answerArea);
    const Split s = split(m_size, region,
                          large ? answerTextRoom(region)
                                : QSize(m_scale.mapPixels(room.width()), m_scale.mapPixels(room.height())),
                          spacing);
    // Decoded before any box moves: on failure the boxes stay where they were.
    if (!decodeAt(s.picture.size()))
        return;
    m_form.Image2->setGeometry(s.picture);
    m_form.Memo1->setVisible(!large);
    if (withQuestion) {
        // A picture at the side leaves a tall column, so the texts are stacked; one above leaves a
        // wide strip, so they stand side by side.
        const auto [question, answer] = textBoxes(s.text, s.beside, spacing);
        m_form.Memo1->setGeometry(question);
        m_form.Memo2->setGeometry(answer);
    } else {
        m_form.Memo2->setGeometry(s.text);
    }
}

QSize PictureLayout::answerTextRoom(const QRect &region) const
{
    const QPlainTextEdit *box = m_form.Memo2;
    // The frame and the document's margin around the lines.
    const int frame = box->width() - box->contentsRect().width();
    const int margin = qCeil(box->document()->documentMargin()) * 2;
    const QFontMetrics metrics(box->font());
    int widest = 0;
    for (const QString &line : box->toPlainText().split(u'\n'))
        widest = std::max(widest, metrics.horizontalAdvance(line));
    // One pixel more than the widest line, so that it does not wrap.
    const int wide = widest + 1 + margin + frame;
    const int tall = FittedText::textHeight(box, box->font(), region.width() - frame, region.height()) + margin / 2 + frame;
    // Neither side asks for more than half the region, so a long answer cannot squeeze the picture
    // out: in 1200 by 800 the limit is 600 by 400.
    return QSize(std::min(wide, region.width() / 2), std::min(tall, region.height() / 2));
}

// A picture already at this size is kept, so laying out again costs no decoding. Otherwise the
// quick decoding is tried, then the full one, and last the old picture stretched. False leaves
// `m_shown` and the label untouched.
bool PictureLayout::decodeAt(const QSize &size)
{
    if (!m_shown.isNull() && m_shown.size() == size)
        return true;
    QPixmap decoded = pictures::firstLook(m_bytes, size);
    m_firstLook = !decoded.isNull();
    if (!m_firstLook)
        decoded = pictures::scaledTo(m_bytes, size);
    if (decoded.isNull() && !m_shown.isNull())
        decoded = m_shown.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    if (decoded.isNull())
        return false;
    m_shown = decoded;
    m_form.Image2->setPixmap(m_shown);
    return true;
}

void PictureLayout::sharpen()
{
    if (!m_firstLook || m_shown.isNull())
        return;
    // Cleared before decoding, so the repaint caused by the new pixmap does not start the timer
    // again, and a failed decoding keeps the quick picture without another try.
    m_firstLook = false;
    // The size stays that of the quick picture, so no box has to move.
    const QPixmap sharp = pictures::scaledTo(m_bytes, m_shown.size());
    if (sharp.isNull())
        return;
    m_shown = sharp;
    m_form.Image2->setPixmap(m_shown);
}

bool PictureLayout::eventFilter(QObject *watched, QEvent *event)
{
    // The quick picture is on the screen: the sharp one is decoded next.
    if (watched == m_form.Image2 && event->type() == QEvent::Paint && m_firstLook && !m_sharpen.isActive())
        m_sharpen.start();
    // The event is passed on, so the label still paints itself.
    return QObject::eventFilter(watched, event);
}
