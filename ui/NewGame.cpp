/*
 * Lets the host pick the theme of the next game from a list backed by the theme table. The
 * constructor opens the table, while the controls and the list's model are built by form() at the
 * first choose(). Each choose() brings the rows up to date, places the cursor and runs the dialog
 * modally; startGame() leaves the picked theme in m_chosen, which choose() then hands out.
 * Refreshing and closing touch the table alone, so they work before the controls exist.
 */
#include "ui/NewGame.h"
#include "ui/EditorFields.h"
#include "ui/Guard.h"
#include "ui/TableModel.h"
#include "ui_NewGame.h"

#include "base/DataError.h"
#include "game/Look.h"

#include <QHeaderView>
#include <QPushButton>
#include <QTableView>

#include <utility>

namespace {
constexpr QSize clientSize(257, 265);
constexpr QPoint framePosition(420, 220);
// The theme the game played before a host could choose: the list starts there.
constexpr qint64 usualTheme = 3;

using Kind = Table::Kind;

const QString idField = QStringLiteral("th_id");
const QString nameField = QStringLiteral("th_name");
}

TForm3::TForm3(Connection &connection, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      tbGameThemes(connection, QStringLiteral("tbGameThemes"), QStringLiteral("Themes"))
{
    tbGameThemes.setFieldList({EditorFields::column(idField, {Kind::AutoInc, Kind::Integer}),
                                EditorFields::column(nameField, {Kind::WideString, Kind::String, Kind::Memo})});
    setWindowTitle(QStringLiteral("Новая игра"));
    setFont(look::msSansSerif(11));
    QPalette pal = palette();
    pal.setColor(QPalette::Window, pal.color(QPalette::Button));
    setPalette(pal);
    setFixedSize(clientSize);
    move(framePosition);

    // Stored as open, like the editor's tables: a failure is reported and start-up goes on.
    try {
        tbGameThemes.open();
    } catch (const DataError &) {
        reportCurrentException();
    }
}

TForm3::~TForm3()
{
    // The controls go before the table they show.
    ui.reset();
    // The table is a member and is destroyed after this body, so the model never outlives the
    // table it points to.
    dsGameThemes.reset();
}

Ui::TForm3 &TForm3::form()
{
    // Built once: a second pass would connect every signal again.
    if (ui)
        return *ui;
    ui = std::make_unique<Ui::TForm3>();
    ui->setupUi(this);
    setFixedSize(clientSize);
    ui->Label1->setFont(look::msSansSerif(13, true));

    dsGameThemes = std::make_unique<TableModel>(&tbGameThemes, QList<GridColumn>{{idField, 40}, {nameField, 150}});
    dsGameThemes->setObjectName(QStringLiteral("dsGameThemes"));
    QTableView *list = ui->DBGrid1;
    list->setModel(dsGameThemes.get());
    list->horizontalHeader()->hide();
    list->verticalHeader()->hide();
    list->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    list->verticalHeader()->setDefaultSectionSize(list->fontMetrics().height() + 4);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    // Tab then leaves the list for the next control instead of walking from cell to cell.
    list->setTabKeyNavigation(false);
    list->setColumnWidth(0, 40);
    list->setColumnWidth(1, 150);

    ui->Button1->setDefault(true);
    connect(ui->Button1, &QPushButton::clicked, this, guarded([this] { startGame(); }));
    connect(ui->Button2, &QPushButton::clicked, this, &QDialog::reject);
    connect(list, &QAbstractItemView::doubleClicked, this, guarded([this](const QModelIndex &index) {
        if (index.isValid() && dsGameThemes->isRecordRow(index.row()))
            startGame();
    }));
    // setModel() gives the view a new selection model, so this connection has to come after it.
    connect(list->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            guarded([this] { followList(); }));
    connect(&tbGameThemes, &Table::rowsReset, this, [this] {
        ui->Button1->setEnabled(tbGameThemes.recordCount() > 0);
    });
    // The table may have been opened before the connection above was made, so the first state is
    // set by hand.
    ui->Button1->setEnabled(tbGameThemes.recordCount() > 0);
    return *ui;
}

int TForm3::currentRow() const
{
    // Gives -1 before form() has run, and also when the list has no current row, since an invalid
    // index has row -1.
    return ui ? ui->DBGrid1->currentIndex().row() : -1;
}

void TForm3::followList()
{
    const int row = currentRow();
    if (tbGameThemes.isOpen() && row >= 0 && row < tbGameThemes.recordCount())
        tbGameThemes.setRecNo(row);
}

void TForm3::refreshData()
{
    tbGameThemes.close();
    tbGameThemes.open();
}

void TForm3::closeData()
{
    tbGameThemes.close();
}

std::optional<TForm3::Theme> TForm3::choose()
{
    // Comes first: ui and dsGameThemes, used below, are null until it has run.
    form();
    // What the editor saved since the last opening shows now; a closed table
    // (no base at start-up, a failed refresh) tries the base again.
    if (tbGameThemes.isOpen())
        tbGameThemes.refresh();
    else
        tbGameThemes.open();

    const int id = tbGameThemes.fieldIndex(idField);
    // Row 0 stands when the usual theme is absent: keys 1, 2, 3 give row 2, keys 5, 8 give row 0.
    int start = 0;
    for (int row = 0; row < tbGameThemes.recordCount(); ++row) {
        const QVariant key = tbGameThemes.displayValue(row, id);
        if (!key.isNull() && key.toLongLong() == usualTheme) {
            start = row;
            break;
        }
    }
    QTableView *list = ui->DBGrid1;
    list->setCurrentIndex(dsGameThemes->index(start, 0));
    list->scrollTo(list->currentIndex());
    ui->Button1->setEnabled(tbGameThemes.recordCount() > 0);
    list->setFocus(Qt::OtherFocusReason);

    // Emptied before the dialog runs, so closing it without a pick returns no theme.
    m_chosen.reset();
    exec();
    return std::exchange(m_chosen, std::nullopt);
}

void TForm3::startGame()
{
    const int row = currentRow();
    if (!tbGameThemes.isOpen() || row < 0 || row >= tbGameThemes.recordCount())
        return;
    // value() takes no row and reads the current record, so the cursor moves first.
    tbGameThemes.setRecNo(row);
    Theme theme;
    theme.id = tbGameThemes.value(tbGameThemes.fieldIndex(idField)).toLongLong();
    theme.name = tbGameThemes.value(tbGameThemes.fieldIndex(nameField)).toString();
    // Set only after both reads: if one raises, no theme is chosen and the dialog stays open.
    m_chosen = theme;
    accept();
}
