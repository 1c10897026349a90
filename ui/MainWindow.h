#pragma once

#include "base/Connection.h"
#include "base/Query.h"
#include "game/Board.h"

#include <QMainWindow>

#include <memory>

class LayoutScale;
class QPushButton;
class EditorWindow;
class ThemeWindow;
class QuestionWindow;

namespace Ui { class MainWindow; }

// The main window: the splash picture between games, the theme line and the
// board during one, and the menu. It owns the one connection to the base and
// the two query objects of the game.
class MainWindow : public QMainWindow
{
    Q_OBJECT
public:
    // Raises AccessLayerError when the database access layer cannot be made.
    explicit MainWindow(QWidget *parent = nullptr);
    ~MainWindow() override;

    // The windows made after this one.
    void attach(EditorWindow *editor, QuestionWindow *question, ThemeWindow *themes = nullptr);

    Connection &connection() { return m_connection; }
    Board &board() { return *m_board; }

    // Menu commands and the board buttons' handler. They raise on failure;
    // the menu and the buttons call them through the standard error box.
    void newGame();
    void quit();
    void editQuestions();
    void refreshData();
    void openQuestion(QPushButton *sender);

    // Full screen and back: no frame and no menu bar. The question window
    // follows while it is open.
    void toggleFullScreen();
    // Puts the last question closed in this game back on the board.
    void putBack();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    std::unique_ptr<Ui::MainWindow> ui;
    Connection m_connection;
    Query m_categoryQuery;
    Query m_questionQuery;
    LayoutScale *m_scale = nullptr;
    std::unique_ptr<Board> m_board;
    EditorWindow *m_editor = nullptr;
    QuestionWindow *m_question = nullptr;
    ThemeWindow *m_themes = nullptr;
    QRect m_normalGeometry;  // the frame's place before full screen
};
