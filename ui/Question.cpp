#include "ui/Question.h"
#include "ui/Boxes.h"
#include "ui/LongLines.h"
#include "ui/Pictures.h"
#include "ui_Question.h"

#include "base/DataError.h"
#include "base/QuestionReads.h"
#include "game/Board.h"
#include "game/Look.h"

#include <QCloseEvent>
#include <QPixmap>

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

TForm4::TForm4(QWidget *parent)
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
}

Ui::TForm4 &TForm4::form()
{
    if (ui)
        return *ui;
    ui = std::make_unique<Ui::TForm4>();
    ui->setupUi(this);
    ui->surface->setAutoFillBackground(true);
    ui->scrollArea->viewport()->setAutoFillBackground(true);

    ui->Label1->setText(QStringLiteral("вопрос"));
    ui->Label1->setFont(look::arial(40, true));
    ui->Memo1->setFont(look::arial(32));
    setTextColours(ui->Memo1, look::hotLight());
    // Read-only boxes: Tab moves on to the next control.
    ui->Memo1->setTabChangesFocus(true);
    ui->Memo2->setTabChangesFocus(true);
    ui->Memo2->setFont(look::arial(24));
    setTextColours(ui->Memo2, look::maroon());
    for (QPushButton *button : {ui->Button1, ui->Button2}) {
        button->setFont(look::msSansSerif(13, true));
        QPalette buttonPalette = button->palette();
        buttonPalette.setColor(QPalette::ButtonText, look::navy());
        button->setPalette(buttonPalette);
    }
    ui->Image1->hide();
    ui->Memo2->hide();
    // What a screen reader calls the boxes and the picture, which show no caption of their own.
    ui->Memo1->setAccessibleName(QStringLiteral("Текст вопроса"));
    ui->Memo2->setAccessibleName(QStringLiteral("Ответ"));
    ui->Image1->setAccessibleName(QStringLiteral("Рисунок к ответу"));

    ui->scrollArea->follow(ui->surface);

    connect(ui->Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(ui->Button2, &QPushButton::clicked, this, [this] { Button2Click(); });

    // setupUi sized the window to its layout; keep the size it has now.
    resize(clientSize);
    // The first opening starts on "Закрыть"; later ones keep whatever had the focus.
    ui->Button1->setFocus();
    return *ui;
}

void TForm4::setVisible(bool visible)
{
    if (visible)
        form();
    QDialog::setVisible(visible);
}

TForm4::~TForm4() = default;

void TForm4::fill(const QString &title, const QString &text, const QString &answer)
{
    form();
    m_connection = nullptr;
    m_pictureShown = false;
    setAppended(ui->Memo1, text);
    setAppended(ui->Memo2, answer);
    ui->Memo2->hide();
    ui->Image1->hide();
    ui->Label1->setText(title);
}

void TForm4::Button1Click()
{
    close();
}

void TForm4::setPicture(Connection *connection, qint64 questionId)
{
    m_connection = connection;
    m_questionId = questionId;
    m_pictureShown = false;
}

void TForm4::Button2Click()
{
    form();
    // Read and decoded when first revealed, not when the question opens.
    if (!m_pictureShown) {
        m_pictureShown = true;
        QPixmap own;
        if (m_connection) {
            try {
                own = pictures::fitted(QuestionPicture(*m_connection, m_questionId), ui->Image1->size());
            } catch (const DataError &) {
                // Revealing never needed the base: without a picture there, the portrait.
            }
        }
        if (own.isNull()) {
            if (m_portrait.isNull()) {
                // The portrait fills the box's width with its proportions kept, from the top-left corner.
                m_portrait = QPixmap(QStringLiteral(":/portrait.jpg"))
                                 .scaled(ui->Image1->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
            }
            own = m_portrait;
        }
        ui->Image1->setPixmap(own);
    }
    ui->Image1->show();
    ui->Memo2->show();
}

void TForm4::FormClose()
{
    if (!m_board || m_board->QuestionsLeft != 0)
        return;
    boxes::message(QStringLiteral("Игра закончена!"));
    m_board->GameOver = 1;
}

void TForm4::closeEvent(QCloseEvent *event)
{
    // Not QDialog's own handler: that would reject, and rejecting is a no-op here.
    FormClose();
    event->accept();
}
