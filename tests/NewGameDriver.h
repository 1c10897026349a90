#pragma once

#include "TestBase.h"

#include "ui/MainWindow.h"
#include "ui/ThemeWindow.h"
#include "ui_ThemeWindow.h"

#include <QAction>
#include <QTest>
#include <QTimer>

// Triggers `newGame` and answers the theme window with Enter once it shows,
// so that the theme it starts on (theme 3 when the base has it) is played.
inline void newGameWithEnter(ThemeWindow &themes, QAction *newGame)
{
    QTimer::singleShot(0, &themes, [&themes] {
        if (QTest::qWaitForWindowExposed(&themes))
            QTest::keyClick(themes.form().DBGrid1, Qt::Key_Return);
    });
    newGame->trigger();
}

// A theme window joined to a main window for as long as it lives, for tests
// that play New game on a main window of their own.
class ThemeChooser
{
public:
    explicit ThemeChooser(MainWindow &window, QuestionWindow *question = nullptr)
        : m_window(window), m_themes(window.connection())
    {
        window.attach(nullptr, question, &m_themes);
    }
    // New game, theme 3 (or the first) chosen with Enter.
    void newGame() { newGameWithEnter(m_themes, child<QAction>(&m_window, "N6")); }

private:
    MainWindow &m_window;
    ThemeWindow m_themes;
};
