/*
 * Draws the teams' names and scores in rows of up to four and lets a score be corrected in a text
 * box laid over it. Both of the game's signals end in showScore: a change of teams first rebuilds
 * every label, a changed score rewrites just its own. A correction goes the other way, from the
 * box through closeEditor to the game, never straight into the label. At most one box is open at a
 * time, and closing it always passes through closeEditor.
 */
#include "ui/ScoreStrip.h"
#include "ui/TeamLabel.h"

#include "game/Game.h"
#include "ui/board/LayoutScale.h"
#include "ui/board/Look.h"
#include "game/Teams.h"

#include <QKeyEvent>
#include <QLineEdit>


#include <algorithm>

namespace {
constexpr int namePixels = 18;
constexpr int scorePixels = 32;
QColor stripColour() { return QColor(20, 40, 90); }
}

ScoreStrip::ScoreStrip(Game &game, QWidget *parent) : QWidget(parent), m_game(game)
{
    setObjectName(QStringLiteral("ScoreStrip"));
    setAccessibleName(QStringLiteral("Счёт команд"));
    QPalette pal = palette();
    pal.setColor(QPalette::Window, stripColour());
    setPalette(pal);
    setAutoFillBackground(true);
    connect(&m_game, &Game::teamsChanged, this, &ScoreStrip::rebuild);
    connect(&m_game, &Game::scoreChanged, this, &ScoreStrip::showScore);
    rebuild();
}

int ScoreStrip::layoutHeight(int teams)
{
    // Rounds up to whole rows: 4 teams give (4 + 3) / 4 = 1 row, 5 give 2 rows or 128 layout
    // pixels, none gives 0.
    const int rows = (teams + Columns - 1) / Columns;
    return rows * RowHeight;
}

int ScoreStrip::layoutHeight() const
{
    return layoutHeight(int(m_game.names().size()));
}

void ScoreStrip::rebuild()
{
    // The box is a child of one of the labels about to be deleted, so it goes first, with its text
    // dropped.
    closeEditor(false);
    qDeleteAll(m_entries);
    m_entries.clear();
    delete m_scale;
    const int count = int(m_game.names().size());
    // The layout's height depends on the number of teams, hence a new scale each time; with no
    // teams it is still 1 high, never an empty size.
    m_scale = new LayoutScale(QSize(LayoutWidth, std::max(1, layoutHeight(count))), this);
    m_scale->setArea(size());
    // Fewer than four teams share the full width: 2 get (802 - 2) / 2 = 400 each. With 5, each is
    // 200 wide and the fifth starts the second row at x 1, y 66.
    const int columns = std::clamp(count, 1, Columns);
    const int width = (LayoutWidth - 2) / columns;
    for (int i = 0; i < count; ++i) {
        auto *entry = new TeamLabel(this);
        entry->setObjectName(QStringLiteral("Team%1").arg(i + 1));
        entry->setLineSizes(namePixels, scorePixels);
        entry->setColours(look::white(), look::yellow());
        const QRect layout(1 + (i % columns) * width, (i / columns) * RowHeight + 2, width, RowHeight - 4);
        entry->setFont(look::msSansSerif(namePixels, true));
        m_scale->add(entry, layout, namePixels);
        connect(entry, &TeamLabel::doubleClicked, this, [this, i] { editScore(i); });
        m_entries.push_back(entry);
        showScore(i);
        entry->show();
    }
}

void ScoreStrip::showScore(int team)
{
    if (team < 0 || team >= int(m_entries.size()))
        return;
    m_entries[team]->setTeam(m_game.names().value(team), m_game.scores().value(team));
}

void ScoreStrip::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (m_scale)
        m_scale->setArea(size());
}

void ScoreStrip::editScore(int team)
{
    if (!m_editable || team < 0 || team >= int(m_entries.size()))
        return;
    // Double-clicking another score drops what was typed in the first box.
    closeEditor(false);
    TeamLabel *entry = m_entries[team];
    auto *editor = new QLineEdit(entry);
    editor->setObjectName(QStringLiteral("ScoreEditor"));
    editor->setAccessibleName(QStringLiteral("%1: новый счёт").arg(m_game.names().value(team)));
    QFont font = entry->font();
    font.setPixelSize(std::max(8, entry->scoreRect().height() * 2 / 3));
    editor->setFont(font);
    editor->setAlignment(Qt::AlignCenter);
    editor->setText(entry->scoreText());
    editor->selectAll();
    editor->setGeometry(entry->scoreRect());
    editor->installEventFilter(this);
    connect(editor, &QLineEdit::returnPressed, this, [this] { closeEditor(true); });
    m_editor = editor;
    m_editedTeam = team;
    editor->show();
    editor->setFocus();
}

void ScoreStrip::closeEditor(bool keep)
{
    if (!m_editor)
        return;
    QLineEdit *editor = m_editor;
    // Cleared before the box is hidden: hiding it takes its focus away, and that event must not
    // close it a second time. The deletion waits because this may run inside the box's own signal
    // or event.
    m_editor = nullptr;
    const int team = m_editedTeam;
    m_editedTeam = -1;
    const std::optional<qint64> score = teams::parseScore(editor->text());
    editor->removeEventFilter(this);
    editor->hide();
    editor->deleteLater();
    // Text, or a number beyond the limits: the old score stays.
    if (keep && score && team < m_game.scores().size() && *score != m_game.scores()[team])
        m_game.setScore(team, *score);
}

bool ScoreStrip::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_editor) {
        // Accepting the override makes Qt send Esc on as an ordinary key press, which the next
        // test handles, instead of running a shortcut.
        if (event->type() == QEvent::ShortcutOverride
            && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
            // Esc closes the box, not the full screen.
            event->accept();
            return true;
        }
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
            closeEditor(false);
            return true;
        }
        if (event->type() == QEvent::FocusOut) {
            closeEditor(false);
            // Passed on, so that the line edit also sees that it lost the focus.
            return false;
        }
    }
    return QWidget::eventFilter(watched, event);
}
