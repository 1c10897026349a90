#include "ui/MainWindow.h"
#include "ui/BaseChoice.h"
#include "ui/BaseDialog.h"
#include "ui/AutoScrollArea.h"
#include "ui/Boxes.h"
#include "ui/EditorWindow.h"
#include "ui/GameKeeper.h"
#include "ui/Guard.h"
#include "ui/PlayersHost.h"
#include "ui/ThemeWindow.h"
#include "ui/QuestionWindow.h"
#include "ui/ScoreStrip.h"
#include "ui/TeamChoiceWindow.h"
#include "ui/TeamsWindow.h"
#include "ui/TwoScreens.h"
#include "ui/MainWindowControls.h"

#include "ui/board/BoardView.h"
#include "ui/board/LayoutScale.h"
#include "ui/board/Look.h"
#include "ui/board/StripHeight.h"

#include "base/DataError.h"
#include "base/QuestionReads.h"
#include "game/BoardContent.h"

#include <QEvent>
#include <QFileInfo>
#include <QTimer>
#include <QMenu>
#include <QMenuBar>

#include <utility>

// The pictures live in a static library: their resource must be named to be linked in.
static void initResources()
{
    Q_INIT_RESOURCE(resources);
}

namespace {
// The client area below the menu bar.
constexpr QSize clientSize(802, 602);
constexpr QPoint framePosition(279, 78);
}

MainWindow::MainWindow(const BaseLocation &base, QWidget *parent)
    : QMainWindow(parent),
      ui(std::make_unique<Ui::MainWindow>()),
      m_connection(base),
      m_categoryQuery(m_connection, QStringLiteral("ADOQuery1")),
      m_questionQuery(m_connection, QStringLiteral("ADOQuery2"))
{
    initResources();
    ui->setupUi(this);
    m_form = std::make_unique<Controls>(*ui);
    setFont(look::msSansSerif(11));
    // The client area only: the menu bar keeps the system's colours.
    QPalette pal = m_form->scrollArea.palette();
    pal.setColor(QPalette::Window, look::background());
    m_form->scrollArea.setPalette(pal);
    m_form->surface.setAutoFillBackground(true);
    m_form->scrollArea.viewport()->setAutoFillBackground(true);

    m_form->themeLine.setFont(look::msSansSerif(21, true));
    QPalette linePalette = m_form->themeLine.palette();
    linePalette.setColor(QPalette::WindowText, look::yellow());
    m_form->themeLine.setPalette(linePalette);
    m_form->themeLine.setText(QString());

    m_form->scrollArea.follow(&m_form->surface);
    m_form->scrollArea.setUncounted(&m_form->splash);

    resize(clientSize.width(), clientSize.height() + m_form->menuBar.sizeHint().height());
    move(framePosition);

    // Between the layout and the screen: the splash, the theme line and the board.
    m_scale = new LayoutScale(clientSize, this);
    m_scale->add(&m_form->splash, QRect(0, 0, 800, 600), 0, LayoutScale::Sizing::Picture);
    m_scale->add(&m_form->themeLine, QRect(171, 8, 7, 24), 21, LayoutScale::Sizing::ToText);
    m_form->scrollArea.installEventFilter(this);

    // The teams' strip below the board, outside its scrolling; hidden, it takes no room.
    m_strip = new ScoreStrip(m_game, &m_form->client);
    m_strip->hide();
    m_form->clientLayout.addWidget(m_strip);
    m_form->client.installEventFilter(this);
    connect(&m_game, &Game::teamsChanged, this, [this] { followTeams(); });

    m_board = std::make_unique<BoardView>(m_game, BoardView::Parts{&m_form->surface, &m_form->splash, &m_form->themeLine, m_scale});
    connect(m_board.get(), &BoardView::questionChosen, this,
            guarded([this](int row, int column) { openQuestion(row, column); }));
    connect(m_board.get(), &BoardView::categoryChosen, this, guarded([this](int row) { finalCategoryChosen(row); }));

    m_keeper = new GameKeeper(m_game, m_connection,
                              [this](qint64 themeId) { return readBoard(m_categoryQuery, m_questionQuery, themeId); },
                              this);
    connect(&m_game, &Game::undoChanged, this, [this] { showUndoText(); });
    connect(&m_game, &Game::changed, this, guarded([this] { m_keeper->keep(); }));
    m_game.setTeams(TeamsWindow::storedNames());

    connect(&m_form->newGameAction, &QAction::triggered, this, guarded([this] { newGame(); }));
    connect(&m_form->openBaseAction, &QAction::triggered, this, guarded([this] { openBase(); }));
    connect(&m_form->quitAction, &QAction::triggered, this, guarded([this] { quit(); }));
    connect(&m_form->editAction, &QAction::triggered, this, guarded([this] { editQuestions(); }));
    connect(&m_form->refreshAction, &QAction::triggered, this, guarded([this] { refreshData(); }));
    connect(&m_form->undoAction, &QAction::triggered, this, guarded([this] { putBack(); }));
    connect(&m_form->teamsAction, &QAction::triggered, this, guarded([this] { editTeams(); }));
    connect(&m_form->fullScreenAction, &QAction::triggered, this, guarded([this] { toggleFullScreen(); }));
    connect(&m_form->leaveFullScreenAction, &QAction::triggered, this, guarded([this] {
                if (isFullScreen())
                    toggleFullScreen();
            }));
    // Held by the window too, so their keys work while the menu bar is hidden.
    addActions({&m_form->undoAction, &m_form->fullScreenAction, &m_form->leaveFullScreenAction});
    // The menu shows whether there is a question to put back; the key stays
    // live and does nothing when there is none.
    connect(&m_form->actionsMenu, &QMenu::aboutToShow, this, [this] { m_form->undoAction.setEnabled(m_game.canUndo()); });
    connect(&m_form->actionsMenu, &QMenu::aboutToHide, this, [this] { m_form->undoAction.setEnabled(true); });
    m_players = new PlayersHost(m_game, &m_form->actionsMenu, this);
    makeTwoScreens();

    // Stored as connected: the base opens while the window is made. A failure is
    // reported and the program runs on; every later use tries again.
    try {
        m_connection.open();
    } catch (const DataError &) {
        reportCurrentException();
    }
}

