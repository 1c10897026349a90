#include "ui/MainWindow.h"
#include "ui/AutoScrollArea.h"
#include "ui/EditorWindow.h"
#include "ui/Guard.h"
#include "ui/ThemeWindow.h"
#include "ui/QuestionWindow.h"
#include "ui_MainWindow.h"

#include "base/DataError.h"
#include "base/QuestionReads.h"
#include "game/LayoutScale.h"
#include "game/Look.h"
#include "game/MnemonicLabel.h"

#include <QEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>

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

MainWindow::MainWindow(QWidget *parent)
    : QMainWindow(parent),
      ui(std::make_unique<Ui::MainWindow>()),
      m_connection(Connection::storedConnectionString()),
      m_categoryQuery(m_connection, QStringLiteral("ADOQuery1")),
      m_questionQuery(m_connection, QStringLiteral("ADOQuery2"))
{
    initResources();
    ui->setupUi(this);
    setFont(look::msSansSerif(11));
    // The client area only: the menu bar keeps the system's colours.
    QPalette pal = ui->scrollArea->palette();
    pal.setColor(QPalette::Window, look::background());
    ui->scrollArea->setPalette(pal);
    ui->surface->setAutoFillBackground(true);
    ui->scrollArea->viewport()->setAutoFillBackground(true);

    ui->Label1->setFont(look::msSansSerif(21, true));
    QPalette linePalette = ui->Label1->palette();
    linePalette.setColor(QPalette::WindowText, look::yellow());
    ui->Label1->setPalette(linePalette);
    ui->Label1->setText(QString());

    ui->scrollArea->follow(ui->surface);
    ui->scrollArea->setUncounted(ui->Image1);

    resize(clientSize.width(), clientSize.height() + ui->MainMenu1->sizeHint().height());
    move(framePosition);

    // Between the layout and the screen: the splash, the theme line and the board.
    m_scale = new LayoutScale(clientSize, this);
    m_scale->add(ui->Image1, QRect(0, 0, 800, 600), 0, LayoutScale::Sizing::Picture);
    m_scale->add(ui->Label1, QRect(171, 8, 7, 24), 21, LayoutScale::Sizing::ToText);
    ui->scrollArea->installEventFilter(this);

    m_board = std::make_unique<Board>(ui->surface, ui->Image1, m_categoryQuery, m_questionQuery,
                                      guarded([this](QPushButton *button) { openQuestion(button); }));
    m_board->setScale(m_scale);

    connect(ui->N6, &QAction::triggered, this, guarded([this] { newGame(); }));
    connect(ui->N3, &QAction::triggered, this, guarded([this] { quit(); }));
    connect(ui->N4, &QAction::triggered, this, guarded([this] { editQuestions(); }));
    connect(ui->N7, &QAction::triggered, this, guarded([this] { refreshData(); }));
    connect(ui->PutBack, &QAction::triggered, this, guarded([this] { putBack(); }));
    connect(ui->FullScreen, &QAction::triggered, this, guarded([this] { toggleFullScreen(); }));
    connect(ui->LeaveFullScreen, &QAction::triggered, this, guarded([this] {
                if (isFullScreen())
                    toggleFullScreen();
            }));
    // Held by the window too, so their keys work while the menu bar is hidden.
    addActions({ui->PutBack, ui->FullScreen, ui->LeaveFullScreen});
    // The menu shows whether there is a question to put back; the key stays
    // live and does nothing when there is none.
    connect(ui->N2, &QMenu::aboutToShow, this, [this] { ui->PutBack->setEnabled(m_board->canPutBack()); });
    connect(ui->N2, &QMenu::aboutToHide, this, [this] { ui->PutBack->setEnabled(true); });

    // Stored as connected: the base opens while the window is made. A failure is
    // reported and the program runs on; every later use tries again.
    try {
        m_connection.open();
    } catch (const DataError &) {
        reportCurrentException();
    }
}

MainWindow::~MainWindow() = default;

void MainWindow::attach(EditorWindow *editor, QuestionWindow *question, ThemeWindow *themes)
{
    m_editor = editor;
    m_question = question;
    m_themes = themes;
    if (m_question) {
        m_question->setBoard(m_board.get());
        connect(m_question, &QuestionWindow::fullScreenAsked, this, guarded([this] { toggleFullScreen(); }));
    }
}

bool MainWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == ui->scrollArea && event->type() == QEvent::Resize)
        m_scale->setArea(ui->scrollArea->size());
    return QMainWindow::eventFilter(watched, event);
}

void MainWindow::toggleFullScreen()
{
    const bool on = !isFullScreen();
    if (on)
        m_normalGeometry = geometry();
    // The menu bar goes first, so the client area is resized once.
    ui->MainMenu1->setVisible(!on);
    setWindowState(on ? windowState() | Qt::WindowFullScreen : windowState() & ~Qt::WindowFullScreen);
    if (!on && windowState() == Qt::WindowNoState)
        setGeometry(m_normalGeometry);
    ui->FullScreen->setChecked(on);
    if (m_question && m_question->isVisible())
        m_question->followFullScreen(on ? screen() : nullptr);
}

void MainWindow::putBack()
{
    m_board->putBack();
}

void MainWindow::newGame()
{
    if (!m_themes)
        return;
    // Cancelled: the board, the counters and the theme line stay as they were.
    const std::optional<ThemeWindow::Theme> theme = m_themes->choose();
    if (!theme)
        return;
    ui->Label1->setText(QStringLiteral("Тема игры: ") + theme->name);
    // 40 pixels at the layout's size, scaled with the rest of the window.
    m_scale->setFontPixels(ui->Label1, 40);
    m_board->buildBoard(theme->id);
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

void MainWindow::openQuestion(QPushButton *sender)
{
    if (!m_question)
        return;
    // The read fails before anything changes: the button stays and can be chosen again.
    QuestionWithCategory(m_questionQuery, Board::tagOf(sender));
    {
        ResultScope scope(m_questionQuery);
        m_question->fill(m_questionQuery.fieldText(QStringLiteral("cat_name")) + QStringLiteral(" - ")
                             + m_questionQuery.fieldText(QStringLiteral("q_cost")),
                         m_questionQuery.fieldText(QStringLiteral("q_text")),
                         m_questionQuery.fieldText(QStringLiteral("q_answer")));
    }
    m_question->setPicture(&m_connection, Board::tagOf(sender));
    --m_board->QuestionsLeft;
    // From a full-screen board the question opens full screen on the same screen.
    m_question->followFullScreen(isFullScreen() ? screen() : nullptr);
    m_question->exec();
    sender->hide();
    m_board->questionClosed(sender);
    if (m_board->GameOver == 1)
        m_board->hideBoard();
}
