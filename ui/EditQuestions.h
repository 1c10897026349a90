#pragma once

#include <QDialog>

#include <memory>

class Connection;

// The question editor: the three tables of the base in grids, opened when the
// window is made and kept open until the program ends.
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
};
