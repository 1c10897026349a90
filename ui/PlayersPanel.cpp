/*
 * Shows a Buzzer's state as one row and sends the host's clicks back to it. The buttons only call
 * openButtons() or judge(); what the row shows is set in follow(), which reads the buzzer afresh
 * on each Buzzer::changed and once at construction.
 */
#include "ui/PlayersPanel.h"

#include "game/Buzzer.h"
#include "game/Game.h"
#include "ui/board/Look.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

PlayersPanel::PlayersPanel(Buzzer &buzzer, QWidget *parent) : QWidget(parent), m_buzzer(buzzer)
{
    setObjectName(QStringLiteral("PlayersPanel"));
    m_open = new QPushButton(QStringLiteral("Открыть кнопки"), this);
    m_open->setObjectName(QStringLiteral("OpenButtons"));
    m_answering = new QLabel(this);
    m_answering->setFont(look::msSansSerif(15, true));
    m_order = new QLabel(this);
    m_right = new QPushButton(this);
    m_wrong = new QPushButton(this);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(16, 6, 16, 6);
    layout->addWidget(m_open);
    layout->addWidget(m_answering);
    layout->addWidget(m_order, 1);
    layout->addWidget(m_right);
    layout->addWidget(m_wrong);
    // PlayersHost resizes the question window by this same constant, so the row must not take
    // another height.
    setFixedHeight(LayoutHeight);

    auto *key = new QAction(this);
    key->setShortcut(Qt::Key_F5);
    // F5 works wherever the focus is in the window, and goes through click() so that key and mouse
    // share one path.
    key->setShortcutContext(Qt::WindowShortcut);
    connect(key, &QAction::triggered, m_open, &QPushButton::click);
    addAction(key);
    connect(m_open, &QPushButton::clicked, this, [this] { m_buzzer.openButtons(); });
    connect(m_right, &QPushButton::clicked, this, [this] { m_buzzer.judge(true); });
    connect(m_wrong, &QPushButton::clicked, this, [this] { m_buzzer.judge(false); });
    connect(&m_buzzer, &Buzzer::changed, this, &PlayersPanel::follow);
    follow();
}

void PlayersPanel::follow()
{
    const Buzzer::State state = m_buzzer.state();
    m_open->setVisible(state == Buzzer::State::Waiting);
    // A negative number means that no team is answering.
    const int team = m_buzzer.answeringTeam();
    const bool answering = team >= 0;
    // The label shows the name as it is; the buttons get a copy with "&" doubled, so "Q&A" is
    // passed as "Q&&A" and read as "Q&A".
    const QString name = m_buzzer.teamName(team);
    // A team's "&" is a letter, not an access key.
    const QString label = QString(name).replace(u'&', QStringLiteral("&&"));
    m_answering->setText(answering ? QStringLiteral("Отвечает: %1").arg(name)
                         : state == Buzzer::State::Open ? QStringLiteral("Кнопки открыты")
                         : state == Buzzer::State::Done ? QStringLiteral("Кнопки закрыты")
                                                        : QString());
    m_order->setText(m_buzzer.orderText());
    m_right->setVisible(answering);
    m_wrong->setVisible(answering);
    if (answering) {
        m_right->setText(QStringLiteral("%1: верно").arg(label));
        m_wrong->setText(QStringLiteral("%1: неверно").arg(label));
        // setFocus() on a hidden row could take effect at a later showing, so it is left out then.
        if (isVisible())
            m_right->setFocus();
    }
}
