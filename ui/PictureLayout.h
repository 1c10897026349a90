#pragma once

#include <QByteArray>
#include <QObject>
#include <QPixmap>
#include <QRect>
#include <QSize>
#include <QTimer>

#include <utility>

class LayoutScale;
namespace Ui { class QuestionWindow; }

// A question's own picture in the question window, shown as large as the
// window allows with its proportions kept: with the answer, over the picture
// box and the answer box together; in a picture question, from the opening,
// over the question text's box as well. The text goes beneath the picture or
// beside it, whichever leaves the picture larger. Places are worked out in
// window pixels from the layout's scale, so the picture is decoded at the
// size it is shown at; a large JPEG shows first from a quick decoding and
// sharp right after that is painted. The built-in portrait is not placed here.
class PictureLayout : public QObject
{
public:
    // Where a picture and its text go in a region.
    struct Split
    {
        QRect picture;        // the picture's shown size, in the region's top-left corner
        QRect text;           // the rest of the region, `gap` away from the picture
        bool beside = false;  // the text to the right of the picture, else beneath it
    };

    // `picture` (its own size) fitted into `region`, up or down, leaving the
    // text at least `minText` (its width when beside, its height when
    // beneath). A picture too thin for a whole pixel still gets one.
    static Split split(const QSize &picture, const QRect &region, const QSize &minText, int gap);
    // `text` in two, `gap` apart, for a picture question's question and answer:
    // one above the other when `stacked`, else side by side.
    static std::pair<QRect, QRect> textBoxes(const QRect &text, bool stacked, int gap);

    // Over the form's controls at their layout places (read now), placed with `scale`.
    PictureLayout(Ui::QuestionWindow &form, LayoutScale &scale);

    // No picture shown, the boxes back in their layout places: how each question starts.
    void clear();
    // A picture question: `bytes` shown from the opening, the question text
    // beside or beneath, the answer's box kept beside it for the reveal.
    // False, with nothing changed, when they are no picture that decodes.
    bool showWithQuestion(const QByteArray &bytes);
    // `bytes` shown with the revealed answer; false, nothing changed, as above.
    bool showWithAnswer(const QByteArray &bytes);
    bool isShown() const { return m_mode != Mode::None; }
    // A picture question's picture shows: the question's text beside or beneath it.
    bool withQuestion() const { return m_mode == Mode::WithQuestion; }

    // The question's text alone (the room's view before the reveal): scaled,
    // without a picture, its box takes the answer's room too.
    void setQuestionAlone(bool alone);
    // The room's view, scaled: an answer's picture takes the question's box
    // too, all the room the answer's text leaves (the question's text hides).
    void setForRoom(bool room) { m_forRoom = room; }

    // Places the picture and the boxes for the scale's present factor, after
    // the scale has placed the controls; decodes again when the size changed.
    void place();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    enum class Mode { None, WithQuestion, WithAnswer };

    bool show(Mode mode, const QByteArray &bytes);
    // The picture decoded at `size`, or the last one scaled when it no longer decodes.
    bool decodeAt(const QSize &size);
    // The room the answer's text needs beside a picture in `region` (its
    // width) and beneath one (its height), no more than half of either.
    QSize answerTextRoom(const QRect &region) const;
    void sharpen();

    Ui::QuestionWindow &m_form;
    LayoutScale &m_scale;
    QRect m_questionBox;   // the question text's box, layout pixels
    QRect m_answerArea;    // the picture box and the answer box together
    QRect m_questionArea;  // those and the question text's box
    Mode m_mode = Mode::None;
    bool m_questionAlone = false;
    bool m_forRoom = false;
    QByteArray m_bytes;
    QSize m_size;          // the picture's own size
    QPixmap m_shown;       // decoded at the size shown
    bool m_firstLook = false;  // m_shown is the quick one: the sharp one follows its painting
    QTimer m_sharpen;
};
