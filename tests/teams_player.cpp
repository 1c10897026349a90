// A host's program as start-up makes it, playing on its own: two teams, the
// question of 300 opened, "+" for the first team, the question closed. Then it
// says "played" and runs on until it is killed. tst_teams_restore kills it.

#include "BoxRecorder.h"
#include "NewGameDriver.h"

#include "ui/board/BoardView.h"
#include "game/GameFile.h"
#include "game/Game.h"
#include "ui/Application.h"
#include "ui/MainWindow.h"
#include "ui/QuestionWindow.h"
#include "ui/Startup.h"
#include "ui/TeamButtons.h"
#include "ui_QuestionWindow.h"

#include <QPushButton>
#include <QTimer>

#include <cstdio>

int main(int argc, char *argv[])
{
    Application app(argc, argv);
    BoxRecorder recorder;
    std::optional<Windows> windows = makeWindows();
    if (!windows)
        return 1;
    MainWindow &main = *windows->mainWindow;
    main.game().setTeams({QStringLiteral("Совы"), QStringLiteral("Ежи")});
    main.show();
    QTimer::singleShot(0, &main, [&] {
        newGameWithEnter(*windows->themeWindow, main.findChild<QAction *>(QStringLiteral("N6")));
        QuestionWindow &question = *windows->questionWindow;
        QTimer::singleShot(0, &question, [&question] {
            if (!QTest::qWaitForWindowExposed(&question))
                return;
            question.teamButtons()->teamControls()[0].plus->click();
            question.form().Button1->click();
        });
        main.board().buttons().back()->click();
        main.gameFile().flush();
        std::printf("played %d\n", int(main.game().closed().size()));
        std::fflush(stdout);
    });
    return app.exec();
}
