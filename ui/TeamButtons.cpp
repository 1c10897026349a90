/*
 * Builds a label and a "+" and "−" button for each team of a game and keeps them in step with the
 * game's signals. A change of teams deletes the controls and builds them again, a change of score
 * rewrites one label, and opening or closing a question switches buttons on or off. A press
 * changes no score here: it goes out as scored() with the team's index, and the label waits for
 * the game's scoreChanged. Positions are given in layout pixels to a LayoutScale, which is told
 * the widget's real size after a rebuild or a resize.
 */
#include "ui/TeamButtons.h"
#include "ui/TeamLabel.h"

#include "ui/board/FocusButton.h"
#include "game/Game.h"
#include "ui/board/LayoutScale.h"
#include "ui/board/Look.h"

#include <algorithm>

namespace {
constexpr int margin = 16;     // the window's controls start 16 pixels in
constexpr int buttonSize = 36;
constexpr int labelPixels = 13;
constexpr int buttonPixels = 21;
}

TeamButtons::TeamButtons(Game &game, QWidget *parent) : QWidget(parent), m_game(game)
{
    setObjectName(QStringLiteral("TeamButtons"));
    connect(&m_game, &Game::teamsChanged, this, &TeamButtons::rebuild);
    connect(&m_game, &Game::scoreChanged, this, &TeamButtons::showScore);
    // A question for one team: only that team's buttons take a press.
    connect(&m_game, &Game::questionOpened, this, &TeamButtons::followOpenQuestion);
    connect(&m_game, &Game::questionClosed, this, &TeamButtons::followOpenQuestion);
    // The game may have its teams already, and no signal would announce those.
    rebuild();
}

void TeamButtons::followOpenQuestion()
{
    for (int i = 0; i < int(m_teams.size()); ++i) {
        // With no question open both buttons of each team work; with one open the game decides
        // team by team.
        const bool scores = !m_game.isOpen() || m_game.canScore(i);
        m_teams[std::size_t(i)].plus->setEnabled(scores);
        m_teams[std::size_t(i)].minus->setEnabled(scores);
    }
}

int TeamButtons::layoutHeight(int teams)
{
    // Rounds up to whole rows: 5 teams give (5 + 3) / 4 = 2 rows and a height of 2 * 48 + 8 = 104,
    // and 0 teams give 3 / 4 = 0 rows.
    const int rows = (teams + Columns - 1) / Columns;
    return rows == 0 ? 0 : rows * RowHeight + 8;
}

int TeamButtons::layoutHeight() const
{
    return layoutHeight(int(m_game.names().size()));
}

