// A host's program as start-up makes it, playing on its own: two teams, the
// question of 300 opened, "+" for the first team, the question closed. Then it
// says "played" and runs on until it is killed. tst_teams_restore kills it.
// With --leave-open it then opens the question of 100, shows its answer, says
// "open" and is killed with the question open.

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
#include <cstring>

int main(int argc, char *argv[])
{
    const bool leaveOpen = argc > 1 && std::strcmp(argv[1], "--leave-open") == 0;
    Application app(argc, argv);
    BoxRecorder recorder;
    std::optional<Windows> windows = makeWindows();
    if (!windows)
        return 1;
    MainWindow &main = *windows->mainWindow;
    main.game().setTeams({QStringLiteral("Совы"), QStringLiteral("Ежи")});
    main.show();
    QTimer::singleShot(0, &main, [&, leaveOpen] {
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
        if (!leaveOpen)
            return;
        QTimer::singleShot(0, &question, [&] {
            if (!QTest::qWaitForWindowExposed(&question))
                return;
            question.form().Button2->click();
            main.gameFile().flush();
            std::printf("open\n");
            std::fflush(stdout);
        });
        main.board().buttons().front()->click();
    });
    return app.exec();
}
