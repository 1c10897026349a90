#pragma once

#include "ui/Boxes.h"

#include <QList>

#include <functional>

// Answers every modal box while it lives and remembers what each one said.
// Answers are taken from the queue in order; when it is empty, OK.
class BoxRecorder
{
public:
    BoxRecorder();
    ~BoxRecorder();

    BoxRecorder(const BoxRecorder &) = delete;
    BoxRecorder &operator=(const BoxRecorder &) = delete;

    void answerNext(boxes::Answer answer) { m_answers.append(answer); }
    // Runs while a box is up (inside its nested loop), before it is answered.
    void onBox(std::function<void(const boxes::Box &)> action) { m_action = std::move(action); }

    const QList<boxes::Box> &boxes() const { return m_boxes; }
    QStringList texts() const;
    int count() const { return int(m_boxes.size()); }
    void clear() { m_boxes.clear(); }

private:
    QList<boxes::Box> m_boxes;
    QList<boxes::Answer> m_answers;
    std::function<void(const boxes::Box &)> m_action;
    boxes::Handler m_previous;
};
