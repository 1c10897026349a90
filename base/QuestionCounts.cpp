/*
 * Puts counts into Russian words: countOf() picks one of three noun forms by the last two digits,
 * and text() joins three such phrases with commas.
 */
#include "base/QuestionCounts.h"

QString countOf(qint64 n, const QString &one, const QString &few, const QString &many)
{
    // 112 leaves 12 and takes `many`; 21 leaves units of 1 and takes `one`.
    const qint64 tens = (n < 0 ? -n : n) % 100;
    const qint64 units = tens % 10;
    const QString &form = (tens >= 11 && tens <= 14) ? many
                        : units == 1                 ? one
                        : (units >= 2 && units <= 4) ? few
                                                     : many;
    return QString::number(n) + u' ' + form;
}

QString QuestionCounts::text() const
{
    return countOf(themes, QStringLiteral("тема"), QStringLiteral("темы"), QStringLiteral("тем")) + QStringLiteral(", ")
         + countOf(categories, QStringLiteral("категория"), QStringLiteral("категории"), QStringLiteral("категорий"))
         + QStringLiteral(", ") + countOf(questions, QStringLiteral("вопрос"), QStringLiteral("вопроса"), QStringLiteral("вопросов"));
}