void TeamButtons::rebuild()
{
    for (const Team &t : m_teams) {
        delete t.label;
        delete t.plus;
        delete t.minus;
    }
    m_teams.clear();
    delete m_scale;
    const int count = int(m_game.names().size());
    // Without teams the layout height is 0, so 1 is the least the scale is given.
    m_scale = new LayoutScale(QSize(LayoutWidth, std::max(1, layoutHeight(count))), this);
    m_scale->setArea(size());
    // At least 1, or the division below would be by zero when there are no teams. Two teams get
    // (760 - 32) / 2 = 364 pixels each, four or more get 182, and the fifth starts the second row
    // at the left margin.
    const int columns = std::clamp(count, 1, Columns);
    const int width = (LayoutWidth - 2 * margin) / columns;
    QWidget *previous = nullptr;
    for (int i = 0; i < count; ++i) {
        const int left = margin + (i % columns) * width;
        const int top = (i / columns) * RowHeight + 4;
        const QString name = m_game.names()[i];
        Team t;
        t.label = new TeamLabel(this);
        t.label->setObjectName(QStringLiteral("TeamScore%1").arg(i + 1));
        t.label->setLineSizes(labelPixels, labelPixels);
        t.label->setColours(look::navy(), look::maroon());
        t.label->setAlignment(Qt::AlignLeft);
        t.label->setFont(look::msSansSerif(labelPixels, true));
        m_scale->add(t.label, QRect(left, top, width - 2 * buttonSize - 10, RowHeight - 8), labelPixels);

        t.plus = new FocusButton(this);
        t.minus = new FocusButton(this);
        const struct { QPushButton *button; const char *text; const char *id; QString spoken; bool right; QString key; } kinds[] = {
            {t.plus, "+", "TeamPlus%1", QStringLiteral("%1: верно").arg(name), true, QString::number(i + 1)},
            {t.minus, "−", "TeamMinus%1", QStringLiteral("%1: неверно").arg(name), false,
             QStringLiteral("Shift+%1").arg(i + 1)},
        };
        // In a column of 182 the label is 100 wide, "+" starts at 104 and "−" at 144, ending at
        // 180, two pixels short of the next team.
        int x = left + width - 2 * buttonSize - 6;
        for (const auto &k : kinds) {
            k.button->setObjectName(QString::fromLatin1(k.id).arg(i + 1));
            k.button->setText(QString::fromUtf8(k.text));
            k.button->setAccessibleName(k.spoken);
            k.button->setToolTip(QStringLiteral("%1 (%2)").arg(k.spoken, k.key));
            k.button->setFont(look::msSansSerif(buttonPixels, true));
            QPalette buttonPalette = k.button->palette();
            buttonPalette.setColor(QPalette::ButtonText, look::navy());
            k.button->setPalette(buttonPalette);
            // Enter stays with "Закрыть" unless the host moved to a team's button.
            k.button->setAutoDefault(false);
            m_scale->add(k.button, QRect(x, top + (RowHeight - 8 - buttonSize) / 2, buttonSize, buttonSize),
                         buttonPixels);
            x += buttonSize + 4;
            // Copied because the handler outlives `kinds`, which is gone after this team's pass.
            const bool right = k.right;
            connect(k.button, &QPushButton::clicked, this, [this, i, right] { emit scored(i, right); });
            if (previous)
                setTabOrder(previous, k.button);
            // Kept across teams, so Tab goes from one team's "−" to the next team's "+".
            previous = k.button;
        }
        m_teams.push_back(t);
        // Must follow the push_back: showScore() ignores a team that is not yet in m_teams.
        showScore(i);
        // Children added to a widget already on screen stay hidden until they are shown.
        t.label->show();
        t.plus->show();
        t.minus->show();
    }
}

void TeamButtons::showScore(int team)
{
    if (team < 0 || team >= int(m_teams.size()))
        return;
    const QString name = m_game.names()[team];
    const qint64 score = m_game.scores().value(team);
    m_teams[team].label->setTeam(QStringLiteral("%1. %2").arg(QString::number(team + 1), name), score);
    m_teams[team].label->setAccessibleName(QStringLiteral("%1: %2").arg(name, QString::number(score)));
}

int TeamButtons::teamOfKey(int key, Qt::KeyboardModifiers modifiers, quint32 scanCode, bool *right)
{
    // The keypad modifier is let through, so digits of the number pad count too; Ctrl, Alt or Meta
    // makes the key nobody's and leaves `right` unset.
    const Qt::KeyboardModifiers others = modifiers & ~(Qt::ShiftModifier | Qt::KeypadModifier);
    if (others)
        return -1;
    const bool shift = modifiers & Qt::ShiftModifier;
    *right = !shift;
    // A digit's key code is enough by itself: Key_3 gives index 2, with Shift as well as without.
    if (key >= Qt::Key_1 && key <= Qt::Key_8)
        return key - Qt::Key_1;
    if (!shift)
        return -1;
    // X11 and Wayland number the digit row's keys 10 (for 1) to 17 (for 8).
    if (scanCode != 0)
        return scanCode >= 10 && scanCode <= 17 ? int(scanCode - 10) : -1;
    // Reached only with Shift held and no scan code. Layouts put different symbols on one digit,
    // so two entries can share a team.
    static const struct { int key; int team; } shifted[] = {
        {Qt::Key_Exclam, 0}, {Qt::Key_At, 1}, {Qt::Key_QuoteDbl, 1}, {Qt::Key_NumberSign, 2},
        {0x2116 /* № */, 2}, {Qt::Key_Dollar, 3}, {Qt::Key_Semicolon, 3}, {Qt::Key_Percent, 4},
        {Qt::Key_AsciiCircum, 5}, {Qt::Key_Colon, 5}, {Qt::Key_Ampersand, 6}, {Qt::Key_Question, 6},
        {Qt::Key_Asterisk, 7},
    };
    for (const auto &s : shifted) {
        if (s.key == key)
            return s.team;
    }
    return -1;
}

void TeamButtons::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (m_scale)
        m_scale->setArea(size());
}
