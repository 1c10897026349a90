/*
 * Runs the modal dialog where the host picks one theme or queues several as rounds. The
 * constructor prepares only the frame; choose() has form() build the controls if they are not
 * there yet, then opens or refreshes the table. The list shows themeTable through two stacked
 * models, SpokenColumns over TableModel, and moving its current row moves the table's record.
 * m_rounds holds the queue while the window is open, and startGame() puts the outcome into
 * m_chosen before accepting, which is how it reaches choose().
 */
#include "ui/ThemeWindow.h"
#include "ui/EditorFields.h"
#include "ui/Guard.h"
#include "ui/TableModel.h"
#include "ui_ThemeWindow.h"

#include "ui/board/Look.h"

#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTableView>

#include <utility>

namespace {
// The layout's 257 x 265, widened by the game's rounds on the right; the rest stays in place.
constexpr QSize clientSize(473, 265);
constexpr QPoint framePosition(420, 220);
// The theme the game played before a host could choose: the list starts there.
constexpr qint64 usualTheme = 3;

using Kind = Table::Kind;

const QString idField = QStringLiteral("th_id");
const QString nameField = QStringLiteral("th_name");

// The list shows no header, and its fields' names mean nothing to a listener:
// a screen reader hears what each column holds (as a header cell's name and
// as the column's description, which is the header's text).
class SpokenColumns : public QIdentityProxyModel
{
public:
    using QIdentityProxyModel::QIdentityProxyModel;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        // Both roles answer with the spoken text; the vertical header and the other roles pass
        // through to the table's model.
        if (orientation == Qt::Horizontal && (role == Qt::AccessibleTextRole || role == Qt::DisplayRole))
            return section == 0 ? QStringLiteral("Номер темы") : QStringLiteral("Тема");
        return QIdentityProxyModel::headerData(section, orientation, role);
    }
};
}

// Binds references to the widgets of the form, so it can be made only after setupUi() has filled
// the pointers. `ui` must stay the first member, because the initialisers after it read through
// it.
struct ThemeWindow::Controls
{
    Ui::ThemeWindow &ui;
    QLabel &title = *ui.Label1;
    QTableView &themeList = *ui.DBGrid1;
    QPushButton &startButton = *ui.Button1;
    QPushButton &cancelButton = *ui.Button2;
    QListWidget &roundList = *ui.RoundList;
    QPushButton &addRoundButton = *ui.AddRound;
    QPushButton &removeRoundButton = *ui.RemoveRound;
};

