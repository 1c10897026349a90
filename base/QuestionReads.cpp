#include "base/QuestionReads.h"
#include "base/Query.h"

#include <QString>

// The numbers are integers formatted here, so no text from outside ever
// becomes part of a statement.

void CategoriesOfTheme(Query &query, qint64 themeId)
{
    query.setSql(QStringLiteral("select * from categories where theme_id = ") + QString::number(themeId));
    query.open();
}

void EnabledQuestionsOfCategory(Query &query, qint64 categoryId)
{
    query.setSql(QStringLiteral("select * from questions where category_id = ")
                 + QString::number(categoryId) + QStringLiteral(" and q_en=1"));
    query.open();
}

void QuestionWithCategory(Query &query, qint64 questionId)
{
    query.setSql(QStringLiteral("select * from questions, categories where category_id=cat_id and q_id = ")
                 + QString::number(questionId));
    query.open();
}
