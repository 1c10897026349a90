#pragma once

#include <QWidget>

class QuestionMedia;

// The open question's sound or video where the room looks: a video's
// pictures as large as the place allows, their proportions kept; a sound's
// sign that it plays and how far, a bar and the time. The compact form is the
// host's: the bar and the time alone, on one line.
class MediaView : public QWidget
{
    Q_OBJECT
public:
    enum class Form { Large, Compact };
    MediaView(QuestionMedia &media, Form form, QWidget *parent = nullptr);

    // What the view says in words, for a screen reader and for tests.
    QString statusText() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void paintBar(class QPainter &painter, const QRect &place) const;

    QuestionMedia &m_media;
    Form m_form;
};
