#include "ui/QuestionWindow.h"
#include "ui/Boxes.h"
#include "ui/FittedText.h"
#include "ui/LongLines.h"
#include "ui/PictureLayout.h"
#include "ui/QuestionMedia.h"
#include "ui/TeamButtons.h"
#include "ui/QuestionWindowControls.h"

#include "base/DataError.h"
#include "base/QuestionReads.h"
#include "game/Game.h"
#include "ui/board/LayoutScale.h"
#include "ui/board/Look.h"
#include "ui/board/StripHeight.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QPixmap>
#include <QStyleHints>
#include <QWindow>

namespace {
constexpr QSize clientSize(760, 580);
constexpr QPoint framePosition(299, 83);

// A text box holds the text as appended to an emptied box: the text, then one line break.
// Very long lines reach the box in pieces, so that it lays out only what it shows.
void setAppended(QPlainTextEdit *box, QString text)
{
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    box->setPlainText(cutLongLines(text) + u'\n');
}

void setTextColours(QWidget *box, const QColor &text)
{
    QPalette pal = box->palette();
    pal.setColor(QPalette::Text, text);
    pal.setColor(QPalette::Base, pal.color(QPalette::Midlight));
    box->setPalette(pal);
}
}

QuestionWindow::QuestionWindow(QWidget *parent)
    : QDialog(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                          | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint)
{
    setWindowTitle(QStringLiteral("Вопрос"));
    setFont(look::msSansSerif(11));
    QPalette pal = palette();
    pal.setColor(QPalette::Window, look::skyBlue());
    setPalette(pal);
    resize(clientSize);
    move(framePosition);

    auto *fullScreen = new QAction(this);
    fullScreen->setShortcut(Qt::Key_F11);
    connect(fullScreen, &QAction::triggered, this, &QuestionWindow::fullScreenAsked);
    addAction(fullScreen);
}

Ui::QuestionWindow &QuestionWindow::form()
{
    if (ui)
        return *ui;
    ui = std::make_unique<Ui::QuestionWindow>();
    ui->setupUi(this);
    m_form = std::make_unique<Controls>(*ui);
    m_form->surface.setAutoFillBackground(true);
    m_form->scrollArea.viewport()->setAutoFillBackground(true);
    // Opaque on the surface's plain colour, so that a page shown again is
    // painted once: Qt paints an opaque widget alone, then once more under
    // every see-through child that was also marked for painting.
    m_form->title.setAutoFillBackground(true);
    m_form->questionBox.setAutoFillBackground(true);

    m_form->title.setText(QStringLiteral("вопрос"));
    m_form->title.setFont(look::arial(40, true));
    m_form->questionBox.setFont(look::arial(32));
    setTextColours(&m_form->questionBox, look::hotLight());
    // Read-only boxes: Tab moves on to the next control.
    m_form->questionBox.setTabChangesFocus(true);
    m_form->answerBox.setTabChangesFocus(true);
    m_form->answerBox.setFont(look::arial(24));
    setTextColours(&m_form->answerBox, look::maroon());
    for (QPushButton *button : {&m_form->closeButton, &m_form->revealButton}) {
        button->setFont(look::msSansSerif(13, true));
        QPalette buttonPalette = button->palette();
        buttonPalette.setColor(QPalette::ButtonText, look::navy());
        button->setPalette(buttonPalette);
    }
    m_form->portrait.hide();
    m_form->answerBox.hide();
    // What a screen reader calls the boxes and the picture, which show no caption of their own.
    m_form->questionBox.setAccessibleName(QStringLiteral("Текст вопроса"));
    m_form->answerBox.setAccessibleName(QStringLiteral("Ответ"));
    m_form->portrait.setAccessibleName(QStringLiteral("Рисунок к ответу"));

    m_form->scrollArea.follow(&m_form->surface);

    m_scale = new LayoutScale(clientSize, this);
    m_pictureLayout = std::make_unique<PictureLayout>(*ui, *m_scale);
    m_scale->add(&m_form->title, m_form->title.geometry(), 40, LayoutScale::Sizing::ToText);
    m_scale->add(&m_form->questionBox, m_form->questionBox.geometry(), 32);
    m_questionText = new FittedText(&m_form->questionBox, *m_scale, 32);
    m_scale->add(&m_form->portrait, m_form->portrait.geometry(), 0, LayoutScale::Sizing::Picture);
    m_scale->add(&m_form->answerBox, m_form->answerBox.geometry(), 24);
    m_scale->add(&m_form->closeButton, m_form->closeButton.geometry(), 13);
    m_scale->add(&m_form->revealButton, m_form->revealButton.geometry(), 13);
    m_form->scrollArea.installEventFilter(this);

    connect(&m_form->closeButton, &QPushButton::clicked, this, &QWidget::close);
    connect(&m_form->revealButton, &QPushButton::clicked, this, [this] { revealAnswer(); });

    // setupUi sized the window to its layout; keep the size it has now.
    resize(clientSize);
    // The first opening starts on "Закрыть"; later ones keep whatever had the focus.
    m_form->closeButton.setFocus();
    m_teamsGrowth = 0;
    makeTeamButtons();
    makeHostControls();
    makeMediaControls();
    return *ui;
}

