/*
 * Runs the question editor: three linked tables, the grids and field controls that show them, and
 * the buttons for pictures, media and question files. The constructor opens the tables but makes
 * no controls; form() builds them once, when setVisible first shows the window or a caller asks
 * for them. From then on, table and field signals lead to the two follow methods, which work out
 * again which controls are enabled. Tables whose rows could not be read wait in m_unread and are
 * tried again when the window is next shown.
 */
#include "ui/EditorWindow.h"
#include "ui/Boxes.h"
#include "ui/DbCheckBox.h"
#include "ui/DbChoice.h"
#include "ui/DbGrid.h"
#include "ui/DbMedia.h"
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
// Applied in the constructor and again at the end of form(), because setupUi can set a size of its
// own.
constexpr QSize clientSize(809, 531);
constexpr QPoint framePosition(310, 148);
}

// Gives the generated form's widgets names that tell their role. Every other member is a reference
// bound from `ui`, so `ui` must stay the first member, setupUi must have run before this is made,
// and the struct must go before the form object does.
struct EditorWindow::Controls
{
    Ui::EditorWindow &ui;
    QWidget &surface = *ui.surface;
    AutoScrollArea &scrollArea = *ui.scrollArea;
    QLabel &themesTitle = *ui.Label1;
    DbGrid &themeGrid = *ui.DBGrid1;
    DbGrid &categoryGrid = *ui.DBGrid2;
    DbGrid &questionGrid = *ui.DBGrid3;
    // The bars are not numbered like the grids: themes have grid 1 but bar 2, categories grid 2
    // but bar 3, and questions grid 3 but bar 1.
    DbNavigator &themeBar = *ui.DBNavigator2;
    DbNavigator &categoryBar = *ui.DBNavigator3;
    DbNavigator &questionBar = *ui.DBNavigator1;
    DbMemo &questionText = *ui.DBMemo1;
    DbMemo &answerText = *ui.DBMemo2;
    QLabel &answerLabel = *ui.Label2;
    DbCheckBox &inGameBox = *ui.DBCheckBox1;
    DbCheckBox &pictureFirstBox = *ui.DBCheckBox2;
    DbChoice &themeKind = *ui.ThemeKind;
    DbChoice &questionKind = *ui.QuestionKind;
    DbPicture &picture = *ui.DBImage1;
    QPushButton &choosePictureButton = *ui.Button1;
    QPushButton &removePictureButton = *ui.Button2;
    DbMedia &media = *ui.QuestionMedia;
    QPushButton &chooseMediaButton = *ui.ChooseMediaButton;
    QPushButton &removeMediaButton = *ui.RemoveMediaButton;
    QPushButton &importButton = *ui.ImportButton;
    QPushButton &exportThemeButton = *ui.ExportThemeButton;
    QPushButton &exportAllButton = *ui.ExportAllButton;
};

EditorWindow::EditorWindow(Connection &connection, QWidget *parent)
    : QDialog(parent),
      themeTable(connection, QStringLiteral("tbThemes"), QStringLiteral("Themes")),
      categoryTable(connection, QStringLiteral("tbCat"), QStringLiteral("Categories")),
      questionTable(connection, QStringLiteral("tbQuest"), QStringLiteral("Questions"))
{
    // The lists are set before the tables open below. Each holds a pointer to the table it looks
    // names up in, which is also why themes open before categories and categories before
    // questions.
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
        // Only DataError is caught: an exception of another type leaves the constructor.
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
    m_controls.reset();
    ui.reset();
    // Resetting ui frees only the struct of pointers, not the widgets. Left to QWidget's
    // destructor, the children would be deleted after the member tables they are bound to.
    qDeleteAll(findChildren<QWidget *>(Qt::FindDirectChildrenOnly));
}

