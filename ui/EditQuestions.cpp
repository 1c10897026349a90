#include "ui/EditQuestions.h"

TForm2::TForm2(Connection &, QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Редактировать вопросы"));
}

TForm2::~TForm2() = default;

void TForm2::refreshData()
{
}
