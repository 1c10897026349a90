#pragma once

#include "base/Table.h"
#include "game/GameRecord.h"

#include <QDialog>

#include <memory>
#include <optional>

class Connection;
class QIdentityProxyModel;
class TableModel;

namespace Ui { class ThemeWindow; }

// The theme window: the themes of the base in a list, one chosen to play,
// or several added as the game's rounds ("Добавить раунд", in the order
// added; "Убрать раунд" takes the chosen one out). Made once at start-up,
// hidden, shown modally by New game; its own table object opens at the first
// showing. Esc, "Отмена" and the close box choose nothing.
class ThemeWindow : public QDialog
{
    Q_OBJECT
public:
    struct Theme
    {
        qint64 id = 0;
        QString name;
    };

    explicit ThemeWindow(Connection &connection, QWidget *parent = nullptr);
    ~ThemeWindow() override;

    // Shows the window modally over what the base holds now (opening the
    // table again when it is closed: a failure raises and nothing shows) and
    // returns the game's rounds: those added, or when none was, the theme
    // chosen alone; nothing when the host cancels.
    std::optional<QList<Round>> choose();

    // Closes the table and opens it again; a failure raises and leaves it closed.
    void refreshData();
    void closeData();

    Ui::ThemeWindow &form();

    Table themeTable;

private:
    void startGame();
    void addRound();
    void removeRound();
    void showRounds();
    // The theme of the list's current row; nothing when there is none.
    std::optional<Round> currentTheme();
    void followList();
    int currentRow() const;

    std::unique_ptr<Ui::ThemeWindow> ui;
    // The controls by what they do, named once as the form is made.
    struct Controls;
    std::unique_ptr<Controls> m_controls;
    std::unique_ptr<TableModel> themeModel;
    // What the list shows: the table's model, its columns named for a screen reader.
    std::unique_ptr<QIdentityProxyModel> spokenModel;
    std::optional<QList<Round>> m_chosen;
    QList<Round> m_rounds;  // added so far
};
