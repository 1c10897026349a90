/*
 * Turns a stored number into a question kind and gives each kind its rules: who plays it, what is
 * announced and how the score moves. Nothing here keeps state.
 */
#include "game/QuestionKind.h"

namespace questionKind {

QuestionKind fromStored(qint64 stored)
{
    switch (stored) {
    case 1:
        return QuestionKind::Stake;
    case 2:
        return QuestionKind::Cat;
    case 3:
        return QuestionKind::NoRisk;
    default:
        return QuestionKind::Ordinary;
    }
}

bool goesToOneTeam(QuestionKind kind)
{
    return kind == QuestionKind::Stake || kind == QuestionKind::Cat;
}

QString announcement(QuestionKind kind)
{
    switch (kind) {
    case QuestionKind::Stake:
        return QStringLiteral("Вопрос со ставкой!");
    case QuestionKind::Cat:
        return QStringLiteral("Кот в мешке!");
    default:
        return {};
    }
}

// For cost 300 and stake 500, a wrong Stake answer gives -500, a right NoRisk one 600, and a wrong
// Cat one -300 through the default.
qint64 answerValue(QuestionKind kind, qint64 cost, qint64 stake, bool right)
{
    switch (kind) {
    case QuestionKind::Stake:
        return right ? stake : -stake;
    case QuestionKind::NoRisk:
        return right ? 2 * cost : 0;
    default:
        return right ? cost : -cost;
    }
}

} // namespace questionKind
