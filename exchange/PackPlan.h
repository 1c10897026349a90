#pragma once

#include "exchange/Pack.h"

#include <QVariant>

// What a pack becomes in the base, worked out before anything is written:
// each round a theme named "<pack> — <round>" (the pack's name alone when it
// has one round, the round's alone when the pack has no name), split into
// boards of boardRows categories ("<name> (2)", …); the pack's themes become
// categories, its questions questions. Everything that does not fit the base
// as it is, is noted with its place in the pack.

class Connection;

// The optional columns the base has.
struct PackColumns
{
    // As `connection`'s base declares them now.
    static PackColumns of(Connection &connection);

    bool pictureFirst = false; // Questions.q_img_first
    bool kind = false;         // Questions.q_kind
    bool media = false;        // Questions.q_media
    bool themeKind = false;    // Themes.th_kind
};

struct PlannedQuestion
{
    QVariant text;   // the text items, a line each; NULL for none
    QVariant cost;   // NULL when the pack gave no number
    QVariant answer; // the right answers joined with " / "; NULL for none
    int kind = packKind::ordinary;
    PackFile picture;
    bool pictureFirst = false;
    PackFile media;
};

struct PlannedCategory
{
    QString name;
    QList<PlannedQuestion> questions;
};

struct PlannedTheme
{
    QString name;
    bool final = false;
    QList<PlannedCategory> categories;
};

class PackPlan
{
public:
    // A board's rows and the questions of a row it shows: the game's.
    static constexpr int boardRows = 7;
    static constexpr int boardColumns = 6;
    // The size the base declares for q_answer.
    static constexpr int answerLength = 255;

    PackPlan(const Pack &pack, const PackColumns &columns);

    QList<PlannedTheme> themes;
    QStringList notes; // the pack's own first, then the plan's
    int questions = 0;
    int pictures = 0;
    int sounds = 0;
    int videos = 0;

private:
    // `name` cut to `size` characters, noted as `what` says ("%1" the name, "%2" the size).
    QString cut(const QString &name, int size, const QString &where, const QString &what);

    PackColumns m_columns;
};
