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

    CategoriesOfTheme(m_categories, themeId);
    ResultScope categoriesScope(m_categories);
    for (int row = 0; !m_categories.eof() && row < MaxRows; ++row) {
        const QString category = m_categories.fieldText(QStringLiteral("cat_name"));
        m_captions.push_back(makeCaption(row, category));
        const QString spokenCategory = m_captions.back()->spokenText();

        EnabledQuestionsOfCategory(m_questions, m_categories.fieldInt(QStringLiteral("cat_id")));
        ResultScope questionsScope(m_questions);
        for (int column = 0; !m_questions.eof() && column < MaxColumns; ++column) {
            QPushButton *button = makeButton(row, column, m_questions.fieldText(QStringLiteral("q_cost")),
                                             m_questions.fieldInt(QStringLiteral("q_id")));
            // A screen reader says the cost, then the row it stands in.
            button->setAccessibleDescription(spokenCategory);
            m_buttons.push_back(button);
            ++m_questionsLeft;
            columns = std::max(columns, column + 1);
            m_questions.next();
        }
        m_questions.close();
        m_categories.next();
    }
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