void QuestionWindow::setVisible(bool visible)
{
    if (visible)
        form();
    QDialog::setVisible(visible);
}

QuestionWindow::~QuestionWindow() = default;

void QuestionWindow::followFullScreen(QScreen *screen)
{
    if (screen) {
        if (!isFullScreen())
            m_normalGeometry = geometry();
        setScreen(screen);
        setWindowState(windowState() | Qt::WindowFullScreen);
    } else if (isFullScreen()) {
        setWindowState(windowState() & ~Qt::WindowFullScreen);
        // Not every platform keeps the size of a window made full screen while hidden.
        if (windowState() == Qt::WindowNoState && m_normalGeometry.isValid())
            setGeometry(m_normalGeometry);
    }
}

void QuestionWindow::showEvent(QShowEvent *event)
{
    m_shown.start();
    qApp->installEventFilter(this);
    QDialog::showEvent(event);
}

void QuestionWindow::hideEvent(QHideEvent *event)
{
    qApp->removeEventFilter(this);
    QDialog::hideEvent(event);
}

bool QuestionWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (ui && watched == &m_form->scrollArea && event->type() == QEvent::Resize) {
        m_scale->setArea(m_form->scrollArea.size());
        // The layout's answer box always shows its scroll bar; a larger one
        // shows it only for an answer that does not fit.
        m_form->answerBox.setVerticalScrollBarPolicy(m_scale->factor() > 1 ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOn);
        m_pictureLayout->place();
        followQuestionText();
        return false;
    }
    if (event->type() == QEvent::KeyPress && watched->isWidgetType()
        && static_cast<QWidget *>(watched)->window() == this
        && (teamKey(static_cast<QKeyEvent *>(event)) || timerKey(static_cast<QKeyEvent *>(event))))
        return true;
    // Mouse presses on this window in the double-click interval after it
    // opened are dropped; keys are never delayed.
    const QEvent::Type type = event->type();
    if ((type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick) && m_shown.isValid()
        && m_shown.elapsed() < QGuiApplication::styleHints()->mouseDoubleClickInterval()) {
        QObject *target = watched;
        if (target->isWidgetType() && static_cast<QWidget *>(target)->window() == this)
            return true;
        if (target == static_cast<QObject *>(windowHandle()))
            return true;
    }
    return QDialog::eventFilter(watched, event);
}

void QuestionWindow::fill(const QString &title, const QString &text, const QString &answer)
{
    form();
    m_connection = nullptr;
    m_pictureShown = false;
    m_pictureLayout->clear();
    setAppended(&m_form->questionBox, text);
    setAppended(&m_form->answerBox, answer);
    m_form->answerBox.hide();
    m_form->portrait.hide();
    m_form->title.setText(title);
    followQuestionText();
    followMedia();
}

void QuestionWindow::setPicture(Connection *connection, qint64 questionId)
{
    form();
    m_connection = connection;
    m_questionId = questionId;
    m_pictureShown = false;
    showPictureQuestion();
    followQuestionText();
}

void QuestionWindow::showPictureQuestion()
{
    m_pictureLayout->clear();
    // A sound or video takes the picture's place: the picture comes with the answer.
    if (!m_connection || (m_media && m_media->isPlayable()))
        return;
    try {
        if (QuestionPictureFirst(*m_connection, m_questionId))
            m_pictureLayout->showWithQuestion(QuestionPicture(*m_connection, m_questionId));
    } catch (const DataError &error) {
        // The question opens with its text alone, as any other.
        sayPictureNotRead(error);
    }
}

bool QuestionWindow::showOwnPicture()
{
    if (!m_connection)
        return false;
    try {
        return m_pictureLayout->showWithAnswer(QuestionPicture(*m_connection, m_questionId));
    } catch (const DataError &error) {
        // Revealing never needed the base: without a picture there, the portrait.
        sayPictureNotRead(error);
        return false;
    }
}

void QuestionWindow::sayPictureNotRead(const DataError &error)
{
    if (m_role == Role::Room || m_failureSaidFor == m_questionId)
        return;
    m_failureSaidFor = m_questionId;
    boxes::error(QStringLiteral("Рисунок вопроса не прочитан из базы: %1").arg(error.message()));
}

