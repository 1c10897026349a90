/*
 * Moves one question through open, revealed and closed, emitting after the fields are set.
 */
#include "game/OpenQuestion.h"

void OpenQuestion::open(qint64 questionId, const QString &title, const QString &text, const QString &answer)
{
    m_open = true;
    m_revealed = false;
    m_questionId = questionId;
    m_title = title;
    m_text = text;
    m_answer = answer;
    emit opened();
}

void OpenQuestion::reveal()
{
    if (!m_open || m_revealed)
        return;
    m_revealed = true;
    emit revealed();
}

void OpenQuestion::close()
{
    if (!m_open)
        return;
    m_open = false;
    m_revealed = false;
    // Cleared before closed() is emitted, so its slots can no longer read the answer.
    m_answer.clear();
    emit closed();
}
