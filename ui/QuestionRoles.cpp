// The question window's roles beside a room's window, and its timer.
#include "ui/QuestionWindow.h"
#include "ui/PictureLayout.h"
#include "ui/TimerLabel.h"
#include "ui/QuestionWindowControls.h"

#include "game/Countdown.h"
#include "ui/board/FocusButton.h"
#include "ui/board/LayoutScale.h"
#include "ui/board/Look.h"

#include <QAction>
#include <QKeyEvent>

namespace {
// Layout pixels: the timer in the free corner right of the buttons, or
// centred in their row in the room, where there are no buttons; its button
// left of "Закрыть".
constexpr QRect timerPlace(560, 500, 193, 76);
constexpr QRect roomTimerPlace(230, 500, 300, 76);
constexpr int timerPixels = 60;
constexpr QRect timerButtonPlace(16, 536, 153, 33);
}

void QuestionWindow::makeHostControls()
{
    auto *twoScreens = new QAction(this);
    twoScreens->setShortcut(Qt::Key_F12);
    connect(twoScreens, &QAction::triggered, this, &QuestionWindow::twoScreensAsked);
    addAction(twoScreens);
    connect(&m_form->revealButton, &QPushButton::clicked, this, &QuestionWindow::answerAsked);
    makeTimerControls();
}

void QuestionWindow::setRole(Role role)
{
    form();
    m_role = role;
    const bool room = role == Role::Room;
    m_form->closeButton.setVisible(!room);
    m_form->revealButton.setVisible(!room);
    m_pictureLayout->setForRoom(room);
    m_form->revealButton.setText(role == Role::Host ? QStringLiteral("Показать ответ") : QStringLiteral("Правильный ответ"));
    if (m_timerLabel)
        m_scale->add(m_timerLabel, room ? roomTimerPlace : timerPlace, timerPixels);
    followCountdown();
    followQuestionText();
    followMedia();
}

void QuestionWindow::markRevealedInRoom()
{
    if (m_role == Role::Host)
        form().Button2->setText(QStringLiteral("Ответ показан"));
}

void QuestionWindow::fillForRoom(const QString &title, const QString &text)
{
    fill(title, text, QString());
    // The portrait of the last answer is no business of this question's.
    m_form->portrait.clear();
}

void QuestionWindow::setCountdown(Countdown *countdown)
{
    m_countdown = countdown;
    if (ui)
        makeTimerControls();
}

QPushButton *QuestionWindow::makeButton(const QString &objectName, const QRect &place)
{
    auto *button = new FocusButton(&m_form->surface);
    button->setObjectName(objectName);
    button->setFont(m_form->closeButton.font());
    button->setPalette(m_form->closeButton.palette());
    m_scale->add(button, place, 13);
    return button;
}

void QuestionWindow::makeTimerControls()
{
    if (m_timerLabel || !m_countdown || !ui)
        return;
    m_timerLabel = new TimerLabel(*m_countdown, &m_form->surface);
    m_timerLabel->setFont(look::arial(timerPixels, true));
    m_scale->add(m_timerLabel, m_role == Role::Room ? roomTimerPlace : timerPlace, timerPixels);

    QPushButton *button = makeButton(QStringLiteral("TimerButton"), timerButtonPlace);
    m_timerButton = button;
    connect(button, &QPushButton::clicked, m_countdown, &Countdown::toggle);
    connect(m_countdown, &Countdown::changed, this, &QuestionWindow::followCountdown);
    followCountdown();
}

void QuestionWindow::followCountdown()
{
    if (!m_timerButton)
        return;
    // No length, or in the room: no button, exactly the window as it was.
    m_timerButton->setVisible(m_role != Role::Room && m_countdown->isEnabled());
    m_timerButton->setText(m_countdown->actionText());
}

bool QuestionWindow::timerKey(const QKeyEvent *event)
{
    if (!m_timerButton || m_timerButton->isHidden() || event->modifiers() & ~Qt::KeypadModifier)
        return false;
    if (!TimerLabel::isTimerKey(event->key(), event->nativeScanCode()))
        return false;
    if (!event->isAutoRepeat())
        m_timerButton->click();
    return true;
}
