#pragma once

// The tests of a server base: its rows, the editor's tables on it, and a
// cluster of a test's own.
#include "EditorTables.h"
#include "TestBase.h"
#include "TestServer.h"

#include "base/Connection.h"
#include "base/Table.h"
#include "ui/EditorFields.h"

#include <QProcess>
#include <QTemporaryDir>

namespace serverTests {

inline const QString rows = QStringLiteral(
    "INSERT INTO Themes (th_id, th_name) VALUES (1, 'История');\n"
    "INSERT INTO Categories (cat_id, cat_name, theme_id) VALUES (10, 'Реки', 1);\n"
    "INSERT INTO Questions (q_id, q_text, category_id, q_cost, q_answer) VALUES (100, 'Самая длинная река?', 10, 100, 'Нил');\n"
    "INSERT INTO Questions (q_id, q_text, category_id, q_cost, q_answer) VALUES (101, 'Самая высокая гора?', 10, 200, 'Эверест');\n");

inline const QString refusal = QStringLiteral("tbQuest: Record is changed or deleted by another user");

struct Tables : EditorTables
{
    using EditorTables::EditorTables;
    int field(const char *name) { return quest.fieldIndex(QString::fromLatin1(name)); }
};

// Only what a test gives: no password file or PGPASSWORD of the user running the tests.
inline void onlyGivenPasswords()
{
    qputenv("PGPASSFILE", "/nonexistent/pgpass");
    qunsetenv("PGPASSWORD");
}

// A cluster of the test's own, stopped and started by it; removed at the end.
struct OwnCluster
{
    QTemporaryDir dir;
    QString file = dir.filePath(QStringLiteral("uri"));
    QString uri;

    bool run(const QString &command)
    {
        QProcess tool;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("PG_CLUSTER_OWNER_PID"), QString::number(QCoreApplication::applicationPid()));
        tool.setProcessEnvironment(env);
        tool.start(TestServer::clusterTool(), {command, file});
        return tool.waitForFinished(60000) && tool.exitStatus() == QProcess::NormalExit && tool.exitCode() == 0;
    }
    OwnCluster()
    {
        if (run(QStringLiteral("start")))
            uri = QString::fromUtf8(fileContents(file)).trimmed();
    }
    ~OwnCluster() { run(QStringLiteral("stop")); }
    // "HOST:PORT, база postgres", as the messages name it.
    QString where() const
    {
        const QString folder = QString::fromUtf8(fileContents(file + QStringLiteral(".dir"))).trimmed();
        const QString port = QString::fromUtf8(fileContents(folder + QStringLiteral("/port"))).trimmed();
        return QStringLiteral("%1:%2, база postgres").arg(folder, port);
    }
};

} // namespace serverTests
