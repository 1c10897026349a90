#pragma once

#include <QHash>
#include <QString>
#include <QtGlobal>

#include <functional>
#include <vector>

class LayoutScale;
class MnemonicLabel;
class Query;
class QPushButton;
class QWidget;

// The board of one game: category captions down the left, a row of question
// buttons beside each. It counts the questions closed and so knows when the game is over.
// Its controls live on `surface` (which owns them); the board destroys them when
// it builds the next one.
class Board
{
public:
    static constexpr int MaxRows = 7;
    static constexpr int MaxColumns = 6;

    using ClickHandler = std::function<void(QPushButton *)>;

    // `categories` and `questions` are the two query objects: the rows of the
    // board, then the questions of those rows.
    Board(QWidget *surface, QWidget *splash, Query &categories, Query &questions, ClickHandler onClick);
    ~Board();

    Board(const Board &) = delete;
    Board &operator=(const Board &) = delete;

    // Replaces the board with the board of theme `themeId`. A failed read stops
    // the build there; the board then holds only what was made.
    void buildBoard(qint64 themeId);
    // Hides every caption and button and shows the splash picture again.
    void hideBoard();

    // The board's controls are placed through `scale` from now on (none: the
    // layout's own pixels).
    void setScale(LayoutScale *scale) { m_scale = scale; }

    // Notes that the question of `button` was closed in this game; true when it
    // was the last one left: the game is over.
    bool closeQuestion(QPushButton *button);
    // Puts the last question closed in this game back: its button shows again
    // and one more question is left. False, changing nothing, when there is none:
    // before the first closing, after a new build, after the end of a game.
    bool putBack();
    bool canPutBack() const { return !m_closed.empty(); }

    // The buttons in the order they were made (row by row), and the row captions.
    const std::vector<QPushButton *> &buttons() const { return m_buttons; }
    const std::vector<MnemonicLabel *> &captions() const { return m_captions; }
    int questionsLeft() const { return m_questionsLeft; }
    bool isOver() const { return m_over; }

    // The question id a board button carries.
    static qint64 tagOf(const QPushButton *button);

private:
    // A row as read: its caption, then its category's key (not read when that failed).
    struct CategoryRow
    {
        QString caption;
        qint64 id = 0;
        bool keyRead = false;
    };
    struct Question
    {
        QString cost;
        qint64 id = 0;
    };
    // The first questions of each row's category, at most a row's worth, in the order read.
    using QuestionsByCategory = QHash<qint64, std::vector<Question>>;

    // Reads the theme's first rows into `rows`; raises where reading fails,
    // `rows` keeping those read until then.
    void readRows(qint64 themeId, std::vector<CategoryRow> &rows);
    QuestionsByCategory readQuestions(const std::vector<CategoryRow> &rows);
    void destroyControls();
    // Tells the scale which layout columns the board fills.
    void showSpan(int columns);
    MnemonicLabel *makeCaption(int row, const QString &text);
    QPushButton *makeButton(int row, int column, const QString &cost, qint64 questionId);

    QWidget *m_surface;
    QWidget *m_splash;
    Query &m_categories;
    Query &m_questions;
    ClickHandler m_onClick;
    LayoutScale *m_scale = nullptr;
    std::vector<QPushButton *> m_buttons;
    std::vector<MnemonicLabel *> m_captions;
    int m_questionsLeft = 0;
    bool m_over = false;
    // The buttons of the questions closed in this game, the last one last.
    std::vector<QPushButton *> m_closed;
};