// Builds the controls on the first call and returns the same form afterwards. The order matters:
// widgets, then row keys, then models, then bindings, then signals, and last the first update of
// the enabled states.
Ui::EditorWindow &EditorWindow::form()
{
    if (!ui) {
        ui = std::make_unique<Ui::EditorWindow>();
        ui->setupUi(this);
        // Must follow setupUi, which fills the pointers that Controls dereferences.
        m_controls = std::make_unique<Controls>(*ui);
        Controls &c = *m_controls;
        c.surface.setAutoFillBackground(true);
        c.scrollArea.viewport()->setAutoFillBackground(true);
        c.themesTitle.setFont(look::msSansSerif(13, true));

        // The keys are read before any control shows a table, so a failed read
        // leaves its table closed and the controls see a closed table.
        loadRows();
        themeModel = std::make_unique<TableModel>(&themeTable, EditorFields::themeColumns());
        categoryModel = std::make_unique<TableModel>(&categoryTable, EditorFields::categoryColumns());
        questionModel = std::make_unique<TableModel>(&questionTable, EditorFields::questionColumns());
        themeModel->setObjectName(QStringLiteral("dsThemes"));
        categoryModel->setObjectName(QStringLiteral("dsCat"));
        questionModel->setObjectName(QStringLiteral("dsQuest"));

        c.themeGrid.setDataSource(themeModel.get());
        c.categoryGrid.setDataSource(categoryModel.get());
        c.categoryGrid.setTitleColor(Qt::black);
        c.questionGrid.setDataSource(questionModel.get());
        c.questionBar.setTable(&questionTable);
        c.themeBar.setTable(&themeTable);
        c.categoryBar.setTable(&categoryTable);
        c.questionText.setTable(&questionTable, QStringLiteral("q_text"));
        c.answerText.setTable(&questionTable, QStringLiteral("q_answer"));
        c.inGameBox.setTable(&questionTable, QStringLiteral("q_en"));
        c.pictureFirstBox.setTable(&questionTable, QStringLiteral("q_img_first"));
        // A base without these columns plays every theme and question as before: the lists are disabled.
        c.themeKind.setChoices({{QStringLiteral("Обычная"), 0}, {QStringLiteral("Финал"), 1}});
        // Bound after setChoices, so the entries exist before a value from the table has to be
        // matched to one.
        c.themeKind.setTable(&themeTable, QStringLiteral("th_kind"));
        c.questionKind.setChoices({{QStringLiteral("Обычный"), 0}, {QStringLiteral("Со ставкой"), 1},
                                   {QStringLiteral("Кот в мешке"), 2}, {QStringLiteral("Без риска"), 3}});
        c.questionKind.setTable(&questionTable, QStringLiteral("q_kind"));
        c.picture.setTable(&questionTable, QStringLiteral("q_img"));
        // A base without q_media keeps working as before: its buttons stay disabled.
        c.media.setTable(&questionTable, QStringLiteral("q_media"));
        // Connected after the bindings above, so signals sent during them are missed; the direct
        // call to followQuestionFields below sets the first state.
        connect(&questionTable, &Table::rowsReset, this, [this] { followQuestionFields(); });
        connect(&c.picture, &DbFileLabel::changed, this, [this] { followQuestionFields(); });
        connect(&c.media, &DbFileLabel::changed, this, [this] { followQuestionFields(); });
        // loadFile reports a bad file by throwing, and an exception must not pass through Qt's
        // signal delivery, hence guarded. The handler runs long after form() has returned, so it
        // reaches the controls through m_controls, not the local `c`.
        connect(&c.choosePictureButton, &QPushButton::clicked, this, guarded([this] {
            load(m_controls->picture, fileDialogs::openPicture(QStringLiteral("Картинка вопроса")));
        }));
        connect(&c.removePictureButton, &QPushButton::clicked, this, guarded([this] {
            removeAsking(m_controls->picture, QStringLiteral("Убрать картинку вопроса?"));
        }));
        connect(&c.chooseMediaButton, &QPushButton::clicked, this, guarded([this] {
            load(m_controls->media, fileDialogs::openMedia(QStringLiteral("Звук или видео вопроса")));
        }));
        connect(&c.removeMediaButton, &QPushButton::clicked, this, guarded([this] {
            removeAsking(m_controls->media, QStringLiteral("Убрать звук или видео вопроса?"));
        }));
        followQuestionFields();

        connect(&c.importButton, &QPushButton::clicked, this, guarded([this] { m_files->importQuestions(); }));
        connect(&c.exportThemeButton, &QPushButton::clicked, this, guarded([this] { m_files->exportTheme(); }));
        connect(&c.exportAllButton, &QPushButton::clicked, this, guarded([this] { m_files->exportAllThemes(); }));
        // The file buttons depend on all three tables, so each one's reset is followed; a reset of
        // questionTable therefore updates both groups of controls.
        for (Table *table : {&themeTable, &categoryTable, &questionTable})
            connect(table, &Table::rowsReset, this, [this] { followFileButtons(); });
        followFileButtons();

        c.scrollArea.follow(&c.surface);
        resize(clientSize);
    }
    return *ui;
}

