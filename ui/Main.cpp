#include "ui/Main.h"
#include "ui/AutoScrollArea.h"
#include "ui/EditQuestions.h"
#include "ui/Guard.h"
#include "ui/NewGame.h"
#include "ui/Question.h"
#include "ui_Main.h"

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

TForm1::TForm1(QWidget *parent)
    : QMainWindow(parent),
      ui(std::make_unique<Ui::TForm1>()),
      ADOConnection1(Connection::defaultBase()),
      ADOQuery1(ADOConnection1, QStringLiteral("ADOQuery1")),
      ADOQuery2(ADOConnection1, QStringLiteral("ADOQuery2"))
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

    m_board = std::make_unique<Board>(ui->surface, ui->Image1, ADOQuery1, ADOQuery2,
                                      guarded([this](QPushButton *button) { DynamicButtonClick(button); }));
    m_board->setScale(m_scale);

    connect(ui->N6, &QAction::triggered, this, guarded([this] { N6Click(); }));
    connect(ui->N3, &QAction::triggered, this, guarded([this] { N3Click(); }));
    connect(ui->N4, &QAction::triggered, this, guarded([this] { N4Click(); }));
    connect(ui->N7, &QAction::triggered, this, guarded([this] { N7Click(); }));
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
        ADOConnection1.open();
    } catch (const DataError &) {
        reportCurrentException();
    }
}

TForm1::~TForm1() = default;

void TForm1::attach(TForm2 *editor, TForm4 *question, TForm3 *themes)
{
    m_editor = editor;
    m_question = question;
    m_themes = themes;
    if (m_question) {
        m_question->setBoard(m_board.get());
        connect(m_question, &TForm4::fullScreenAsked, this, guarded([this] { toggleFullScreen(); }));
    }
}

bool TForm1::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == ui->scrollArea && event->type() == QEvent::Resize)
        m_scale->setArea(ui->scrollArea->size());
    return QMainWindow::eventFilter(watched, event);
}

void TForm1::toggleFullScreen()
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

void TForm1::putBack()
{
    m_board->PutBack();
}

void TForm1::N6Click()
{
    if (!m_themes)
        return;
    // Cancelled: the board, the counters and the theme line stay as they were.
    const std::optional<TForm3::Theme> theme = m_themes->choose();
    if (!theme)
        return;
    ui->Label1->setText(QStringLiteral("Тема игры: ") + theme->name);
    // 40 pixels at the layout's size, scaled with the rest of the window.
    m_scale->setFontPixels(ui->Label1, 40);
    m_board->BuildBoard(theme->id);
}

void TForm1::N3Click()
{
    close();
}

void TForm1::N4Click()
{
    if (m_editor)
        m_editor->exec();
}

void TForm1::N7Click()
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

void TForm1::DynamicButtonClick(QPushButton *sender)
{
    if (!m_question)
        return;
    // The read fails before anything changes: the button stays and can be chosen again.
    QuestionWithCategory(ADOQuery2, Board::tagOf(sender));
    {
        ResultScope scope(ADOQuery2);
        m_question->fill(ADOQuery2.fieldText(QStringLiteral("cat_name")) + QStringLiteral(" - ")
                             + ADOQuery2.fieldText(QStringLiteral("q_cost")),
                         ADOQuery2.fieldText(QStringLiteral("q_text")),
                         ADOQuery2.fieldText(QStringLiteral("q_answer")));
    }
    m_question->setPicture(&ADOConnection1, Board::tagOf(sender));
    --m_board->QuestionsLeft;
    // From a full-screen board the question opens full screen on the same screen.
    m_question->followFullScreen(isFullScreen() ? screen() : nullptr);
    m_question->exec();
    sender->hide();
    m_board->questionClosed(sender);
    if (m_board->GameOver == 1)
        m_board->HideBoard();
}
