/*
 * Draws a Game's board as child widgets of a given surface and keeps them in step with the game's
 * signals. A changed board goes through rebuild(), which destroys the controls and makes new ones;
 * closing or reopening a question only toggles its button, and showFinal() only restyles what
 * rebuild() made. Positions are computed in layout pixels and mapped through the LayoutScale when
 * there is one. Input flows the other way: clicks leave as questionChosen or categoryChosen, with
 * row and column numbers that match the game's rows.
 */
#include "ui/board/BoardView.h"
#include "ui/board/FocusButton.h"
#include "ui/board/LayoutScale.h"
#include "ui/board/Look.h"
#include "ui/board/MnemonicLabel.h"

#include "game/Game.h"

#include <QEvent>
#include <QPushButton>
#include <QRect>
#include <QVariant>
#include <QWidget>

#include <algorithm>
#include <utility>

namespace {
const char tagProperty[] = "tag";

// Its width is the captions' column, a gap before the buttons.
QRect captionLayout(int row)
{
    return QRect(20, 100 * row + 100, 200, 30);
}

// Rows are 100 layout pixels apart, like the captions, and so are columns: row 2, column 3 stands
// at (550, 300) and is 70 x 50.
QRect buttonLayout(int row, int column)
{
    return QRect(100 * column + 250, 100 * row + 100, 70, 50);
}

// Shown only: nothing here takes a click or the focus.
void makePassive(QWidget *widget)
{
    widget->setAttribute(Qt::WA_TransparentForMouseEvents);
    widget->setFocusPolicy(Qt::NoFocus);
}
}

BoardView::BoardView(Game &game, const Parts &parts, Input input, QObject *parent)
    : QObject(parent), m_game(game), m_parts(parts), m_input(input)
{
    connect(&m_game, &Game::boardChanged, this, &BoardView::rebuild);
    connect(&m_game, &Game::boardHidden, this, &BoardView::hideAll);
    connect(&m_game, &Game::questionClosed, this, [this](int row, int column) { setButtonShown(row, column, false); });
    connect(&m_game, &Game::questionReopened, this, [this](int row, int column) { setButtonShown(row, column, true); });
    connect(&m_game, &Game::finalChanged, this, &BoardView::showFinal);
    // A game already under way sent its boardChanged before this view was connected, so the board
    // is drawn at once.
    if (m_game.phase() != Game::Phase::None)
        rebuild();
}

BoardView::~BoardView() = default;

qint64 BoardView::tagOf(const QPushButton *button)
{
    return button->property(tagProperty).toLongLong();
}

QPushButton *BoardView::buttonAt(int row, int column) const
{
    // In a final the rows hold no buttons, so any column gives null there.
    if (row < 0 || row >= int(m_rows.size()) || column < 0 || column >= int(m_rows[row].size()))
        return nullptr;
    return m_rows[row][column];
}

// Deletes the widgets ahead of their parent, the surface, and empties the lists so that no
// dangling pointer stays. m_rows repeats the pointers of m_buttons and is only cleared; deleting
// through both would free each button twice.
void BoardView::destroyControls()
{
    delete std::exchange(m_finalLine, nullptr);
    qDeleteAll(m_buttons);
    m_buttons.clear();
    m_rows.clear();
    qDeleteAll(m_captions);
    m_captions.clear();
}

MnemonicLabel *BoardView::makeCaption(int row, const QString &text)
{
    auto *label = new MnemonicLabel(m_parts.surface);
    const QRect layout = captionLayout(row);
    LayoutScale *scale = m_parts.scale;
    // Made at the scale in force, so that taking it in changes nothing.
    label->setGeometry(scale ? scale->map(layout) : layout);
    label->setText(text);
    QFont font = m_parts.surface->font();
    font.setPixelSize(scale ? scale->mapPixels(32) : 32);
    font.setBold(true);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, look::white());
    label->setPalette(palette);
    label->setAutoFillBackground(true);
    if (m_input == Input::Passive)
        makePassive(label);
    // The scale is given the unscaled rectangle and font size, not the mapped ones set above.
    if (scale)
        scale->add(label, layout, 32, LayoutScale::Sizing::ToTextWithin);
    label->show();
    return label;
}

// Returns the button still hidden when the surface is already visible, as Qt does not show a late
// child by itself; rebuild() decides its visibility.
QPushButton *BoardView::makeButton(int row, int column, const QString &cost, qint64 questionId)
{
    auto *button = new FocusButton(m_parts.surface);
    const QRect layout = buttonLayout(row, column);
    LayoutScale *scale = m_parts.scale;
    button->setGeometry(scale ? scale->map(layout) : layout);
    button->setText(cost);
    button->setProperty(tagProperty, questionId);
    QFont font = m_parts.surface->font();
    font.setPixelSize(scale ? scale->mapPixels(21) : 21);
    font.setBold(true);
    button->setFont(font);
    if (m_input == Input::Passive) {
        makePassive(button);
    } else {
        // Enter presses the focused button, as Space does.
        button->setAutoDefault(true);
        // Row and column are captured by value and stay right because a changed board gets new
        // buttons.
        connect(button, &QPushButton::clicked, this, [this, row, column] { emit questionChosen(row, column); });
    }
    if (scale)
        scale->add(button, layout, 21);
    return button;
}

