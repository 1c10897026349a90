#pragma once

#include "BoxRecorder.h"
#include "TestBase.h"

#include "game/Game.h"
#include "ui/board/BoardView.h"
#include "ui/MainWindow.h"
#include "ui/QuestionWindow.h"
#include "ui_QuestionWindow.h"

#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

// A base of the given rows, the main window and the question window, every box
// answered and recorded. How the windows are joined and the board is built
// (as start-up does, or by a new game) is the test's own.
struct GameFixture
{
    TestBase base;
    BoxRecorder recorder;
    std::unique_ptr<MainWindow> window;
    QuestionWindow question;
    MainWindow &main;

    // The rows go into a base of the usual schema.
    explicit GameFixture(const QString &rows) : window(made(base, TestBase::schema() + rows)), main(*window) {}
    // A base of its own schema: the whole SQL text.
    struct WholeBase
    {
        QString sql;
    };
    explicit GameFixture(const WholeBase &whole) : window(made(base, whole.sql)), main(*window) {}

    BoardView &board() { return main.board(); }
    Game &game() { return main.game(); }
    Ui::QuestionWindow &form() { return question.form(); }
    QPushButton *button(int i) { return board().buttons()[i]; }

    // Chooses `button` and runs `action` while its question window is open
    // (inside the window's own modal loop). If the action leaves the window
    // open, it is closed so that the test goes on, and the answer is false.
    bool whileOpen(QPushButton *button, const std::function<void()> &action)
    {
        bool ran = false;
        bool leftOpen = false;
        QTimer::singleShot(0, &question, [&] {
            if (!QTest::qWaitForWindowActive(&question))
                qWarning("the question window did not become active");
            ran = true;
            action();
            if (question.isVisible()) {
                leftOpen = true;
                question.close();
            }
        });
        button->click();
        return ran && !leftOpen;
    }

    // Opens and closes the question of `button`; false when it did not open
    // or stayed open.
    bool play(QPushButton *button)
    {
        return whileOpen(button, [&] { form().Button1->click(); });
    }

    // A key on the main window, as the host presses it once the window is active.
    void pressKey(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        main.activateWindow();
        if (!QTest::qWaitForWindowActive(&main))
            qWarning("the main window did not become active");
        QTest::keyClick(&main, key, modifiers);
    }

private:
    static std::unique_ptr<MainWindow> made(TestBase &base, const QString &sql)
    {
        base.create(sql);
        return std::make_unique<MainWindow>();
    }
};
