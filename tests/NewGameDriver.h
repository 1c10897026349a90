#pragma once

#include "ui/NewGame.h"
#include "ui_NewGame.h"

#include <QAction>
#include <QTest>
#include <QTimer>

// Triggers `newGame` and answers the theme window with Enter once it shows,
// so that the theme it starts on (theme 3 when the base has it) is played.
inline void newGameWithEnter(TForm3 &themes, QAction *newGame)
{
    QTimer::singleShot(0, &themes, [&themes] {
        if (QTest::qWaitForWindowExposed(&themes))
            QTest::keyClick(themes.form().DBGrid1, Qt::Key_Return);
    });
    newGame->trigger();
}