ThemeWindow::ThemeWindow(Connection &connection, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      themeTable(connection, QStringLiteral("tbGameThemes"), QStringLiteral("Themes"))
{
    themeTable.setFieldList({EditorFields::column(idField, {Kind::AutoInc, Kind::Integer}),
                                EditorFields::column(nameField, {Kind::WideString, Kind::String, Kind::Memo})});
    setWindowTitle(QStringLiteral("Новая игра"));
    setFont(look::msSansSerif(11));
    QPalette pal = palette();
    pal.setColor(QPalette::Window, pal.color(QPalette::Button));
    setPalette(pal);
    setFixedSize(clientSize);
    move(framePosition);
    // The table opens when New game first needs it: without a base, start-up
    // reports the connection and the editor's tables, not this one again.
}

ThemeWindow::~ThemeWindow()
{
    // The controls go before the table they show.
    m_controls.reset();
    ui.reset();
    // The proxy goes before the model it reads from, and that one before themeTable, a member
    // destroyed only after this body.
    spokenModel.reset();
    themeModel.reset();
}

Ui::ThemeWindow &ThemeWindow::form()
{
    // Built on the first call and reused after; a second pass would add another set of widgets and
    // connections.
    if (ui)
        return *ui;
    ui = std::make_unique<Ui::ThemeWindow>();
    ui->setupUi(this);
    m_controls = std::make_unique<Controls>(*ui);
    Controls &c = *m_controls;
    // Repeated after setupUi(), so that this size holds whatever geometry the form brings.
    setFixedSize(clientSize);
    c.title.setFont(look::msSansSerif(13, true));

    themeModel = std::make_unique<TableModel>(&themeTable, QList<GridColumn>{{idField, 40}, {nameField, 150}});
    themeModel->setObjectName(QStringLiteral("dsGameThemes"));
    spokenModel = std::make_unique<SpokenColumns>();
    spokenModel->setSourceModel(themeModel.get());
    QTableView &list = c.themeList;
    list.setModel(spokenModel.get());
    list.horizontalHeader()->hide();
    list.verticalHeader()->hide();
    list.verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    list.verticalHeader()->setDefaultSectionSize(list.fontMetrics().height() + 4);
    list.setEditTriggers(QAbstractItemView::NoEditTriggers);
    list.setSelectionBehavior(QAbstractItemView::SelectRows);
    list.setSelectionMode(QAbstractItemView::SingleSelection);
    list.setTabKeyNavigation(false);
    list.setColumnWidth(0, 40);
    list.setColumnWidth(1, 150);

    c.startButton.setDefault(true);
    connect(&c.startButton, &QPushButton::clicked, this, guarded([this] { startGame(); }));
    connect(&c.cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    // Never the default: Enter still starts the game.
    c.addRoundButton.setAutoDefault(false);
    c.removeRoundButton.setAutoDefault(false);
    connect(&c.addRoundButton, &QPushButton::clicked, this, guarded([this] { addRound(); }));
    connect(&c.removeRoundButton, &QPushButton::clicked, this, [this] { removeRound(); });
    connect(&list, &QAbstractItemView::doubleClicked, this, guarded([this](const QModelIndex &index) {
        if (index.isValid() && themeModel->isRecordRow(index.row()))
            startGame();
    }));
    // Must come after setModel(), which gives the list a new selection model; a connection made
    // earlier would stay with the old one.
    connect(list.selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            guarded([this] { followList(); }));
    connect(&themeTable, &Table::rowsReset, this, [this] {
        m_controls->startButton.setEnabled(themeTable.recordCount() > 0);
    });
    // The connection above covers later resets only; this sets the button for the table as it
    // stands now.
    c.startButton.setEnabled(themeTable.recordCount() > 0);
    return *ui;
}

int ThemeWindow::currentRow() const
{
    return m_controls ? m_controls->themeList.currentIndex().row() : -1;
}

// Keeps the table's record on the list's row. A row outside the records, or a closed table, leaves
// the record where it was.
void ThemeWindow::followList()
{
    const int row = currentRow();
    if (themeTable.isOpen() && row >= 0 && row < themeTable.recordCount())
        themeTable.setRecNo(row);
}

void ThemeWindow::refreshData()
{
    themeTable.close();
    themeTable.open();
}

void ThemeWindow::closeData()
{
    themeTable.close();
}

std::optional<QList<Round>> ThemeWindow::choose()
{
    // Comes first: the lines below go through m_controls, which is null until the form is made.
    form();
    // What the editor saved since the last opening shows now; a closed table
    // (no base at start-up, a failed refresh) tries the base again.
    if (themeTable.isOpen())
        themeTable.refresh();
    else
        themeTable.open();

    const int id = themeTable.fieldIndex(idField);
    // Row 0 stays the choice when the usual theme is missing: with ids 1, 3, 7 the loop stops at
    // row 1, with 1, 5, 7 the start remains 0.
    int start = 0;
    for (int row = 0; row < themeTable.recordCount(); ++row) {
        const QVariant key = themeTable.displayValue(row, id);
        if (!key.isNull() && key.toLongLong() == usualTheme) {
            start = row;
            break;
        }
    }
    QTableView &list = m_controls->themeList;
    // The view takes only indexes of its own model, so the table model's index is mapped to the
    // proxy first.
    list.setCurrentIndex(spokenModel->mapFromSource(themeModel->index(start, 0)));
    list.scrollTo(list.currentIndex());
    m_controls->startButton.setEnabled(themeTable.recordCount() > 0);
    list.setFocus(Qt::OtherFocusReason);

    // Cleared before the window shows, so that a cancelled run returns nothing and the last game's
    // rounds do not come back.
    m_chosen.reset();
    m_rounds.clear();
    showRounds();
    exec();
    // Hands the result over and leaves m_chosen empty; after a cancel it is still empty from the
    // reset above.
    return std::exchange(m_chosen, std::nullopt);
}

std::optional<Round> ThemeWindow::currentTheme()
{
    const int row = currentRow();
    if (!themeTable.isOpen() || row < 0 || row >= themeTable.recordCount())
        return std::nullopt;
    // The fields are read from the table's current record, so that record is moved to the list's
    // row first.
    themeTable.setRecNo(row);
    return Round{themeTable.value(themeTable.fieldIndex(idField)).toLongLong(),
                 themeTable.value(themeTable.fieldIndex(nameField)).toString()};
}

void ThemeWindow::startGame()
{
    // Added rounds win over the highlighted theme, which is then not played unless it was added
    // too. With no round and no current theme the window stays open.
    if (!m_rounds.isEmpty()) {
        m_chosen = m_rounds;
    } else if (const std::optional<Round> theme = currentTheme()) {
        m_chosen = QList<Round>{*theme};
    } else {
        return;
    }
    accept();
}

void ThemeWindow::addRound()
{
    if (const std::optional<Round> theme = currentTheme()) {
        // The same theme may be added more than once; each entry is a round of its own.
        m_rounds << *theme;
        showRounds();
        m_controls->roundList.setCurrentRow(int(m_rounds.size()) - 1);
    }
    m_controls->themeList.setFocus(Qt::OtherFocusReason);
}

void ThemeWindow::removeRound()
{
    QListWidget &list = m_controls->roundList;
    // Read before showRounds(), which clears the list and its current row with it.
    const int row = list.currentRow();
    if (row < 0 || row >= m_rounds.size())
        return;
    m_rounds.removeAt(row);
    showRounds();
    // Selects the round that moved into the gap, or the new last one. Of three rounds, removing
    // row 2 selects min(2, 1) = 1; removing the only round gives -1, no selection.
    list.setCurrentRow(std::min(row, int(m_rounds.size()) - 1));
}

// Refills the list from m_rounds in order, so a list row is also an index into m_rounds;
// removeRound() relies on that.
void ThemeWindow::showRounds()
{
    QListWidget &list = m_controls->roundList;
    list.clear();
    for (int i = 0; i < m_rounds.size(); ++i)
        list.addItem(QStringLiteral("%1. %2").arg(i + 1).arg(m_rounds[i].themeName));
    m_controls->removeRoundButton.setEnabled(!m_rounds.isEmpty());
}
