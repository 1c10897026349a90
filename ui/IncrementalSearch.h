#pragma once

#include <QString>
#include <QStringList>

// The search text of a list that finds its entries by typing: letters typed
// within two seconds of each other add up, to at most 32 characters; a longer
// pause starts a new search. Times are given by the caller, in milliseconds.
class IncrementalSearch
{
public:
    static constexpr qint64 forgetAfterMs = 2000;
    static constexpr int maxLength = 32;

    // Adds typed text at time `nowMs`; returns the whole search text.
    QString type(const QString &text, qint64 nowMs);
    QString text() const { return m_text; }
    void clear() { m_text.clear(); }

    // The first name that begins with the search text, without regard to case; -1 if none.
    int find(const QStringList &names) const;

private:
    QString m_text;
    qint64 m_lastMs = 0;
};
