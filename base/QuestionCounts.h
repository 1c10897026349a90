#pragma once

#include <QString>

// "1 тема", "2 темы", "5 тем", "21 тема", "112 тем": the number and the form of
// the noun that Russian grammar asks for after it.
QString countOf(qint64 n, const QString &one, const QString &few, const QString &many);

// Themes, categories and questions that an import adds or an export writes.
struct QuestionCounts
{
    int themes = 0;
    int categories = 0;
    int questions = 0;

    // "2 темы, 12 категорий, 60 вопросов"
    QString text() const;
};