MainWindow::~MainWindow()
{
    // The room's window follows this one's game: it goes first.
    delete std::exchange(m_twoScreens, nullptr);
}

void MainWindow::attach(EditorWindow *editor, QuestionWindow *question, ThemeWindow *themes)
{
    m_editor = editor;
    m_question = question;
    m_themes = themes;
    if (m_question) {
        connect(m_question, &QuestionWindow::closing, this, guarded([this] { questionClosing(); }));
        connect(m_question, &QuestionWindow::fullScreenAsked, this, guarded([this] { toggleFullScreen(); }));
        connect(m_question, &QuestionWindow::teamScored, this,
                guarded([this](int team, bool right) { m_game.score(team, right); }));
        m_question->setGame(&m_game);
        attachHostPanel();
        m_players->attachQuestion(m_question);
    }
}

bool MainWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == &m_form->scrollArea && event->type() == QEvent::Resize)
        m_scale->setArea(m_form->scrollArea.size());
    if (watched == &m_form->client && event->type() == QEvent::Resize)
        placeStrip();
    return QMainWindow::eventFilter(watched, event);
}

void MainWindow::toggleFullScreen()
{
    const bool on = !isFullScreen();
    if (on)
        m_normalGeometry = geometry();
    // The menu bar goes first, so the client area is resized once.
    m_form->menuBar.setVisible(!on);
    m_scale->setFitWhole(on);
    setWindowState(on ? windowState() | Qt::WindowFullScreen : windowState() & ~Qt::WindowFullScreen);
    if (!on && windowState() == Qt::WindowNoState) {
        setGeometry(m_normalGeometry);
        placeOnScreen();
    }
    m_form->fullScreenAction.setChecked(on);
    if (m_question && m_question->isVisible())
        m_question->followFullScreen(on ? screen() : nullptr);
}

bool MainWindow::putBack()
{
    return m_game.undo().has_value();
}

void MainWindow::newGame()
{
    if (!m_themes)
        return;
    // Cancelled: the board, the counters and the theme line stay as they were.
    const std::optional<QList<Round>> rounds = m_themes->choose();
    if (!rounds)
        return;
    if (m_game.worthKeeping() && !boxes::askYesNo(QStringLiteral("Начать новую игру? Счёт этой игры не сохранится.")))
        return;
    playRounds(*rounds);
}

