// The question window's sound or video.
#include "ui/QuestionWindow.h"
#include "ui/MediaView.h"
#include "ui/QuestionMedia.h"
#include "ui/QuestionWindowControls.h"

#include "ui/board/LayoutScale.h"

namespace {
// Layout pixels: the picture's place (the picture box and the answer's box
// together), and the free row above the buttons.
constexpr QRect mediaPlace(16, 288, 737, 209);
constexpr QRect pausePlace(16, 501, 100, 30);
constexpr QRect restartPlace(124, 501, 100, 30);
constexpr QRect progressPlace(232, 501, 321, 30);
}

void QuestionWindow::setMedia(QuestionMedia *media)
{
    m_media = media;
    if (ui)
        makeMediaControls();
}

void QuestionWindow::makeMediaControls()
{
    if (m_mediaView || !m_media || !ui)
        return;
    m_mediaView = new MediaView(*m_media, MediaView::Form::Large, &m_form->surface);
    m_mediaView->setObjectName(QStringLiteral("MediaView"));
    m_mediaView->setAccessibleName(QStringLiteral("Звук или видео вопроса"));
    m_scale->add(m_mediaView, mediaPlace, 0);

    m_mediaProgress = new MediaView(*m_media, MediaView::Form::Compact, &m_form->surface);
    m_mediaProgress->setObjectName(QStringLiteral("MediaProgress"));
    m_mediaProgress->setAccessibleName(QStringLiteral("Сколько сыграно"));
    m_scale->add(m_mediaProgress, progressPlace, 13);

    m_pauseButton = makeButton(QStringLiteral("PauseButton"), pausePlace);
    m_restartButton = makeButton(QStringLiteral("RestartButton"), restartPlace);
    m_restartButton->setText(QStringLiteral("Сначала"));
    // After the question's own buttons in the Tab order.
    setTabOrder(&m_form->revealButton, m_pauseButton);
    setTabOrder(m_pauseButton, m_restartButton);
    connect(m_pauseButton, &QPushButton::clicked, m_media, &QuestionMedia::togglePause);
    connect(m_restartButton, &QPushButton::clicked, m_media, &QuestionMedia::restart);
    connect(m_media, &QuestionMedia::changed, this, &QuestionWindow::followMedia);
    // Shown only for a question that has a sound or video.
    for (QWidget *control : std::initializer_list<QWidget *>{m_mediaView, m_mediaProgress, m_pauseButton, m_restartButton})
        control->hide();
    followMedia();
}

bool QuestionWindow::mediaInPicturePlace() const
{
    if (!m_media || !ui || m_role == Role::Host || !m_form->answerBox.isHidden())
        return false;
    return m_media->isPlayable();
}

void QuestionWindow::followMedia()
{
    if (!m_mediaView)
        return;
    const bool large = mediaInPicturePlace();
    // isHidden(), not isVisible(): the window itself may be hidden still.
    if (m_mediaView->isHidden() == large) {
        m_mediaView->setVisible(large);
        if (large)
            m_mediaView->raise();
        followQuestionText();
    }
    const bool controls = m_role != Role::Room && m_media->isPlayable();
    m_pauseButton->setVisible(controls);
    m_restartButton->setVisible(controls);
    // Alone, the large view says how far while it shows.
    m_mediaProgress->setVisible(controls && !large);
    m_pauseButton->setText(m_media->pauseText());
}
