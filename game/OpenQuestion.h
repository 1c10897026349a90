#pragma once

#include <QObject>
#include <QString>

// The question open on the board, apart from the windows that show it: what
// it says, its answer, and whether the room has been shown the answer. Every
// view of the question follows its signals; the answer reaches a room's view
// only once revealed() has been emitted.
class OpenQuestion : public QObject
{
    Q_OBJECT
public:
    explicit OpenQuestion(QObject *parent = nullptr) : QObject(parent) {}

    void open(qint64 questionId, const QString &title, const QString &text, const QString &answer);
    // The answer shown to the room; once per question.
    void reveal();
    void close();

    bool isOpen() const { return m_open; }
    bool isRevealed() const { return m_revealed; }
    qint64 questionId() const { return m_questionId; }
    const QString &title() const { return m_title; }
    const QString &text() const { return m_text; }
    const QString &answer() const { return m_answer; }

signals:
    void opened();
    void revealed();
    void closed();

private:
    bool m_open = false;
    bool m_revealed = false;
    qint64 m_questionId = 0;
    QString m_title;
    QString m_text;
    QString m_answer;
};
