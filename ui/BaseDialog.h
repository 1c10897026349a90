#pragma once

#include <QDialog>

class BaseLocation;
class QLineEdit;

// "Открыть базу": a base file (typed, or found with "Обзор…") or a PostgreSQL
// server's URI. A URI carrying a password is refused: the password belongs in
// ~/.pgpass or PGPASSWORD, never in a window.
class BaseDialog : public QDialog
{
    Q_OBJECT
public:
    // `current`: the base open now, shown without a password.
    explicit BaseDialog(const BaseLocation &current, QWidget *parent = nullptr);

    // What is written in the field now.
    BaseLocation location() const;

    void accept() override;

private:
    void browse();

    QLineEdit &m_location;  // made in the constructor, owned by the window
};
