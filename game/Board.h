#pragma once

#include <QtGlobal>

#include <array>
#include <functional>

class MnemonicLabel;
class Query;
class QPushButton;
class QWidget;

// The board of one game: category captions down the left, a row of question
// buttons beside each, and the counters with which the end of the game is found.
// Its controls live on `surface` (which owns them); the board destroys them when
// it builds the next one.
class Board
{
public:
    static constexpr int ButtonSlots = 100;
    static constexpr int LabelSlots = 10;
    static constexpr int MaxRows = 7;
    static constexpr int MaxColumns = 6;

    using ClickHandler = std::function<void(QPushButton *)>;

    // `categories` and `questions` are the two query objects: the second runs
    // while the first is still open on its category row.
    Board(QWidget *surface, QWidget *splash, Query &categories, Query &questions, ClickHandler onClick);
    ~Board();

    Board(const Board &) = delete;
    Board &operator=(const Board &) = delete;

    // Replaces the board with the board of theme `themeId`. A failed read stops
    // the build there; the counts and slots then describe only what was made.
    void BuildBoard(qint64 themeId);
    // Hides every caption and button and shows the splash picture again.
    void HideBoard();

    // The question id a board button carries.
    static qint64 tagOf(const QPushButton *button);

    std::array<QPushButton *, ButtonSlots> QuestionButtons{};
    std::array<MnemonicLabel *, LabelSlots> CategoryLabels{};
    int ButtonCount = 0;
    int LabelCount = 0;
    int QuestionsLeft = 0;
    int GameOver = 0;

private:
    void destroyControls();
    MnemonicLabel *makeCaption(int row, const QString &text);
    QPushButton *makeButton(int row, int column, const QString &cost, qint64 questionId);

    QWidget *m_surface;
    QWidget *m_splash;
    Query &m_categories;
    Query &m_questions;
    ClickHandler m_onClick;
};
