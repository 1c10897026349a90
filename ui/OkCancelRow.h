#pragma once

#include <QDialog>
#include <QHBoxLayout>
#include <QPushButton>

// The row "ОК" / "Отмена" at the foot of a small window of the game's own:
// "ОК" the default and accepting, "Отмена" rejecting. Added to `layout`.
struct OkCancelRow
{
    QPushButton *ok;
    QPushButton *cancel;

    OkCancelRow(QDialog *dialog, QBoxLayout *layout)
        : ok(new QPushButton(QStringLiteral("ОК"), dialog)), cancel(new QPushButton(QStringLiteral("Отмена"), dialog))
    {
        auto *row = new QHBoxLayout;
        row->addStretch();
        ok->setDefault(true);
        row->addWidget(ok);
        row->addWidget(cancel);
        layout->addLayout(row);
        QObject::connect(ok, &QPushButton::clicked, dialog, &QDialog::accept);
        QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    }
};
