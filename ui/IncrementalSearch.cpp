/*
 * Joins letters typed in quick succession into one prefix and looks through the names for it.
 */
#include "ui/IncrementalSearch.h"

QString IncrementalSearch::type(const QString &text, qint64 nowMs)
{
    if (nowMs - m_lastMs > forgetAfterMs)
        m_text.clear();
    m_lastMs = nowMs;
    // Text that would pass the limit is dropped whole, though it still renews the pause.
    if (m_text.size() + text.size() <= maxLength)
        m_text += text;
    return m_text;
}

int IncrementalSearch::find(const QStringList &names) const
{
    if (m_text.isEmpty())
        return -1;
    for (int i = 0; i < names.size(); ++i) {
        if (names[i].startsWith(m_text, Qt::CaseInsensitive))
            return i;
    }
    return -1;
}
