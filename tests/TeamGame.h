#pragma once

// A game with teams as a host plays it: the main window and the question
// window joined, every box answered, settings and kept games in folders of the
// test's own.

#include "GameFixture.h"
#include "NewGameDriver.h"

#include "ui/board/BoardView.h"
#include "game/Game.h"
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

// The folders come first: the main window reads the teams kept there.
struct TeamGameHomes
{
    Homes homes;
};

struct TeamGame : TeamGameHomes, GameFixture
{
    ThemeChooser themes;

    explicit TeamGame(const QStringList &teams, const QString &rows = threeQuestions(), bool start = true)
        : GameFixture(rows), themes(main, &question)
    {
        main.game().setTeams(teams);
        main.show();
        if (!QTest::qWaitForWindowActive(&main))
            qWarning("the main window did not become active");
        if (start)
            newGame();
    }
    void newGame()
    {
        themes.newGame();
        main.activateWindow();
        if (!QTest::qWaitForWindowActive(&main))
            qWarning("the main window did not become active again");
    }
};