void BoardView::rebuild()
{
    destroyControls();
    if (MnemonicLabel *line = m_parts.themeLine) {
        const bool none = m_game.phase() == Game::Phase::None;
        line->setText(m_game.themeLine());
        // 40 pixels at the layout's size during a game, scaled with the rest.
        if (!none && m_parts.scale)
            m_parts.scale->setFontPixels(line, 40);
    }
    const BoardRows &rows = m_game.rows();
    int columns = 0;
    // In a final each row gets a caption and an empty entry in m_rows, so row numbers mean the
    // same in both lists.
    const bool final = m_game.isFinal();
    for (int row = 0; row < int(rows.size()); ++row) {
        m_captions.push_back(makeCaption(row, rows[row].caption));
        if (final) {
            // The final's categories, a list without buttons; the host strikes them out here.
            m_rows.emplace_back();
            if (m_input == Input::Host)
                m_captions.back()->installEventFilter(this);
            continue;
        }
        const QString spokenCategory = m_captions.back()->spokenText();
        m_rows.emplace_back();
        for (int column = 0; column < int(rows[row].questions.size()); ++column) {
            const BoardQuestion &question = rows[row].questions[column];
            QPushButton *button = makeButton(row, column, question.cost, question.id);
            // A screen reader says the cost, then the row it stands in.
            button->setAccessibleDescription(spokenCategory);
            // A closed question gets a button too, only hidden: columns keep matching the game's,
            // and questionReopened has a button to show.
            button->setVisible(!question.closed);
            m_buttons.push_back(button);
            m_rows.back().push_back(button);
            // Ends as the length of the longest row, closed questions included: rows of 5, 3 and 5
            // give 5. A final leaves it 0.
            columns = std::max(columns, column + 1);
        }
    }
    if (final) {
        m_finalLine = new MnemonicLabel(m_parts.surface);
        m_finalLine->setObjectName(QStringLiteral("FinalLine"));
        const QRect layout(20, 56, 7, 30);
        m_finalLine->setGeometry(m_parts.scale ? m_parts.scale->map(layout) : layout);
        QFont font = m_parts.surface->font();
        font.setPixelSize(m_parts.scale ? m_parts.scale->mapPixels(24) : 24);
        font.setBold(true);
        m_finalLine->setFont(font);
        QPalette palette = m_finalLine->palette();
        palette.setColor(QPalette::WindowText, look::yellow());
        m_finalLine->setPalette(palette);
        if (m_parts.scale)
            m_parts.scale->add(m_finalLine, layout, 24, LayoutScale::Sizing::ToText);
        if (m_input == Input::Passive)
            makePassive(m_finalLine);
        m_finalLine->show();
        showFinal();
    }
    if (m_game.boardShown()) {
        m_parts.splash->hide();
        showSpan(columns);
    } else {
        hideAll();
    }
}

// Needs the line that rebuild() makes only for a final, and returns without it. Struck and
// unstruck captions are both set in full, so a strike taken back restores the white, uncrossed
// text.
void BoardView::showFinal()
{
    if (!m_finalLine)
        return;
    // One line here: the results told so far are the room's to read in full.
    m_finalLine->setText(m_game.finalLine().split(u'\n').last());
    for (int row = 0; row < int(m_captions.size()); ++row) {
        MnemonicLabel *caption = m_captions[std::size_t(row)];
        const bool struck = m_game.isStruck(row);
        QFont font = caption->font();
        font.setStrikeOut(struck);
        caption->setFont(font);
        QPalette palette = caption->palette();
        palette.setColor(QPalette::WindowText, struck ? look::grey() : look::white());
        caption->setPalette(palette);
    }
}

// Installed on the captions of a host's final only. The caption's place in m_captions is the
// category's row, and the event still goes on to the label.
bool BoardView::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonRelease) {
        const auto found = std::find(m_captions.begin(), m_captions.end(), watched);
        if (found != m_captions.end())
            emit categoryChosen(int(found - m_captions.begin()));
    }
    return QObject::eventFilter(watched, event);
}

void BoardView::setButtonShown(int row, int column, bool shown)
{
    if (QPushButton *button = buttonAt(row, column))
        button->setVisible(shown);
}

// Works out the part of the layout in use. Five columns and five rows give left 20, right 720 and
// an extent of 740 x 602; three rows lower the height to 402.
void BoardView::showSpan(int columns)
{
    LayoutScale *scale = m_parts.scale;
    if (!scale)
        return;
    if (m_captions.empty()) {
        scale->clearShownSpan();
        return;
    }
    // The captions' column and the button columns in use, in layout pixels:
    // a board of five questions leaves the sixth column's room empty.
    const QRect caption = captionLayout(0);
    // QRect::right() is the last pixel inside, hence the + 1. Without buttons, as in a final, the
    // span ends with the captions at 220.
    const int right = columns > 0 ? buttonLayout(0, columns - 1).right() + 1 : caption.right() + 1;
    // The captions' margin on the right too, and below the last row what the
    // layout leaves below its fifth.
    const int rows = int(m_captions.size());
    // At least one row is certain here, since the empty case returned above.
    const int bottom = std::max(buttonLayout(rows - 1, 0).bottom(), captionLayout(rows - 1).bottom()) + 1;
    const QSize layout = BoardView::layoutSize();
    const QSize extent(right + caption.left(), bottom + layout.height() - (buttonLayout(4, 0).bottom() + 1));
    scale->setShownSpan(caption.left(), right, extent);
}

// Hides buttons and captions without destroying them, so they can still be looked up. The span is
// cleared because the title picture does not follow the board's columns.
void BoardView::hideAll()
{
    for (QPushButton *button : m_buttons)
        button->hide();
    for (MnemonicLabel *caption : m_captions)
        caption->hide();
    m_parts.splash->show();
    if (m_parts.scale)
        m_parts.scale->clearShownSpan();
}
