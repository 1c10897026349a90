#pragma once

// A game with teams as a host plays it: the main window and the question
// window joined, every box answered, settings and kept games in folders of the
// test's own.

#include "BoxRecorder.h"
#include "NewGameDriver.h"
#include "TestBase.h"

#include "game/Board.h"
#include "game/GameState.h"
#include "ui/MainWindow.h"
#include "ui/QuestionWindow.h"
#include "ui_QuestionWindow.h"

#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <functional>
#include <memory>

// XDG_CONFIG_HOME and XDG_STATE_HOME inside a temporary folder while it lives.
struct Homes
{
    QTemporaryDir dir;
    QByteArray config = qgetenv("XDG_CONFIG_HOME");
    QByteArray state = qgetenv("XDG_STATE_HOME");
    Homes()
    {
        qputenv("XDG_CONFIG_HOME", (dir.path() + QStringLiteral("/config")).toUtf8());
        qputenv("XDG_STATE_HOME", (dir.path() + QStringLiteral("/state")).toUtf8());
    }
    ~Homes()
    {
        qputenv("XDG_CONFIG_HOME", config);
        qputenv("XDG_STATE_HOME", state);
    }
    QString stateFolder() const { return dir.path() + QStringLiteral("/state/tarvella"); }
};

// Theme 3 "Звери": one category of three questions costing 100, 200 and 300.
inline QString threeQuestions()
{
    return QStringLiteral(
        "INSERT INTO Themes VALUES (3, 'Звери');\n"
        "INSERT INTO Categories VALUES (1, 'Звери', 3);\n"
        "INSERT INTO Questions (q_id, q_text, category_id, q_cost, q_answer) VALUES (1, 'Кто рычит?', 1, 100, 'Лев');\n"
        "INSERT INTO Questions (q_id, q_text, category_id, q_cost, q_answer) VALUES (2, 'Кто мычит?', 1, 200, 'Корова');\n"
        "INSERT INTO Questions (q_id, q_text, category_id, q_cost, q_answer) VALUES (3, 'Кто лает?', 1, 300, 'Пёс');\n");
}

struct TeamGame
{
    Homes homes;
    TestBase base;
    BoxRecorder recorder;
    std::unique_ptr<MainWindow> window;
    QuestionWindow question;
    MainWindow &main;
    ThemeChooser themes;

    explicit TeamGame(const QStringList &teams, const QString &rows = threeQuestions(), bool start = true)
        : window(made(base, rows)), main(*window), themes(main, &question)
    {
        main.game().setTeams(teams);
        main.show();
        if (!QTest::qWaitForWindowActive(&main))
            qWarning("the main window did not become active");
        if (start)
            newGame();
    }
    static std::unique_ptr<MainWindow> made(TestBase &base, const QString &rows)
    {
        base.create(TestBase::schema() + rows);
        return std::make_unique<MainWindow>();
    }
    void newGame()
    {
        themes.newGame();
        main.activateWindow();
        if (!QTest::qWaitForWindowActive(&main))
            qWarning("the main window did not become active again");
    }
    GameState &game() { return main.game(); }
    Board &board() { return main.board(); }
    QPushButton *button(int i) { return board().buttons()[i]; }

    // Chooses `button` and runs `action` inside the question window's modal
    // loop; a window left open is closed, and the answer is false.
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
    bool play(QPushButton *button)
    {
        return whileOpen(button, [&] { question.form().Button1->click(); });
    }
    void pressKey(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        main.activateWindow();
        if (!QTest::qWaitForWindowActive(&main))
            qWarning("the main window did not become active");
        QTest::keyClick(&main, key, modifiers);
    }
};
