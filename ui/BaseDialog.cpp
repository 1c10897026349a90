/*
 * Asks for a base file or server address and closes with acceptance only when the text is not
 * empty and carries no password. The line edit is the only state: browse() writes a chosen file
 * into it, location() reads it afresh on each call, and accept() checks it before handing over to
 * QDialog::accept().
 */
#include "ui/BaseDialog.h"
#include "base/BaseLocation.h"
#include "ui/Boxes.h"
#include "ui/FileDialogs.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

// The line edit starts without a parent; it gets the dialog as its owner when its row joins the
// dialog's layout.
BaseDialog::BaseDialog(const BaseLocation &current, QWidget *parent)
    : QDialog(parent), m_location(*new QLineEdit(current.typed()))
{
    setObjectName(QStringLiteral("BaseDialog"));
    setWindowTitle(QStringLiteral("Открыть базу"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    auto *layout = new QVBoxLayout(this);
    auto *label = new QLabel(QStringLiteral("Файл базы вопросов или адрес сервера PostgreSQL\n"
                                            "(postgresql://пользователь@сервер:порт/база):"));
    layout->addWidget(label);
    auto *row = new QHBoxLayout;
    m_location.setObjectName(QStringLiteral("location"));
    m_location.setMinimumWidth(420);
    label->setBuddy(&m_location);
    auto *browse = new QPushButton(QStringLiteral("Обзор…"));
    browse->setObjectName(QStringLiteral("browse"));
    // Buttons in a dialog are auto-default unless told otherwise; without this, Enter in the field
    // could press this button instead of opening the base.
    browse->setAutoDefault(false);
    row->addWidget(&m_location);
    row->addWidget(browse);
    layout->addLayout(row);
    auto *hint = new QLabel(QStringLiteral("Пароль сервера здесь не пишут: его берут из ~/.pgpass или PGPASSWORD."));
    hint->setEnabled(false);
    layout->addWidget(hint);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("Открыть"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Отмена"));
    layout->addWidget(buttons);
    connect(browse, &QPushButton::clicked, this, &BaseDialog::browse);
    connect(buttons, &QDialogButtonBox::accepted, this, &BaseDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &BaseDialog::reject);
}

BaseLocation BaseDialog::location() const
{
    return BaseLocation(m_location.text().trimmed());
}

void BaseDialog::browse()
{
    const QString file = fileDialogs::openBase(QStringLiteral("Файл базы вопросов"));
    // An empty result leaves the typed text as it was.
    if (!file.isEmpty())
        m_location.setText(file);
}

void BaseDialog::accept()
{
    const BaseLocation written = location();
    // With nothing written the dialog just stays open, without a box.
    if (written.connectText().isEmpty())
        return;
    // The two forms differ when the address holds a password. The field is rewritten before the
    // box is shown, so the password is already gone from the window while the message is up, and
    // the user can press the button again afterwards.
    if (written.typed() != written.connectText()) {
        m_location.setText(written.typed());
        boxes::error(QStringLiteral("Пароль в адресе сервера не пишут: положите его в ~/.pgpass "
                                    "(или в PGPASSWORD) и откройте базу снова"));
        return;
    }
    QDialog::accept();
}
