#pragma once

// The question window's form, for its own source files only.
#include "ui/AutoScrollArea.h"
#include "ui/QuestionWindow.h"
#include "ui/board/FocusButton.h"
#include "ui/board/MnemonicLabel.h"
#include "ui_QuestionWindow.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

// The form's controls by what they are, made once with the form; their object
// names stay those of the layout.
struct QuestionWindow::Controls
{
    Ui::QuestionWindow &ui;
    MnemonicLabel &title = *ui.Label1;
    QPlainTextEdit &questionBox = *ui.Memo1;
    QPlainTextEdit &answerBox = *ui.Memo2;
    QLabel &portrait = *ui.Image1;
    FocusButton &closeButton = *ui.Button1;
    FocusButton &revealButton = *ui.Button2;
    AutoScrollArea &scrollArea = *ui.scrollArea;
    QWidget &surface = *ui.surface;
    QVBoxLayout &frameLayout = *ui.frameLayout;
};
