// Another program editing a question, for the tests of two programs on one
// base: base_writer LOCATION Q_ID TEXT [--wait]. Opens the editor's tables,
// shows the question's record (its text read, as the editor does), changes
// q_text to TEXT and posts. With --wait it says "editing" and waits for a line
// on standard input before posting. Prints "posted", or the error and exits 1.
#include "base/Connection.h"
#include "base/DataError.h"
#include "base/Table.h"
#include "ui/EditorFields.h"

#include <QCoreApplication>

#include <cstdio>
#include <iostream>
#include <string>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 4)
        return 2;
    const qint64 key = args[2].toLongLong();
    try {
        Connection connection{BaseLocation(args[1])};
        Table themes(connection, QStringLiteral("tbThemes"), QStringLiteral("Themes"));
        Table cat(connection, QStringLiteral("tbCat"), QStringLiteral("Categories"));
        Table quest(connection, QStringLiteral("tbQuest"), QStringLiteral("Questions"));
        cat.setFieldList(EditorFields::categories(&themes));
        quest.setFieldList(EditorFields::questions(&cat));
        themes.open();
        cat.open();
        quest.open();
        const int text = quest.fieldIndex(QStringLiteral("q_text"));
        for (int row = 0; row < quest.recordCount(); ++row) {
            if (quest.displayValue(row, 0).toLongLong() == key)
                quest.setRecNo(row);
        }
        quest.wholeValue(quest.recNo(), text);
        quest.edit();
        quest.setValue(text, args[3]);
        if (args.contains(QStringLiteral("--wait"))) {
            std::puts("editing");
            std::fflush(stdout);
            std::string line;
            std::getline(std::cin, line);
        }
        quest.post();
        std::puts("posted");
        return 0;
    } catch (const DataError &e) {
        std::puts(e.message().toUtf8().constData());
        return 1;
    }
}
