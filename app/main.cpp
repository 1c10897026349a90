#include "app/CsvCommand.h"
#include "ui/Application.h"
#include "ui/Main.h"
#include "ui/Startup.h"

int main(int argc, char *argv[])
{
    if (const std::optional<int> status = runCsvCommand(argc, argv))
        return *status;
    Application app(argc, argv);
    std::optional<Windows> windows = makeWindows();
    if (!windows)
        return 1;
    windows->Form1->show();
    return app.exec();
}
