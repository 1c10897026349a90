#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// A question pack as read from its content.xml, both generations alike:
// rounds of themes of questions, with the files a question shows named by
// their members in the zip. What the base cannot hold is left out here and
// said in notes, each with where it is in the pack.

// A question's kinds as the base stores them in q_kind.
namespace packKind {
constexpr int ordinary = 0;
constexpr int stake = 1;   // "Со ставкой"
constexpr int cat = 2;     // "Кот в мешке"
constexpr int noRisk = 3;  // "Без риска"
}

enum class MediaType { None, Image, Audio, Video };

struct PackFile
{
    MediaType type = MediaType::None;
    int member = -1; // in the pack's zip; -1: none
    bool operator==(const PackFile &) const = default;
};

struct PackQuestion
{
    QString where;                // "раунд «…», тема «…», вопрос 2"
    std::optional<qint64> price;  // none: the pack's price was missing or no number
    int kind = packKind::ordinary;
    QStringList texts;            // the question's text items, in order
    QStringList answers;          // the right answers
    PackFile picture;             // the first image
    bool pictureFirst = false;    // the picture is in the question's part
    PackFile media;               // the first sound or video
};

struct PackTheme
{
    QString name;
    QList<PackQuestion> questions;
};

struct PackRound
{
    QString name;
    bool final = false;
    QList<PackTheme> themes;
};

struct Pack
{
    int version = 5; // 5, or 3 for the older generation
    QString name;
    QList<PackRound> rounds;
    QStringList notes; // "<where>: <what is not kept>"
};
