/*
 * Holds the text that names a base and derives from it the forms that other code needs. The
 * constructor settles once whether the text is a server URI or a file path, and the methods branch
 * on that. Just the text itself is stored; the forms for showing and keeping are worked out at
 * each call.
 */
#include "base/BaseLocation.h"
#include "base/engine/PgSession.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace {
const QString defaultFile = QStringLiteral("base.mdb");
}

BaseLocation::BaseLocation() : BaseLocation(defaultFile) {}

BaseLocation::BaseLocation(const QString &text)
    : m_kind(text.startsWith(QLatin1String("postgresql://")) || text.startsWith(QLatin1String("postgres://"))
                 ? Kind::Server
                 : Kind::File),
      m_text(text)
{
}

bool BaseLocation::isDefault() const
{
    return m_text == defaultFile;
}

QString BaseLocation::typed() const
{
    if (!isServer())
        return m_text;
    const QString &uri = m_text;
    const qsizetype start = uri.indexOf(QLatin1String("://")) + 3;
    qsizetype end = uri.size();
    for (qsizetype i = start; i < uri.size(); ++i) {
        if (uri[i] == u'/' || uri[i] == u'?') {
            end = i;
            break;
        }
    }
    QString result = uri;
    const qsizetype at = uri.lastIndexOf(u'@', end - 1);
    if (at >= start) {
        const qsizetype colon = uri.indexOf(u':', start);
        // A colon after the "@" belongs to the port and stays.
        if (colon >= 0 && colon < at)
            result = uri.left(colon) + uri.mid(at);
    }
    // A "password=..." parameter, wherever it stands among the others.
    static const QRegularExpression parameter(QStringLiteral("([?&])password=[^&]*(&|$)"));
    // Searched anew after each removal, because a match takes the "&" that the next parameter
    // needs as its start.
    while (true) {
        const QRegularExpressionMatch m = parameter.match(result);
        if (!m.hasMatch())
            break;
        // With more parameters behind it the leading sign stays: "?password=x&a=1" becomes "?a=1".
        // At the end it goes too: "?a=1&password=x" becomes "?a=1".
        const QString keep = m.captured(2).isEmpty() ? QString() : m.captured(1);
        result.replace(m.capturedStart(), m.capturedLength(), keep);
    }
    // "?password=x&" leaves a lone "?" behind.
    if (result.endsWith(u'?') || result.endsWith(u'&'))
        result.chop(1);
    return result;
}

QString BaseLocation::kept() const
{
    return isServer() ? typed() : QFileInfo(m_text).absoluteFilePath();
}

QString BaseLocation::shown() const
{
    if (!isServer())
        return QDir::toNativeSeparators(QFileInfo(m_text).absoluteFilePath());
    const PgSession::Address a = PgSession::addressOf(m_text);
    if (a.host.isEmpty())
        return typed();  // libpq cannot read it
    const QString server = QStringLiteral("на сервере %1:%2").arg(a.host, a.port);
    return a.database.isEmpty() ? QStringLiteral("база ") + server : a.database + u' ' + server;
}

QStringList BaseLocation::passwords() const
{
    if (!isServer())
        return {};
    const QString &uri = m_text;
    QStringList secrets;
    const qsizetype start = uri.indexOf(QLatin1String("://")) + 3;
    const qsizetype at = uri.indexOf(u'@', start);
    const qsizetype colon = uri.indexOf(u':', start);
    const qsizetype slash = uri.indexOf(u'/', start);
    if (at > 0 && (slash < 0 || at < slash) && colon >= 0 && colon < at)
        secrets << uri.mid(colon + 1, at - colon - 1);
    static const QRegularExpression parameter(QStringLiteral("[?&]password=([^&]*)"));
    for (auto it = parameter.globalMatch(uri); it.hasNext();)
        secrets << it.next().captured(1);
    // An empty password is dropped, as there is nothing to look for in a text.
    secrets.removeAll(QString());
    return secrets;
}
