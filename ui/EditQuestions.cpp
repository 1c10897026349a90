#include "ui/EditQuestions.h"
#include "ui/Boxes.h"
#include "ui/DbCheckBox.h"
#include "ui/DbGrid.h"
#include "ui/DbMemo.h"
#include "ui/DbNavigator.h"
#include "ui/DbPicture.h"
#include "ui/EditorFields.h"
#include "ui/Guard.h"
#include "ui/QuestionFiles.h"
#include "ui_EditQuestions.h"

#include "base/DataError.h"
#include "game/Look.h"

#include <QCloseEvent>
#include <QFileDialog>
#include <QPushButton>

#include <utility>

namespace {
constexpr QSize clientSize(809, 531);
constexpr QPoint framePosition(310, 148);
}

TForm2::TForm2(Connection &connection, QWidget *parent)
    : QDialog(parent),
      tbThemes(connection, QStringLiteral("tbThemes"), QStringLiteral("Themes")),
      tbCat(connection, QStringLiteral("tbCat"), QStringLiteral("Categories")),
      tbQuest(connection, QStringLiteral("tbQuest"), QStringLiteral("Questions"))
{
    tbCat.setFieldList(EditorFields::categories(&tbThemes));
    tbQuest.setFieldList(EditorFields::questions(&tbCat));

    setWindowTitle(QStringLiteral("Редактировать вопросы"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    setFont(look::msSansSerif(11));
    QPalette pal = palette();
    pal.setColor(QPalette::Window, pal.color(QPalette::Button));
    setPalette(pal);
    resize(clientSize);
    move(framePosition);
    m_files = new QuestionFiles(connection, *this);

    // Stored as open: each table opens while the window is made, and a failure
    // is reported without stopping the others (each tries the connection again).
    for (Table *table : {&tbThemes, &tbCat, &tbQuest}) {
        try {
            table->open();
        } catch (const DataError &) {
            reportCurrentException();
        }
    }
}

TForm2::~TForm2()
{
    // The controls go before the tables they are bound to.
    ui.reset();
    qDeleteAll(findChildren<QWidget *>(Qt::FindDirectChildrenOnly));
}

Ui::TForm2 &TForm2::form()
{
    if (!ui) {
        ui = std::make_unique<Ui::TForm2>();
        ui->setupUi(this);
        ui->surface->setAutoFillBackground(true);
        ui->scrollArea->viewport()->setAutoFillBackground(true);
        ui->Label1->setFont(look::msSansSerif(13, true));

        // The keys are read before any control shows a table, so a failed read
        // leaves its table closed and the controls see a closed table.
        loadRows();
        dsThemes = std::make_unique<TableModel>(&tbThemes, EditorFields::themeColumns());
        dsCat = std::make_unique<TableModel>(&tbCat, EditorFields::categoryColumns());
        dsQuest = std::make_unique<TableModel>(&tbQuest, EditorFields::questionColumns());
        dsThemes->setObjectName(QStringLiteral("dsThemes"));
        dsCat->setObjectName(QStringLiteral("dsCat"));
        dsQuest->setObjectName(QStringLiteral("dsQuest"));

        ui->DBGrid1->setDataSource(dsThemes.get());
        ui->DBGrid2->setDataSource(dsCat.get());
        ui->DBGrid2->setTitleColor(Qt::black);
        ui->DBGrid3->setDataSource(dsQuest.get());
        ui->DBNavigator1->setTable(&tbQuest);
        ui->DBNavigator2->setTable(&tbThemes);
        ui->DBNavigator3->setTable(&tbCat);
        ui->DBMemo1->setTable(&tbQuest, QStringLiteral("q_text"));
        ui->DBMemo2->setTable(&tbQuest, QStringLiteral("q_answer"));
        ui->DBCheckBox1->setTable(&tbQuest, QStringLiteral("q_en"));
        ui->DBImage1->setTable(&tbQuest, QStringLiteral("q_img"));
        connect(&tbQuest, &Table::rowsReset, this, [this] { followQuestionFields(); });
        connect(ui->DBImage1, &DbPicture::changed, this, [this] { followQuestionFields(); });
        connect(ui->Button1, &QPushButton::clicked, this, guarded([this] { Button1Click(); }));
        connect(ui->Button2, &QPushButton::clicked, this, guarded([this] { Button2Click(); }));
        followQuestionFields();

        connect(ui->ImportButton, &QPushButton::clicked, this, guarded([this] { m_files->importQuestions(); }));
        connect(ui->ExportThemeButton, &QPushButton::clicked, this, guarded([this] { m_files->exportTheme(); }));
        connect(ui->ExportAllButton, &QPushButton::clicked, this, guarded([this] { m_files->exportAllThemes(); }));

        ui->scrollArea->follow(ui->surface);
        resize(clientSize);
    }
    return *ui;
}

void TForm2::setVisible(bool visible)
{
    if (visible && !isVisible()) {
        if (ui)
            reopenUnread();
        form();
    }
    QDialog::setVisible(visible);
}

void TForm2::loadRows()
{
    for (Table *table : {&tbThemes, &tbCat, &tbQuest}) {
        if (!attempt([table] { table->loadRows(); }))
            m_unread.append(table);
    }
}

void TForm2::reopenUnread()
{
    // Tables whose keys could not be read try again, in order; each opening
    // now reads the keys before it shows anything.
    const QList<Table *> unread = std::exchange(m_unread, {});
    for (Table *table : unread) {
        if (!attempt([table] { table->open(); }))
            m_unread.append(table);
    }
}

void TForm2::refreshData()
{
    m_unread.clear();
    for (Table *table : {&tbThemes, &tbCat, &tbQuest})
        table->close();
    // Once the editor has been shown, each opening reads its keys at once.
    for (Table *table : {&tbThemes, &tbCat, &tbQuest})
        table->open();
}

void TForm2::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!m_shownBefore) {
        m_shownBefore = true;
        ui->DBGrid1->setFocus(Qt::OtherFocusReason);
    }
}

void TForm2::closeEvent(QCloseEvent *event)
{
    // Not QDialog's own handler: that rejects, and rejecting does nothing here.
    // The window is hidden, not destroyed; a record left in editing stays so.
    event->accept();
}

void TForm2::followQuestionFields()
{
    // A base without the answer column opens as before, its box disabled.
    ui->DBMemo2->setEnabled(!tbQuest.isOpen() || tbQuest.fieldIndex(QStringLiteral("q_answer")) >= 0);
    ui->Label2->setEnabled(ui->DBMemo2->isEnabled());
    ui->Button1->setEnabled(ui->DBImage1->canChange());
    ui->Button2->setEnabled(ui->DBImage1->canChange() && ui->DBImage1->hasPicture());
}

void TForm2::Button1Click()
{
    QFileDialog dialog(this, QStringLiteral("Картинка вопроса"));
    dialog.setObjectName(QStringLiteral("pictureDialog"));
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilters({QStringLiteral("Картинки JPEG и PNG (*.jpg *.jpeg *.png *.JPG *.JPEG *.PNG)"),
                           QStringLiteral("Все файлы (*)")});
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    ui->DBImage1->loadFile(dialog.selectedFiles().first());
}

void TForm2::Button2Click()
{
    if (!ui->DBImage1->hasPicture())
        return;
    if (boxes::ask(QStringLiteral("Убрать картинку вопроса?")))
        ui->DBImage1->removePicture();
}