void QuestionWindow::revealAnswer()
{
    form();
    // Read and decoded when first revealed, not when the question opens; a
    // picture question's is there already.
    if (!m_pictureShown) {
        m_pictureShown = true;
        if (!m_pictureLayout->isShown() && !showOwnPicture()) {
            // The portrait fills the box's width with its proportions kept, from
            // the top-left corner; fitted again from the original when the box
            // has grown or shrunk since, so a full-screen answer stays sharp.
            const QSize box = m_form->portrait.size();
            if (m_portrait.isNull() || box != m_portraitBox) {
                m_portraitBox = box;
                m_portrait = QPixmap(QStringLiteral(":/portrait.jpg"))
                                 .scaled(box, Qt::KeepAspectRatio, Qt::SmoothTransformation);
            }
            m_form->portrait.setPixmap(m_portrait);
        }
    }
    if (!m_pictureLayout->isShown())
        m_form->portrait.show();
    m_form->answerBox.show();
    followQuestionText();
    followMedia();
}

void QuestionWindow::followQuestionText()
{
    // Before the reveal the room's view has the answer's room free.
    m_pictureLayout->setQuestionAlone(m_role == Role::Room && m_form->answerBox.isHidden() && !mediaInPicturePlace());
    m_questionText->fit();
    // Cut even at the least size: the host scrolls it, the room follows.
    Qt::ScrollBarPolicy bar = m_pictureLayout->withQuestion() ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff;
    if (m_scale->factor() > 1)
        bar = m_questionText->isCut() && m_role != Role::Room ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff;
    m_form->questionBox.setVerticalScrollBarPolicy(bar);
}

void QuestionWindow::followScrolling(QuestionWindow *host)
{
    form();
    m_questionText->follow(host->form().Memo1->verticalScrollBar());
}

void QuestionWindow::closeEvent(QCloseEvent *event)
{
    // Not QDialog's own handler: that would reject, and rejecting is a no-op here.
    emit closing();
    event->accept();
}

void QuestionWindow::setGame(Game *game)
{
    m_game = game;
    if (m_game)
        connect(m_game, &Game::teamsChanged, this, &QuestionWindow::followTeams);
    if (ui)
        makeTeamButtons();
    followTeams();
}

void QuestionWindow::makeTeamButtons()
{
    if (m_teamButtons || !m_game || !ui)
        return;
    m_teamButtons = new TeamButtons(*m_game, this);
    QPalette pal = m_teamButtons->palette();
    pal.setColor(QPalette::Window, look::skyBlue());
    m_teamButtons->setPalette(pal);
    m_teamButtons->setAutoFillBackground(true);
    m_form->frameLayout.addWidget(m_teamButtons);
    connect(m_teamButtons, &TeamButtons::scored, this, &QuestionWindow::teamScored);
    followTeams();
}

void QuestionWindow::followTeams()
{
    const int height = m_game ? TeamButtons::layoutHeight(int(m_game->names().size())) : 0;
    if (m_teamButtons)
        m_teamButtons->setVisible(height > 0);
    // The window grows by the row, or gives back what it grew by; a full-screen
    // or maximised window keeps its size.
    if (height != m_teamsGrowth && windowState() == Qt::WindowNoState) {
        resize(width(), std::max(clientSize.height(), this->height() + height - m_teamsGrowth));
        m_teamsGrowth = height;
    } else if (height != m_teamsGrowth && isFullScreen() && m_normalGeometry.isValid()) {
        m_normalGeometry.setHeight(m_normalGeometry.height() + height - m_teamsGrowth);
        m_teamsGrowth = height;
    }
    placeTeamButtons();
}

void QuestionWindow::placeTeamButtons()
{
    if (!m_teamButtons || m_teamButtons->isHidden())
        return;
    m_teamButtons->setFixedHeight(scaledStripHeight(size(), clientSize, m_teamButtons->layoutHeight()));
}

void QuestionWindow::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    placeTeamButtons();
}

bool QuestionWindow::teamKey(const QKeyEvent *event)
{
    if (!m_teamButtons || m_teamButtons->isHidden())
        return false;
    bool right = true;
    const int team = TeamButtons::teamOfKey(event->key(), event->modifiers(), event->nativeScanCode(), &right);
    if (team < 0 || team >= int(m_teamButtons->teamControls().size()))
        return false;
    // A held key scores once.
    if (event->isAutoRepeat())
        return true;
    const TeamButtons::Team &t = m_teamButtons->teamControls()[team];
    (right ? t.plus : t.minus)->click();
    return true;
}
