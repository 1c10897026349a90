#pragma once

#include <QApplication>

// The application object: what a handler throws and nothing else catches is
// shown in the standard error box, and the program carries on. A screen reader
// walks its windows without their fillers (accessibleTree).
class Application : public QApplication
{
    Q_OBJECT
public:
    Application(int &argc, char **argv);
    bool notify(QObject *receiver, QEvent *event) override;
};
