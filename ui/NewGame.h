#pragma once

#include "base/Table.h"

#include <QDialog>

#include <memory>
#include <optional>

class Connection;
class TableModel;

namespace Ui { class TForm3; }

// The theme window: the themes of the base in a list, one chosen to play.
// Made once at start-up with its own table object open, hidden, shown
// modally by New game. Esc, "Отмена" and the close box choose nothing.
class TForm3 : public QDialog
{
    Q_OBJECT
public:
    struct Theme
    {
        qint64 id = 0;
        QString name;
    };

    // Opens tbGameThemes, reporting a failure in the standard error box.
    explicit TForm3(Connection &connection, QWidget *parent = nullptr);
    ~TForm3() override;

    // Shows the window modally over what the base holds now (opening the
    // table again when it is closed: a failure raises and nothing shows) and
    // returns the theme chosen, or nothing when the host cancels.
    std::optional<Theme> choose();

    // Closes the table and opens it again; a failure raises and leaves it closed.
    void refreshData();
    void closeData();

    Ui::TForm3 &form();

    Table tbGameThemes;

private:
    void startGame();
    void followList();
    int currentRow() const;

    std::unique_ptr<Ui::TForm3> ui;
    std::unique_ptr<TableModel> dsGameThemes;
    std::optional<Theme> m_chosen;
};
