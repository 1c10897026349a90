#pragma once

#include "base/Table.h"
#include "ui/TableModel.h"

#include <QDialog>

#include <memory>

class Connection;
class DbFileLabel;
class QuestionFiles;

namespace Ui { class EditorWindow; }

// The question editor: the three tables of the base in grids, opened when the
// window is made and kept open until the program ends. Made once, hidden when
// closed, shown modally; it never closes on Esc. All it does comes from its
// data-aware controls.
class EditorWindow : public QDialog
{
    Q_OBJECT
public:
    // Opens themeTable, categoryTable and questionTable in that order, reporting each failure.
    explicit EditorWindow(Connection &connection, QWidget *parent = nullptr);
    ~EditorWindow() override;

    // Closes the three tables in order and opens them again; the first failure
    // raises and leaves the tables after it closed.
    void refreshData();

    // The controls, made when the window is first shown or asked for: the
    // tables open at start-up, the grids only when someone looks at them.
    Ui::EditorWindow &form();

    void setVisible(bool visible) override;

    // The window's data objects, named as their messages name them.
    Table themeTable;
    Table categoryTable;
    Table questionTable;
    // Made with the controls: a model counts its table's rows, and that waits
    // until someone looks.
    std::unique_ptr<TableModel> themeModel;
    std::unique_ptr<TableModel> categoryModel;
    std::unique_ptr<TableModel> questionModel;

public slots:
    // Esc does not close the editor.
    void reject() override {}

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    // "Картинка…", "Звук или видео…" and their "Убрать": the current question's
    // picture, sound or video, from the file chosen in the dialog.
    void load(DbFileLabel &field, const QString &path);
    void removeAsking(DbFileLabel &field, const QString &question);
    void followQuestionFields();
    void followFileButtons();
    // Reads each open table's keys, reporting each failure (that table closes).
    void loadRows();
    void reopenUnread();

    std::unique_ptr<Ui::EditorWindow> ui;
    // The controls by what they do, named once as the form is made.
    struct Controls;
    std::unique_ptr<Controls> m_controls;
    // The file commands (CSV and question packs) of the buttons below the grids.
    QuestionFiles *m_files = nullptr;
    bool m_shownBefore = false;
    // Tables closed because their keys could not be read: the next opening of
    // the editor tries them again.
    QList<Table *> m_unread;
};
