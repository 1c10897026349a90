#pragma once

// The main window's form, for its own source files only.
#include "ui/AutoScrollArea.h"
#include "ui/MainWindow.h"
#include "ui/board/MnemonicLabel.h"
#include "ui_MainWindow.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QVBoxLayout>

// The form's controls by what they are, made once with the form; their object
// names stay those of the layout.
struct MainWindow::Controls
{
    Ui::MainWindow &ui;
    MnemonicLabel &themeLine = *ui.Label1;
    QLabel &splash = *ui.Image1;
    QMenuBar &menuBar = *ui.MainMenu1;
    QMenu &actionsMenu = *ui.N2;
    QAction &quitAction = *ui.N3;
    QAction &editAction = *ui.N4;
    QAction &newGameAction = *ui.N6;
    QAction &refreshAction = *ui.N7;
    QAction &openBaseAction = *ui.OpenBase;
    QAction &undoAction = *ui.PutBack;
    QAction &teamsAction = *ui.Teams;
    QAction &fullScreenAction = *ui.FullScreen;
    QAction &leaveFullScreenAction = *ui.LeaveFullScreen;
    QAction &twoScreensAction = *ui.TwoScreens;
    QWidget &client = *ui.client;
    QVBoxLayout &clientLayout = *ui.clientLayout;
    AutoScrollArea &scrollArea = *ui.scrollArea;
    QWidget &surface = *ui.surface;
};
