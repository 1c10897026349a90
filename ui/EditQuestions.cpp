#include "ui/EditQuestions.h"
#include "ui/DbGrid.h"
#include "ui/DbMemo.h"
#include "ui/DbNavigator.h"
#include "ui/Guard.h"
#include "ui_EditQuestions.h"

#include "base/DataError.h"
#include "game/Look.h"

#include <QCloseEvent>

namespace {
constexpr QSize clientSize(809, 531);
constexpr QPoint framePosition(310, 148);
constexpr int nameLength = 50;

using Kind = Table::Kind;
const QList<Kind> integerKinds{Kind::Integer, Kind::AutoInc};
const QList<Kind> keyKinds{Kind::AutoInc, Kind::Integer};

Table::WantedField column(const QString &name, const QList<Kind> &accepted, int size = 0)
{
    Table::WantedField wanted;
    wanted.name = name;
    wanted.accepted = accepted;
    wanted.size = size;
    return wanted;
}

Table::WantedField lookup(const QString &name, const QString &keyField, Table *table,
                        const QString &lookupKey, const QString &lookupResult)
{
    Table::WantedField wanted;
    wanted.name = name;
    wanted.size = nameLength;
    wanted.keyField = keyField;
    wanted.lookupTable = table;
    wanted.lookupKeyField = lookupKey;
    wanted.lookupResultField = lookupResult;
    return wanted;
}

QList<GridColumn> themeColumns()
{
    return {{QStringLiteral("th_id"), 0, false}, {QStringLiteral("th_name")}};
}

QList<GridColumn> categoryColumns()
{
    return {{QStringLiteral("cat_id"), 0, false},
            {QStringLiteral("cat_name"), 200},
            {QStringLiteral("theme_id"), 0, false},
            {QStringLiteral("l_theme"), 200}};
}

QList<GridColumn> questionColumns()
{
    return {{QStringLiteral("q_id")},
            {QStringLiteral("q_text")},
            {QStringLiteral("category_id"), 0, false},
            {QStringLiteral("q_img")},
            {QStringLiteral("q_cost")},
            {QStringLiteral("l_category"), 150}};
}
}

TForm2::TForm2(Connection &connection, QWidget *parent)
    : QDialog(parent),
      tbThemes(connection, QStringLiteral("tbThemes"), QStringLiteral("Themes")),
      tbCat(connection, QStringLiteral("tbCat"), QStringLiteral("Categories")),
      tbQuest(connection, QStringLiteral("tbQuest"), QStringLiteral("Questions"))
{
    tbCat.setFieldList({column(QStringLiteral("cat_id"), keyKinds),
                         column(QStringLiteral("cat_name"), {Kind::WideString}, nameLength),
                         column(QStringLiteral("theme_id"), integerKinds),
                         lookup(QStringLiteral("l_theme"), QStringLiteral("theme_id"), &tbThemes,
                                QStringLiteral("th_id"), QStringLiteral("th_name"))});
    tbQuest.setFieldList({column(QStringLiteral("q_id"), keyKinds),
                           column(QStringLiteral("q_text"), {Kind::Memo, Kind::Blob}),
                           column(QStringLiteral("category_id"), integerKinds),
                           column(QStringLiteral("q_img"), {Kind::Blob, Kind::Memo}),
                           column(QStringLiteral("q_cost"), integerKinds),
                           lookup(QStringLiteral("l_category"), QStringLiteral("category_id"), &tbCat,
                                  QStringLiteral("cat_id"), QStringLiteral("cat_name"))});

    setWindowTitle(QStringLiteral("Редактировать вопросы"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    setFont(look::msSansSerif(11));
    QPalette pal = palette();
    pal.setColor(QPalette::Window, pal.color(QPalette::Button));
    setPalette(pal);
    resize(clientSize);
    move(framePosition);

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

        dsThemes = std::make_unique<TableModel>(&tbThemes, themeColumns());
        dsCat = std::make_unique<TableModel>(&tbCat, categoryColumns());
        dsQuest = std::make_unique<TableModel>(&tbQuest, questionColumns());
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

        ui->scrollArea->follow(ui->surface);
        resize(clientSize);
    }
    return *ui;
}

void TForm2::setVisible(bool visible)
{
    if (visible)
        form();
    QDialog::setVisible(visible);
}

void TForm2::refreshData()
{
    for (Table *table : {&tbThemes, &tbCat, &tbQuest})
        table->close();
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
