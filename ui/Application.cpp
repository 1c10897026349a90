/*
 * Names the application, installs the accessibility factory and wraps event delivery.
 */
#include "ui/Application.h"
#include "ui/AccessibleTree.h"
#include "ui/Boxes.h"
#include "ui/Guard.h"

Application::Application(int &argc, char **argv)
    : QApplication(argc, argv)
{
    setApplicationName(boxes::applicationTitle());
    accessibleTree::install();
}

bool Application::notify(QObject *receiver, QEvent *event)
{
    // Qt's event loop must not be unwound by an exception, so it stops here.
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        reportCurrentException();
        return false;
    }
}
