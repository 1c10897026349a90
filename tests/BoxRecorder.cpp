/*
 * Records modal boxes through a handler installed for the object's lifetime; nested recorders must
 * end in reverse order.
 */
#include "BoxRecorder.h"

#include <QStringList>

BoxRecorder::BoxRecorder()
{
    m_previous = boxes::setHandler([this](const boxes::Box &box) {
        m_boxes.append(box);
        if (m_action)
            m_action(box);
        // Read after the action has run, so an answer it queues can serve this very box.
        return m_answers.isEmpty() ? boxes::Answer::Ok : m_answers.takeFirst();
    });
}

BoxRecorder::~BoxRecorder()
{
    boxes::setHandler(std::move(m_previous));
}

QStringList BoxRecorder::texts() const
{
    QStringList texts;
    for (const boxes::Box &box : m_boxes)
        texts.append(box.text);
    return texts;
}