void MainWindow::playTheme(qint64 themeId, const QString &themeName)
{
    playRounds({Round{themeId, themeName}});
}

void MainWindow::playRounds(QList<Round> rounds)
{
    // A theme marked final is played as one when it is the game's last round.
    if (!rounds.isEmpty())
        rounds.last().final = ThemeKindOf(m_connection, rounds.last().themeId) == 1;
    BoardRead read = readBoard(m_categoryQuery, m_questionQuery, rounds.value(0).themeId);
    // The game it replaces leaves nothing to continue; the board shows what was read.
    m_game.startRounds(rounds, std::move(read.rows));
    if (read.failure)
        std::rethrow_exception(read.failure);
}

void MainWindow::playNextRound()
{
    if (m_game.phase() != Game::Phase::RoundOver || !m_game.hasNextRound())
        return;
    BoardRead read = readBoard(m_categoryQuery, m_questionQuery, m_game.rounds()[m_game.round() + 1].themeId);
    m_game.nextRound(std::move(read.rows));
    if (read.failure)
        std::rethrow_exception(read.failure);
}

void MainWindow::openBase()
{
    BaseDialog dialog(m_connection.location(), this);
    if (dialog.exec() == QDialog::Accepted)
        openBaseAt(dialog.location());
}

void MainWindow::openBaseAt(const BaseLocation &location)
{
    Connection(location).open();
    m_game.leave();
    m_connection.relocate(location);
    baseChoice::keep(location);
    m_connection.open();
    refreshData();
    // A game kept on this base is offered now that it is open.
    offerAbandonedGame();
}

void MainWindow::quit()
{
    close();
}

void MainWindow::editQuestions()
{
    if (m_editor)
        m_editor->exec();
}

void MainWindow::refreshData()
{
    try {
        if (m_editor)
            m_editor->refreshData();
    } catch (...) {
        // The tables after a failed one stay closed, the theme window's too.
        if (m_themes)
            m_themes->closeData();
        throw;
    }
    if (m_themes)
        m_themes->refreshData();
}

void MainWindow::openQuestion(int row, int column, const Game::Restored &again)
{
    if (!m_question || row >= int(m_game.rows().size()) || column >= int(m_game.rows()[row].questions.size()))
        return;
    const qint64 questionId = m_game.rows()[row].questions[column].id;
    // The read fails before anything changes: the button stays and can be chosen again.
    QuestionWithCategory(m_questionQuery, questionId);
    QString title, text, answer;
    qint64 cost = 0;
    {
        ResultScope scope(m_questionQuery);
        title = m_questionQuery.fieldText(QStringLiteral("cat_name")) + QStringLiteral(" - ")
                + m_questionQuery.fieldText(QStringLiteral("q_cost"));
        text = m_questionQuery.fieldText(QStringLiteral("q_text"));
        answer = m_questionQuery.fieldText(QStringLiteral("q_answer"));
        cost = m_questionQuery.fieldInt(QStringLiteral("q_cost"));
    }
    const QuestionKind kind = questionKind::fromStored(QuestionKindOf(m_connection, questionId));
    // A larger one than the editor takes, put there by another program, is not read.
    qint64 mediaSize = 0;
    const QByteArray media = QuestionMediaBytes(m_connection, questionId, largestMediaBytes, &mediaSize);
    m_countdown.stop();
    // Given before the game opens the question, so the room's view places it at once.
    if (mediaSize > largestMediaBytes)
        m_media.setRefused(QStringLiteral("он больше 100 МБ (%1 МБ)").arg((mediaSize + (1 << 20) - 1) >> 20));
    else
        m_media.setBytes(media);
    if (!m_game.open(row, column, title, text, answer, cost, kind)) {
        m_media.clear();
        return;
    }
    if (m_game.openQuestion().waiting && !nameTheTeam(again)) {
        m_game.cancelOpen();
        m_media.clear();
        return;
    }
    if (again.revealed)
        m_game.reveal();
    m_question->fill(title, text, answer);
    m_question->setPicture(&m_connection, questionId);
    followRole();
    // From a full-screen board the question opens full screen on the same screen.
    m_question->followFullScreen(isFullScreen() ? screen() : nullptr);
    // Played once the window shows; what cannot be played is said over it.
    QMetaObject::invokeMethod(&m_media, &QuestionMedia::start, Qt::QueuedConnection);
    m_question->exec();
    // Hidden without a closing (never by the host): counted all the same.
    questionClosing();
    // The final's results are told once its question has closed.
    if (m_game.finalStep() == Game::FinalStep::Telling)
        continueFinal();
    // Once the end has been told, the title picture returns, or the next round's board follows.
    m_game.hideBoard();
    playNextRound();
}

