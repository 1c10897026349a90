#pragma once

#include <QApplication>
#include <QIcon>

// The application object: what a handler throws and nothing else catches is
// shown in the standard error box, and the program carries on. A screen reader
// walks its windows without their fillers (accessibleTree).
class Application : public QApplication
{
    Q_OBJECT
public:
    Application(int &argc, char **argv);
    bool notify(QObject *receiver, QEvent *event) override;

    // What every window of the program shares: Qt's Russian texts, the icon,
    // the desktop entry.
    static void dress();

    // The program's icon (assets/icons), each size decoded when first asked
    // for. A window's icon carries the sizes up to 64 px; a desktop takes the
    // larger ones from the installed icon theme, through the desktop entry.
    static QIcon programIcon();
};