// Prepares the window only when it goes from hidden to shown, and before QDialog shows it, since
// showEvent needs the controls. The test of `ui` comes before form(): on the first showing, a
// table that fails in loadRows is not tried again at once, but at the next showing.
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

// The list is emptied before the loop because failures are appended to it again. If themes and
// questions were waiting and only themes fails, m_unread ends up holding themes alone.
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

// Closes all three before opening any, so no table is reopened while another still shows old rows.
// m_unread is cleared because every table is tried here anyway. The calls are not wrapped in
// attempt: the first exception goes to the caller, and the tables after it stay closed.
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
        // Done at the first showing only, so later ones do not move the focus back to the themes.
        // m_controls exists by now because setVisible has called form().
        m_controls->themeGrid.setFocus(Qt::OtherFocusReason);
    }
}

void EditorWindow::closeEvent(QCloseEvent *event)
{
    // Not QDialog's own handler: that rejects, and rejecting does nothing here.
    // The window is hidden, not destroyed; a record left in editing stays so.
    event->accept();
}

// Needs m_controls, so it may run only once form() has made them. It works the states out afresh
// from the table and the two file fields, so it can be called at any time after that and in any
// order of signals.
void EditorWindow::followQuestionFields()
{
    Controls &c = *m_controls;
    // A base without the answer column opens as before, its box disabled.
    c.answerText.setEnabled(!questionTable.isOpen() || questionTable.fieldIndex(QStringLiteral("q_answer")) >= 0);
    c.answerLabel.setEnabled(c.answerText.isEnabled());
    c.choosePictureButton.setEnabled(c.picture.canChange());
    // Removing needs more than choosing does: the field must be changeable and also hold a value.
    c.removePictureButton.setEnabled(c.picture.canChange() && c.picture.hasValue());
    c.chooseMediaButton.setEnabled(c.media.canChange());
    c.removeMediaButton.setEnabled(c.media.canChange() && c.media.hasValue());
    // Unlike the answer box, media is disabled while the table is closed. A closed table gives an
    // enabled answer box and a disabled media field; an open one without the column disables
    // either.
    c.media.setEnabled(questionTable.isOpen() && questionTable.fieldIndex(QStringLiteral("q_media")) >= 0);
}

// Looks at all three tables whichever one sent the signal: with two open and one closed, the
// buttons are off.
void EditorWindow::followFileButtons()
{
    // The file commands read and write all three tables: none works while one is closed.
    const bool open = themeTable.isOpen() && categoryTable.isOpen() && questionTable.isOpen();
    const Controls &c = *m_controls;
    for (QPushButton *button : {&c.importButton, &c.exportThemeButton, &c.exportAllButton})
        button->setEnabled(open);
}

// Shared by the picture and the media field; the virtual loadFile applies the checks of the field
// it is given, and what it throws passes on to the guarded handler.
void EditorWindow::load(DbFileLabel &field, const QString &path)
{
    // "" is a cancelled dialog.
    if (!path.isEmpty())
        field.loadFile(path);
}

void EditorWindow::removeAsking(DbFileLabel &field, const QString &question)
{
    // The value is tested first, so an empty field brings up no question; a refusal leaves the
    // field as it was.
    if (field.hasValue() && boxes::ask(question))
        field.removeValue();
}
