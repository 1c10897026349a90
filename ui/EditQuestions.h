#pragma once

#include "base/Table.h"
#include "ui/TableModel.h"

#include <QDialog>

#include <memory>

class Connection;
class QuestionFiles;

namespace Ui { class TForm2; }

// The question editor: the three tables of the base in grids, opened when the
// window is made and kept open until the program ends. Made once, hidden when
// closed, shown modally; it never closes on Esc. All it does comes from its
// data-aware controls.
class TForm2 : public QDialog
{
    Q_OBJECT
public:
    // Opens tbThemes, tbCat and tbQuest in that order, reporting each failure.
    explicit TForm2(Connection &connection, QWidget *parent = nullptr);
    ~TForm2() override;

    // Closes the three tables in order and opens them again; the first failure
    // raises and leaves the tables after it closed.
    void refreshData();

    // The controls, made when the window is first shown or asked for: the
    // tables open at start-up, the grids only when someone looks at them.
    Ui::TForm2 &form();

    void setVisible(bool visible) override;

    // The window's data objects, named as their messages name them.
    Table tbThemes;
    Table tbCat;
    Table tbQuest;
    // Made with the controls: a model counts its table's rows, and that waits
    // until someone looks.
    std::unique_ptr<TableModel> dsThemes;
    std::unique_ptr<TableModel> dsCat;
    std::unique_ptr<TableModel> dsQuest;

public slots:
    // Esc does not close the editor.
    void reject() override {}

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    // "Картинка…" and "Убрать": the current question's picture.
    void Button1Click();
    void Button2Click();
    void followQuestionFields();
    // Reads each open table's keys, reporting each failure (that table closes).
    void loadRows();
    void reopenUnread();

    std::unique_ptr<Ui::TForm2> ui;
    // The CSV commands of the buttons below the grids.
    QuestionFiles *m_files = nullptr;
    bool m_shownBefore = false;
    // Tables closed because their keys could not be read: the next opening of
    // the editor tries them again.
    QList<Table *> m_unread;
};
