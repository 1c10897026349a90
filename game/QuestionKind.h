#pragma once

#include <QString>
#include <QtGlobal>

// What a question is played for. A base stores it as q_kind: 1, 2 and 3 as
// named here; anything else (0, NULL, text, another number) is ordinary.
enum class QuestionKind {
    Ordinary = 0,
    Stake = 1,   // "Со ставкой": one team plays for what it dares
    Cat = 2,     // "Кот в мешке": handed to one team, for its value
    NoRisk = 3,  // "Без риска": right doubles the value, wrong costs nothing
};

namespace questionKind {

QuestionKind fromStored(qint64 stored);
// Whether the question goes to one team, named before it shows.
bool goesToOneTeam(QuestionKind kind);
// What the room is told before such a question shows ("Кот в мешке!"); empty for the others.
QString announcement(QuestionKind kind);
// What an answer changes the team's score by: the cost (or the stake) added
// when right, taken away when wrong; twice the cost or nothing without risk.
qint64 answerValue(QuestionKind kind, qint64 cost, qint64 stake, bool right);

} // namespace questionKind
