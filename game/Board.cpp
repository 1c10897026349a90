#include "game/Board.h"
#include "game/FocusButton.h"
#include "game/LayoutScale.h"
#include "game/Look.h"
#include "game/MnemonicLabel.h"

#include "base/Query.h"
#include "base/QuestionReads.h"

#include <QPushButton>
#include <QVariant>
#include <QWidget>

namespace {
const char tagProperty[] = "tag";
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
    for (QPushButton *&button : QuestionButtons) {
        delete button;
        button = nullptr;
    }
    for (MnemonicLabel *&label : CategoryLabels) {
        delete label;
        label = nullptr;
    }
    ButtonCount = 0;
    LabelCount = 0;
}

MnemonicLabel *Board::makeCaption(int row, const QString &text)
{
    auto *label = new MnemonicLabel(m_surface);
    const QRect layout(20, 100 * row + 100, 200, 30);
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
    const QRect layout(100 * column + 250, 100 * row + 100, 70, 50);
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
    GameOver = 0;
    m_splash->hide();
    destroyControls();

    CategoriesOfTheme(m_categories, themeId);
    ResultScope categoriesScope(m_categories);
    QuestionsLeft = 0;
    int row = 0;
    int b = 0;
    while (!m_categories.eof() && row < MaxRows) {
        const QString category = m_categories.fieldText(QStringLiteral("cat_name"));
        CategoryLabels[row] = makeCaption(row, category);
        LabelCount = row + 1;

        EnabledQuestionsOfCategory(m_questions, m_categories.fieldInt(QStringLiteral("cat_id")));
        ResultScope questionsScope(m_questions);
        int column = 0;
        while (!m_questions.eof() && column < MaxColumns) {
            QuestionButtons[b] = makeButton(row, column, m_questions.fieldText(QStringLiteral("q_cost")),
                                            m_questions.fieldInt(QStringLiteral("q_id")));
            // A screen reader says the cost, then the row it stands in.
            QuestionButtons[b]->setAccessibleDescription(MnemonicLabel::shownText(category));
            ButtonCount = b + 1;
            m_questions.next();
            ++b;
            ++column;
        }
        m_questions.close();
        ++row;
        m_categories.next();
    }
    LabelCount = row;
    ButtonCount = b;
    QuestionsLeft = b;
}

void Board::questionClosed(QPushButton *button)
{
    m_closed.push_back(button);
}

bool Board::putBack()
{
    if (m_closed.empty())
        return false;
    QPushButton *button = m_closed.back();
    m_closed.pop_back();
    button->show();
    ++QuestionsLeft;
    return true;
}

void Board::hideBoard()
{
    // The game is over: nothing it closed can come back.
    m_closed.clear();
    for (int i = 0; i < ButtonCount; ++i)
        QuestionButtons[i]->hide();
    for (int i = 0; i < LabelCount; ++i)
        CategoryLabels[i]->hide();
    m_splash->show();
}
