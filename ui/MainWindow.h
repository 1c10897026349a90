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
    // "Новая игра": the theme window, then the board of the theme chosen.
    void newGame();
    // "Открыть базу…": a base file or a server, asked for; then openBaseAt().
    void openBase();
    // Plays with the base at `location` from now on, and keeps it for the next
    // start. Opened first: a base that cannot be opened raises, and the one
    // open stays. The board goes; the editor's and the theme window's tables
    // are read from the new base.
    void openBaseAt(const QString &location);
    // "Выход".
    void quit();
    // "Редактировать вопросы": the editor, modally.
    void editQuestions();
    // "Обновить данные": the editor's tables and the theme window's, read again.
    void refreshData();
    // A board button: its question in the question window, until that closes.
    void openQuestion(QPushButton *button);

    // Full screen and back: no frame and no menu bar. The question window
    // follows while it is open.
    void toggleFullScreen();
    // Puts the last question closed in this game back on the board; false
    // when there is none.
    bool putBack();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The question window is closing: the board counts the question, and the
    // last one ends the game with its message, said over the question.
    void questionClosing();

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
    QPushButton *m_openButton = nullptr;  // the button whose question is open
};
