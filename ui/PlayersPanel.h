#pragma once

#include <QWidget>

class Buzzer;
class QLabel;
class QPushButton;

// The host's row of the players' buttons, below the question window's
// controls while the phones' buttons are on: "Открыть кнопки" (F5), who
// answers ("Отвечает: Совы") with the order of the presses, and the verdict
// buttons "Совы: верно" / "Совы: неверно", which take the focus when a team answers.
class PlayersPanel : public QWidget
{
    Q_OBJECT
public:
    static constexpr int LayoutHeight = 48;

    PlayersPanel(Buzzer &buzzer, QWidget *parent = nullptr);

    QPushButton *openButton() const { return m_open; }
    QLabel *answeringLabel() const { return m_answering; }
    QLabel *orderLabel() const { return m_order; }
    QPushButton *rightButton() const { return m_right; }
    QPushButton *wrongButton() const { return m_wrong; }

private:
    void follow();

    Buzzer &m_buzzer;
    QPushButton *m_open;
    QLabel *m_answering;
    QLabel *m_order;
    QPushButton *m_right;
    QPushButton *m_wrong;
};
