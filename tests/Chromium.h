#pragma once

#include <QDeadlineTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QWebSocket>

#include <csignal>
#include <unistd.h>

// Debian's chromium, headless, as a phone the tests drive through its DevTools
// protocol: one page, a fresh profile in a temporary folder, the whole browser
// (every process it started) killed when this goes, also when a test fails.
class Chromium
{
public:
    static QString program() { return QStandardPaths::findExecutable(QStringLiteral("chromium")); }

    Chromium() = default;
    Chromium(const Chromium &) = delete;
    Chromium &operator=(const Chromium &) = delete;
    ~Chromium()
    {
        m_socket.abort();
        if (m_process.state() != QProcess::NotRunning) {
            // Its own process group: the renderers go with it.
            ::kill(-pid_t(m_process.processId()), SIGKILL);
            m_process.waitForFinished(10'000);
        }
    }

    // Starts the browser with a phone's screen and attaches to its page; why not, or empty.
    QString start()
    {
        if (!m_profile.isValid())
            return QStringLiteral("no temporary folder");
        m_process.setChildProcessModifier([] { ::setpgid(0, 0); });
        m_process.setProcessChannelMode(QProcess::SeparateChannels);
        m_process.setReadChannel(QProcess::StandardError);
        // --no-sandbox: the tests may run as root, where chromium's sandbox refuses to start.
        m_process.start(program(), {QStringLiteral("--headless"), QStringLiteral("--no-sandbox"),
                                    QStringLiteral("--disable-gpu"), QStringLiteral("--no-first-run"),
                                    QStringLiteral("--remote-debugging-port=0"),
                                    QStringLiteral("--user-data-dir=") + m_profile.path(),
                                    QStringLiteral("about:blank")});
        if (!m_process.waitForStarted(10'000))
            return QStringLiteral("chromium did not start");
        static const QRegularExpression listening(QStringLiteral("DevTools listening on (ws://\\S+)"));
        QByteArray said;
        QDeadlineTimer deadline(30'000);
        QRegularExpressionMatch match;
        while (!(match = listening.match(QString::fromUtf8(said))).hasMatch()) {
            if (deadline.hasExpired() || m_process.state() == QProcess::NotRunning)
                return QStringLiteral("chromium said no DevTools address: ") + QString::fromUtf8(said.right(2000));
            m_process.waitForReadyRead(int(std::max<qint64>(deadline.remainingTime(), 1)));
            said += m_process.readAllStandardError();
        }
        // Read on, so that its complaints never fill the pipe and stop it.
        QObject::connect(&m_process, &QProcess::readyReadStandardError, [this] { m_process.readAllStandardError(); });
        QObject::connect(&m_socket, &QWebSocket::textMessageReceived, [this](const QString &text) {
            m_received.append(QJsonDocument::fromJson(text.toUtf8()).object());
        });
        QSignalSpy connected(&m_socket, &QWebSocket::connected);
        m_socket.open(QUrl(match.captured(1)));
        if (!connected.wait(10'000))
            return QStringLiteral("no connection to DevTools");
        const QString target = browserCall(QStringLiteral("Target.createTarget"),
                                           {{"url", "about:blank"}}).value("targetId").toString();
        m_session = browserCall(QStringLiteral("Target.attachToTarget"), {{"targetId", target}, {"flatten", true}})
                        .value("sessionId")
                        .toString();
        if (m_session.isEmpty())
            return QStringLiteral("no page to attach to");
        call(QStringLiteral("Emulation.setDeviceMetricsOverride"),
             {{"width", 390}, {"height", 844}, {"deviceScaleFactor", 2}, {"mobile", true}});
        call(QStringLiteral("Emulation.setTouchEmulationEnabled"), {{"enabled", true}, {"maxTouchPoints", 1}});
        return {};
    }

    // A DevTools command on the page; its result, or empty after an error or 10 s.
    QJsonObject call(const QString &method, const QJsonObject &params = {}) { return send(method, params, m_session); }

    // The value of a script on the page (a promise awaited).
    QJsonValue evaluate(const QString &expression)
    {
        const QJsonObject result = call(QStringLiteral("Runtime.evaluate"),
                                        {{"expression", expression}, {"returnByValue", true}, {"awaitPromise", true}});
        return result.value("result").toObject().value("value");
    }

    // Waits, in the page, until `condition` (a script) holds; false if it did not within `ms`.
    bool waitFor(const QString &condition, int ms = 5000)
    {
        return evaluate(QStringLiteral("new Promise(function (done) {"
                                       "  var until = Date.now() + %2;"
                                       "  (function check() {"
                                       "    var holds = false; try { holds = !!(%1); } catch (e) {}"
                                       "    if (holds || Date.now() > until) done(holds); else setTimeout(check, 20);"
                                       "  })();"
                                       "})")
                                .arg(condition)
                                .arg(ms))
            .toBool();
    }
    // The text of the element with `id`, as shown.
    QString text(const QString &id)
    {
        return evaluate(QStringLiteral("document.getElementById('%1').innerText").arg(id)).toString();
    }
    bool textIs(const QString &id, const QString &expected, int ms = 5000)
    {
        return waitFor(QStringLiteral("document.getElementById('%1').innerText === %2").arg(id, quoted(expected)), ms);
    }
    bool isShown(const QString &id)
    {
        return evaluate(QStringLiteral("(function (e) { return !!e && e.offsetParent !== null; })"
                                       "(document.getElementById('%1'))")
                            .arg(id))
            .toBool();
    }

    // Loads `url` and waits until its page has run its script.
    bool navigate(const QString &url)
    {
        call(QStringLiteral("Page.navigate"), {{"url", url}});
        return waitFor(QStringLiteral("location.href === %1 && document.readyState === 'complete'").arg(quoted(url)),
                       10'000);
    }
    bool reload()
    {
        evaluate(QStringLiteral("window.beforeReload = true"));
        call(QStringLiteral("Page.reload"));
        return waitFor(QStringLiteral("!window.beforeReload && document.readyState === 'complete'"), 10'000);
    }

    // A finger on the first element `selector` finds, at its middle, as the phone's screen reports it.
    bool tap(const QString &selector)
    {
        const QJsonObject box = evaluate(QStringLiteral("(function (e) { if (!e || e.offsetParent === null) return null;"
                                                        "  var r = e.getBoundingClientRect();"
                                                        "  return {x: r.left + r.width / 2, y: r.top + r.height / 2}; })"
                                                        "(document.querySelector(%1))")
                                             .arg(quoted(selector)))
                                    .toObject();
        if (box.isEmpty())
            return false;
        const QJsonArray at{QJsonObject{{"x", box.value("x")}, {"y", box.value("y")}}};
        return !call(QStringLiteral("Input.dispatchTouchEvent"), {{"type", "touchStart"}, {"touchPoints", at}})
                    .contains("error")
               && !call(QStringLiteral("Input.dispatchTouchEvent"), {{"type", "touchEnd"}, {"touchPoints", QJsonArray()}})
                       .contains("error");
    }
    // Types `text` into the field with `id`, as a keyboard would.
    bool type(const QString &id, const QString &text)
    {
        evaluate(QStringLiteral("document.getElementById('%1').focus()").arg(id));
        call(QStringLiteral("Input.insertText"), {{"text", text}});
        return evaluate(QStringLiteral("document.getElementById('%1').value").arg(id)).toString().endsWith(text);
    }

    static QString quoted(const QString &text)
    {
        return QString::fromUtf8(QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact)).mid(1).chopped(1);
    }

private:
    QJsonObject browserCall(const QString &method, const QJsonObject &params) { return send(method, params, {}); }

    QJsonObject send(const QString &method, const QJsonObject &params, const QString &session)
    {
        const int id = ++m_lastId;
        QJsonObject message{{"id", id}, {"method", method}, {"params", params}};
        if (!session.isEmpty())
            message.insert(QStringLiteral("sessionId"), session);
        m_socket.sendTextMessage(QString::fromUtf8(QJsonDocument(message).toJson(QJsonDocument::Compact)));
        QDeadlineTimer deadline(10'000);
        for (;;) {
            for (qsizetype i = 0; i < m_received.size(); ++i) {
                if (m_received[i].value("id").toInt() == id) {
                    const QJsonObject answer = m_received.takeAt(i);
                    return answer.contains("error") ? QJsonObject{{"error", answer.value("error")}}
                                                    : answer.value("result").toObject();
                }
            }
            // Events (messages without an id) are of no interest here.
            m_received.erase(std::remove_if(m_received.begin(), m_received.end(),
                                            [](const QJsonObject &m) { return !m.contains("id"); }),
                             m_received.end());
            QSignalSpy message(&m_socket, &QWebSocket::textMessageReceived);
            if (deadline.hasExpired() || !message.wait(int(std::max<qint64>(deadline.remainingTime(), 1))))
                return {{"error", "no answer"}};
        }
    }

    QTemporaryDir m_profile;
    QProcess m_process;
    QWebSocket m_socket;
    QList<QJsonObject> m_received;
    QString m_session;
    int m_lastId = 0;
};
