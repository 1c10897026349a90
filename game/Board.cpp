#include "game/Board.h"
#include "game/FocusButton.h"
#include "game/LayoutScale.h"
#include "game/Look.h"
#include "game/MnemonicLabel.h"

#include "base/Query.h"
#include "base/QuestionReads.h"

#include <QPushButton>
#include <QRect>
#include <QVariant>
#include <QWidget>

#include <algorithm>
#include <exception>

namespace {
const char tagProperty[] = "tag";

QRect captionLayout(int row)
{
    return QRect(20, 100 * row + 100, 200, 30);
}

QRect buttonLayout(int row, int column)
{
    return QRect(100 * column + 250, 100 * row + 100, 70, 50);
}
}

Board::Board(QWidget *surface, QWidget *splash, Query &categories, Query &questions, ClickHandler onClick)
    : m_surface(surface), m_splash(splash), m_categories(categories), m_questions(questions),
      m_onClick(std::move(onClick))
{
}

Board::~Board() = default;

qint64 Board::tagOf(const QPushButton *button)
{
    return button->property(tagProperty).toLongLong();
}

void Board::destroyControls()
{
    m_closed.clear();
    qDeleteAll(m_buttons);
    m_buttons.clear();
    qDeleteAll(m_captions);
    m_captions.clear();
}

MnemonicLabel *Board::makeCaption(int row, const QString &text)
{
    auto *label = new MnemonicLabel(m_surface);
    const QRect layout = captionLayout(row);
    // Made at the scale in force, so that taking it in changes nothing.
    label->setGeometry(m_scale ? m_scale->map(layout) : layout);
    label->setText(text);
    QFont font = m_surface->font();
    font.setPixelSize(m_scale ? m_scale->mapPixels(32) : 32);
    font.setBold(true);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, look::white());
    label->setPalette(palette);
    label->setAutoFillBackground(true);
    if (m_scale)
        m_scale->add(label, layout, 32, LayoutScale::Sizing::ToText);
    label->show();
    return label;
}

QPushButton *Board::makeButton(int row, int column, const QString &cost, qint64 questionId)
{
    auto *button = new FocusButton(m_surface);
    const QRect layout = buttonLayout(row, column);
    button->setGeometry(m_scale ? m_scale->map(layout) : layout);
    button->setText(cost);
    button->setProperty(tagProperty, questionId);
    QFont font = m_surface->font();
    font.setPixelSize(m_scale ? m_scale->mapPixels(21) : 21);
    font.setBold(true);
    button->setFont(font);
    // Enter presses the focused button, as Space does.
    button->setAutoDefault(true);
    QObject::connect(button, &QPushButton::clicked, button, [this, button] { m_onClick(button); });
    if (m_scale)
        m_scale->add(button, layout, 21);
    button->show();
    return button;
}

void Board::buildBoard(qint64 themeId)
{
    m_over = false;
    m_splash->hide();
    destroyControls();
    m_questionsLeft = 0;
    int columns = 0;
    // Also when a read fails part way: the board shows what was made.
    struct SpanWhenBuilt
    {
        Board *board;
        const int &columns;
        ~SpanWhenBuilt() { board->showSpan(columns); }
    } spanWhenBuilt{this, columns};

    // The rows first, then the questions of them all in one read: two
    // statements a board, however many rows (each is a round trip to a
    // server). A failure while reading the rows is raised once the rows read
    // before it are made, the failing row's caption too when its name was read.
    std::vector<CategoryRow> rows;
    std::exception_ptr failure;
    try {
        readRows(themeId, rows);
    } catch (...) {
        failure = std::current_exception();
    }
    if (rows.empty()) {
        if (failure)
            std::rethrow_exception(failure);
        return;
    }
    // Before the questions' read, so a failing one leaves the first caption on the board.
    m_captions.push_back(makeCaption(0, rows.front().caption));
    const QuestionsByCategory questions = readQuestions(rows);
    for (int row = 0; row < int(rows.size()); ++row) {
        if (row > 0)
            m_captions.push_back(makeCaption(row, rows[row].caption));
        if (!rows[row].keyRead)
            break;  // the failure below: this row's key could not be read
        const QString spokenCategory = m_captions.back()->spokenText();
        const std::vector<Question> &ofCategory = *questions.constFind(rows[row].id);
        for (int column = 0; column < int(ofCategory.size()); ++column) {
            const Question &question = ofCategory[column];
            QPushButton *button = makeButton(row, column, question.cost, question.id);
            // A screen reader says the cost, then the row it stands in.
            button->setAccessibleDescription(spokenCategory);
            m_buttons.push_back(button);
            ++m_questionsLeft;
            columns = std::max(columns, column + 1);
        }
    }
    if (failure)
        std::rethrow_exception(failure);
}

void Board::readRows(qint64 themeId, std::vector<CategoryRow> &rows)
{
    CategoriesOfTheme(m_categories, themeId);
    ResultScope categoriesScope(m_categories);
    while (!m_categories.eof() && int(rows.size()) < MaxRows) {
        rows.push_back(CategoryRow{m_categories.fieldText(QStringLiteral("cat_name"))});
        // Kept with its caption when it fails: the row is made, then the failure shown.
        rows.back().id = m_categories.fieldInt(QStringLiteral("cat_id"));
        rows.back().keyRead = true;
        m_categories.next();
    }
}

Board::QuestionsByCategory Board::readQuestions(const std::vector<CategoryRow> &rows)
{
    QList<qint64> ids;
    QuestionsByCategory questions;
    for (const CategoryRow &row : rows) {
        if (row.keyRead) {
            ids << row.id;
            questions[row.id];  // none until read
        }
    }
    if (ids.isEmpty())
        return questions;
    EnabledQuestionsOfCategories(m_questions, ids, MaxColumns);
    ResultScope questionsScope(m_questions);
    for (; !m_questions.eof(); m_questions.next())
        questions[m_questions.fieldInt(QStringLiteral("category_id"))].push_back(
            Question{m_questions.fieldText(QStringLiteral("q_cost")), m_questions.fieldInt(QStringLiteral("q_id"))});
    return questions;
}

void Board::showSpan(int columns)
{
    if (!m_scale)
        return;
    if (m_captions.empty()) {
        m_scale->clearShownSpan();
        return;
    }
    // The captions' column and the button columns in use, in layout pixels:
    // a board of five questions leaves the sixth column's room empty.
    const QRect caption = captionLayout(0);
    const int right = columns > 0 ? buttonLayout(0, columns - 1).right() + 1 : caption.right() + 1;
    m_scale->setShownSpan(caption.left(), right);
}

bool Board::closeQuestion(QPushButton *button)
{
    m_closed.push_back(button);
    if (--m_questionsLeft == 0)
        m_over = true;
    return m_over;
}

bool Board::putBack()
{
    if (m_closed.empty())
        return false;
    QPushButton *button = m_closed.back();
    m_closed.pop_back();
    button->show();
    ++m_questionsLeft;
    return true;
}

void Board::hideBoard()
{
    // The game is over: nothing it closed can come back.
    m_closed.clear();
    for (QPushButton *button : m_buttons)
        button->hide();
    for (MnemonicLabel *caption : m_captions)
        caption->hide();
    m_splash->show();
    if (m_scale)
        m_scale->clearShownSpan();
}
