#pragma once

#include <QDialog>
#include <QPixmap>
#include <QSize>
#include <QElapsedTimer>
#include <QRect>

#include <memory>

class Board;
class Connection;
class LayoutScale;
class QScreen;

namespace Ui { class QuestionWindow; }

// The question window: made once, hidden, refilled for every question. It never
// closes on Esc; every way of closing runs FormClose exactly once.
class QuestionWindow : public QDialog
{
    Q_OBJECT
public:
    explicit QuestionWindow(QWidget *parent = nullptr);
    ~QuestionWindow() override;

    void setBoard(Board *board) { m_board = board; }

    // Fills the window for one question, answer and portrait hidden.
    void fill(const QString &title, const QString &text, const QString &answer);

    // The question whose own picture "Правильный ответ" shows, read from the
    // base only when the answer is revealed. Call after fill(), which forgets it.
    void setPicture(Connection *connection, qint64 questionId);

    void Button1Click();
    void revealAnswer();
    void FormClose();

    // The controls, made when the window is first filled, shown or asked for,
    // so that starting the program does not pay for a window not yet seen.
    Ui::QuestionWindow &form();

    void setVisible(bool visible) override;

    // Full screen on `screen` from the next showing (or now, when shown);
    // none: back to the window's normal size and place.
    void followFullScreen(QScreen *screen);

signals:
    // F11 in this window: the main window decides for both.
    void fullScreenAsked();

public slots:
    // Esc does not close the question window.
    void reject() override {}

protected:
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    std::unique_ptr<Ui::QuestionWindow> ui;
    Board *m_board = nullptr;
    Connection *m_connection = nullptr;
    qint64 m_questionId = 0;
    bool m_pictureShown = false;   // this question's picture is in Image1
    QPixmap m_portrait;            // fitted to m_portraitBox
    QSize m_portraitBox;           // the picture box's size when the portrait was fitted
    LayoutScale *m_scale = nullptr;
    // Since the window was last shown: the second press of the double click
    // that opened it must not land on "Закрыть".
    QElapsedTimer m_shown;
    QRect m_normalGeometry;
};
