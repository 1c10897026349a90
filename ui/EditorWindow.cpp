#include "ui/EditorWindow.h"
#include "ui/Boxes.h"
#include "ui/DbCheckBox.h"
#include "ui/DbGrid.h"
#include "ui/DbMemo.h"
#include "ui/DbNavigator.h"
#include "ui/DbPicture.h"
#include "ui/EditorFields.h"
#include "ui/FileDialogs.h"
#include "ui/Guard.h"
#include "ui/QuestionFiles.h"
#include "ui_EditorWindow.h"

#include "base/DataError.h"
#include "ui/board/Look.h"

#include <QCloseEvent>
#include <QPushButton>

#include <utility>

namespace {
constexpr QSize clientSize(809, 531);
constexpr QPoint framePosition(310, 148);
}

EditorWindow::EditorWindow(Connection &connection, QWidget *parent)
    : QDialog(parent),
      themeTable(connection, QStringLiteral("tbThemes"), QStringLiteral("Themes")),
      categoryTable(connection, QStringLiteral("tbCat"), QStringLiteral("Categories")),
      questionTable(connection, QStringLiteral("tbQuest"), QStringLiteral("Questions"))
{
    categoryTable.setFieldList(EditorFields::categories(&themeTable));
    questionTable.setFieldList(EditorFields::questions(&categoryTable));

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
    for (Table *table : {&themeTable, &categoryTable, &questionTable}) {
        try {
            table->open();
        } catch (const DataError &) {
            reportCurrentException();
        }
    }
}

EditorWindow::~EditorWindow()
{
    // The controls go before the tables they are bound to.
    ui.reset();
    qDeleteAll(findChildren<QWidget *>(Qt::FindDirectChildrenOnly));
}

Ui::EditorWindow &EditorWindow::form()
{
    if (!ui) {
        ui = std::make_unique<Ui::EditorWindow>();
        ui->setupUi(this);
        ui->surface->setAutoFillBackground(true);
        ui->scrollArea->viewport()->setAutoFillBackground(true);
        ui->Label1->setFont(look::msSansSerif(13, true));

        // The keys are read before any control shows a table, so a failed read
        // leaves its table closed and the controls see a closed table.
        loadRows();
        themeModel = std::make_unique<TableModel>(&themeTable, EditorFields::themeColumns());
        categoryModel = std::make_unique<TableModel>(&categoryTable, EditorFields::categoryColumns());
        questionModel = std::make_unique<TableModel>(&questionTable, EditorFields::questionColumns());
        themeModel->setObjectName(QStringLiteral("dsThemes"));
        categoryModel->setObjectName(QStringLiteral("dsCat"));
        questionModel->setObjectName(QStringLiteral("dsQuest"));

        ui->DBGrid1->setDataSource(themeModel.get());
        ui->DBGrid2->setDataSource(categoryModel.get());
        ui->DBGrid2->setTitleColor(Qt::black);
        ui->DBGrid3->setDataSource(questionModel.get());
        ui->DBNavigator1->setTable(&questionTable);
        ui->DBNavigator2->setTable(&themeTable);
        ui->DBNavigator3->setTable(&categoryTable);
        ui->DBMemo1->setTable(&questionTable, QStringLiteral("q_text"));
        ui->DBMemo2->setTable(&questionTable, QStringLiteral("q_answer"));
        ui->DBCheckBox1->setTable(&questionTable, QStringLiteral("q_en"));
        ui->DBCheckBox2->setTable(&questionTable, QStringLiteral("q_img_first"));
        ui->DBImage1->setTable(&questionTable, QStringLiteral("q_img"));
        connect(&questionTable, &Table::rowsReset, this, [this] { followQuestionFields(); });
        connect(ui->DBImage1, &DbPicture::changed, this, [this] { followQuestionFields(); });
        connect(ui->Button1, &QPushButton::clicked, this, guarded([this] { choosePicture(); }));
        connect(ui->Button2, &QPushButton::clicked, this, guarded([this] { removePicture(); }));
        followQuestionFields();

        connect(ui->ImportButton, &QPushButton::clicked, this, guarded([this] { m_files->importQuestions(); }));
        connect(ui->ExportThemeButton, &QPushButton::clicked, this, guarded([this] { m_files->exportTheme(); }));
        connect(ui->ExportAllButton, &QPushButton::clicked, this, guarded([this] { m_files->exportAllThemes(); }));
        for (Table *table : {&themeTable, &categoryTable, &questionTable})
            connect(table, &Table::rowsReset, this, [this] { followFileButtons(); });
        followFileButtons();

        ui->scrollArea->follow(ui->surface);
        resize(clientSize);
    }
    return *ui;
}

void EditorWindow::setVisible(bool visible)
{
    if (visible && !isVisible()) {
        if (ui)
            reopenUnread();
        form();
    }
    QDialog::setVisible(visible);
}

void EditorWindow::loadRows()
{
    for (Table *table : {&themeTable, &categoryTable, &questionTable}) {
        if (!attempt([table] { table->loadRows(); }))
            m_unread.append(table);
    }
}

void EditorWindow::reopenUnread()
{
    // Tables whose keys could not be read try again, in order; each opening
    // now reads the keys before it shows anything.
    const QList<Table *> unread = std::exchange(m_unread, {});
    for (Table *table : unread) {
        if (!attempt([table] { table->open(); }))
            m_unread.append(table);
    }
}

void EditorWindow::refreshData()
{
    m_unread.clear();
    for (Table *table : {&themeTable, &categoryTable, &questionTable})
        table->close();
    // Once the editor has been shown, each opening reads its keys at once.
    for (Table *table : {&themeTable, &categoryTable, &questionTable})
        table->open();
}

void EditorWindow::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!m_shownBefore) {
        m_shownBefore = true;
        ui->DBGrid1->setFocus(Qt::OtherFocusReason);
    }
}

void EditorWindow::closeEvent(QCloseEvent *event)
{
    // Not QDialog's own handler: that rejects, and rejecting does nothing here.
    // The window is hidden, not destroyed; a record left in editing stays so.
    event->accept();
}

void EditorWindow::followQuestionFields()
{
    // A base without the answer column opens as before, its box disabled.
    ui->DBMemo2->setEnabled(!questionTable.isOpen() || questionTable.fieldIndex(QStringLiteral("q_answer")) >= 0);
    ui->Label2->setEnabled(ui->DBMemo2->isEnabled());
    ui->Button1->setEnabled(ui->DBImage1->canChange());
    ui->Button2->setEnabled(ui->DBImage1->canChange() && ui->DBImage1->hasPicture());
}

void EditorWindow::followFileButtons()
{
    // The file commands read and write all three tables: none works while one is closed.
    const bool open = themeTable.isOpen() && categoryTable.isOpen() && questionTable.isOpen();
    for (QPushButton *button : {ui->ImportButton, ui->ExportThemeButton, ui->ExportAllButton})
        button->setEnabled(open);
}

void EditorWindow::choosePicture()
{
    const QString path = fileDialogs::openPicture(QStringLiteral("Картинка вопроса"));
    if (!path.isEmpty())
        ui->DBImage1->loadFile(path);
}

void EditorWindow::removePicture()
{
    if (!ui->DBImage1->hasPicture())
        return;
    if (boxes::ask(QStringLiteral("Убрать картинку вопроса?")))
        ui->DBImage1->removePicture();
}