bool MainWindow::nameTheTeam(const Game::Restored &again)
{
    if (again.openTeam >= 0)
        return m_game.setStake(again.openTeam, again.openStake) || m_game.handTo(again.openTeam);
    const std::optional<TeamChoiceWindow::Choice> choice = teamChoiceWindow()->choose(m_game);
    if (!choice)
        return false;
    return m_game.setStake(choice->team, choice->stake) || m_game.handTo(choice->team);
}

TeamChoiceWindow *MainWindow::teamChoiceWindow()
{
    if (!m_teamChoice)
        m_teamChoice = new TeamChoiceWindow(this);
    return m_teamChoice;
}

void MainWindow::questionClosing()
{
    m_media.clear();
    if (!m_game.isOpen())
        return;
    m_countdown.stop();
    m_game.closeQuestion();
    if (m_game.isOver() || m_game.phase() == Game::Phase::RoundOver)
        boxes::message(m_game.endMessage());
}

GameFile &MainWindow::gameFile()
{
    return m_keeper->file();
}

TeamsWindow *MainWindow::teamsWindow()
{
    if (!m_teamsWindow)
        m_teamsWindow = new TeamsWindow(this);
    return m_teamsWindow;
}

void MainWindow::editTeams()
{
    const std::optional<QStringList> names = teamsWindow()->choose(m_game.names());
    if (names)
        keepTimer(teamsWindow()->timerSeconds());
    if (!names || *names == m_game.names())
        return;
    if (m_game.inProgress() && m_game.hasTeams()
        && !boxes::ask(QStringLiteral("Сменить команды посреди игры? Счёт всех команд начнётся с нуля.")))
        return;
    TeamsWindow::storeNames(*names);
    m_game.setTeams(*names);
}

void MainWindow::followTeams()
{
    const int height = ScoreStrip::layoutHeight(int(m_game.names().size()));
    m_strip->setVisible(height > 0);
    // The client area grows by the strip, so the board keeps its place and
    // size; a full-screen or maximised window keeps its size instead.
    if (height != m_stripGrowth && windowState() == Qt::WindowNoState) {
        resize(width(), this->height() + height - m_stripGrowth);
        m_stripGrowth = height;
        if (isVisible())
            placeOnScreen();
    } else if (height != m_stripGrowth && isFullScreen() && m_normalGeometry.isValid()) {
        // Back from full screen, the window has the room the strip needs now.
        m_normalGeometry.setHeight(m_normalGeometry.height() + height - m_stripGrowth);
        m_stripGrowth = height;
    }
    placeStrip();
}

void MainWindow::placeStrip()
{
    if (m_strip->isHidden())
        return;
    m_strip->setFixedHeight(scaledStripHeight(m_form->client.size(), clientSize, m_strip->layoutHeight()));
}

void MainWindow::showUndoText()
{
    // A team's "&" is a letter, not an access key.
    m_form->undoAction.setText(m_game.undoText().replace(u'&', QStringLiteral("&&")));
}

void MainWindow::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    if (!m_offered)
        placeOnScreen();
    // Once the window is up, a game an ended program left is offered over it.
    if (!std::exchange(m_offered, true))
        QTimer::singleShot(0, this, guarded([this] { offerAbandonedGame(); }));
}

void MainWindow::offerAbandonedGame()
{
    const Game::Restored restored = m_keeper->offerAbandoned();
    if (restored.openRow >= 0)
        openQuestion(restored.openRow, restored.openColumn, restored);
    // Killed while a round's end was told: it is told again, and the next round follows.
    if (m_game.phase() == Game::Phase::RoundOver) {
        boxes::message(m_game.endMessage());
        playNextRound();
    }
}
