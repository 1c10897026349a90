#pragma once

#include "base/Connection.h"
#include "base/Query.h"
#include "game/Board.h"

#include <QMainWindow>

#include <memory>

class LayoutScale;
class QPushButton;
class TForm2;
class TForm3;
class TForm4;

namespace Ui { class TForm1; }

// The main window: the splash picture between games, the theme line and the
// board during one, and the menu. It owns the one connection to the base and
// the two query objects of the game.
class TForm1 : public QMainWindow
{
    Q_OBJECT
public:
    // Raises AccessLayerError when the database access layer cannot be made.
    explicit TForm1(QWidget *parent = nullptr);
    ~TForm1() override;

    // The windows made after this one.
    void attach(TForm2 *editor, TForm4 *question, TForm3 *themes = nullptr);

    Connection &connection() { return ADOConnection1; }
    Board &board() { return *m_board; }

    // Menu commands and the board buttons' handler. They raise on failure;
    // the menu and the buttons call them through the standard error box.
    void N6Click();
    void N3Click();
    void N4Click();
    void N7Click();
    void DynamicButtonClick(QPushButton *sender);

    // Full screen and back: no frame and no menu bar. The question window
    // follows while it is open.
    void toggleFullScreen();
    // Puts the last question closed in this game back on the board.
    void putBack();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    std::unique_ptr<Ui::TForm1> ui;
    Connection ADOConnection1;
    Query ADOQuery1;
    Query ADOQuery2;
    LayoutScale *m_scale = nullptr;
    std::unique_ptr<Board> m_board;
    TForm2 *m_editor = nullptr;
    TForm4 *m_question = nullptr;
    TForm3 *m_themes = nullptr;
    QRect m_normalGeometry;  // the frame's place before full screen
};
