#pragma once

#include <QObject>
#include <QSize>
#include <QtGlobal>

#include <vector>

class Game;
class LayoutScale;
class MnemonicLabel;
class QPushButton;
class QWidget;

// A view of a game's board: category captions down the left, a row of
// question buttons beside each, the theme line above, and the title picture
// between games. It holds no rule: it draws what the Game holds and follows
// its signals. The host's view takes clicks and says which question was
// chosen; the room's view (passive) takes no click and no focus. Its controls
// live on `surface` (which owns them); it destroys them when the game's board
// changes.
class BoardView : public QObject
{
    Q_OBJECT
public:
    struct Parts
    {
        QWidget *surface = nullptr;
        QWidget *splash = nullptr;
        MnemonicLabel *themeLine = nullptr;
        LayoutScale *scale = nullptr;  // none: the layout's own pixels
    };
    enum class Input { Host, Passive };
    // The client area the board's layout values are given for.
    static constexpr QSize layoutSize() { return {802, 602}; }

    BoardView(Game &game, const Parts &parts, Input input = Input::Host, QObject *parent = nullptr);
    ~BoardView() override;

    // The buttons in the order they were made (row by row, closed ones
    // included, hidden), and the row captions.
    const std::vector<QPushButton *> &buttons() const { return m_buttons; }
    const std::vector<MnemonicLabel *> &captions() const { return m_captions; }
    // The button of the question at `row`, `column`; null when there is none.
    QPushButton *buttonAt(int row, int column) const;
    QWidget *splash() const { return m_parts.splash; }
    MnemonicLabel *themeLine() const { return m_parts.themeLine; }
    LayoutScale *scale() const { return m_parts.scale; }

    // The question id a board button carries.
    static qint64 tagOf(const QPushButton *button);

    // The final's line (whose turn, who has staked, the last result told); null outside a final.
    MnemonicLabel *finalLine() const { return m_finalLine; }

signals:
    // A host's button was pressed.
    void questionChosen(int row, int column);
    // In the final, a host's click on a category's caption.
    void categoryChosen(int row);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void rebuild();
    void hideAll();
    void destroyControls();
    // Tells the scale which layout columns the board fills.
    void showSpan(int columns);
    MnemonicLabel *makeCaption(int row, const QString &text);
    QPushButton *makeButton(int row, int column, const QString &cost, qint64 questionId);
    void setButtonShown(int row, int column, bool shown);
    // The final: its categories as a list, those struck out crossed and greyed.
    void showFinal();

    Game &m_game;
    Parts m_parts;
    Input m_input;
    std::vector<QPushButton *> m_buttons;
    std::vector<MnemonicLabel *> m_captions;
    std::vector<std::vector<QPushButton *>> m_rows;  // m_buttons by row
    MnemonicLabel *m_finalLine = nullptr;
};
