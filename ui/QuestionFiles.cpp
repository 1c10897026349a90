/*
 * Moves questions between the database and files the user picks. Each command posts pending grid
 * edits before it touches the data, and packFormat::isPack decides from the chosen path whether
 * the pack class or the CSV class does the work; an empty path ends the command. An import runs in
 * two stages, check and then commit, with the user's consent between them. The exports go straight
 * from the path to writing and finish by saying what was written.
 */
#include "ui/QuestionFiles.h"
#include "ui/Boxes.h"
#include "ui/EditorWindow.h"
#include "ui/FileDialogs.h"

#include "base/DataError.h"
#include "base/QuestionExport.h"
#include "base/QuestionImport.h"
#include "exchange/PackExport.h"
#include "exchange/PackFormat.h"
#include "exchange/PackImport.h"

#include <QRegularExpression>

// Parented to the editor, which therefore deletes it; the connection is only referenced and must
// outlive this object.
QuestionFiles::QuestionFiles(Connection &connection, EditorWindow &editor)
    : QObject(&editor), m_connection(connection), m_editor(editor)
{
    setObjectName(QStringLiteral("QuestionFiles"));
}

void QuestionFiles::postPending()
{
    for (Table *table : {&m_editor.themeTable, &m_editor.categoryTable, &m_editor.questionTable}) {
        if (table->state() == Table::State::Editing || table->state() == Table::State::Inserting)
            table->post();
    }
}

void QuestionFiles::importQuestions()
{
    const QString path = fileDialogs::openCsv(QStringLiteral("Импорт вопросов"));
    if (path.isEmpty())
        return;
    // Posted only once a file is chosen, so cancelling the dialog leaves an edit in progress as it
    // was.
    postPending();
    QString added;
    if (packFormat::isPack(path)) {
        PackImport import(m_connection, path);
        import.check();
        if (!boxes::confirmImport(import.report()))
            return;
        added = import.addedText(import.commit());
    } else {
        QuestionImport import(m_connection, path);
        if (!boxes::ask(import.toAddText(import.check())))
            return;
        added = import.addedText(import.commit());
    }
    for (Table *table : {&m_editor.themeTable, &m_editor.categoryTable, &m_editor.questionTable}) {
        if (table->isOpen())
            table->refresh();
    }
    boxes::message(added);
}

void QuestionFiles::exportTheme()
{
    postPending();
    Table &themes = m_editor.themeTable;
    const QVariant id = themes.isOpen() && !themes.isEmpty() ? themes.value(themes.fieldIndex(QStringLiteral("th_id")))
                                                             : QVariant();
    // Null covers a closed table, an empty one and a row without an id.
    if (id.isNull())
        throw DataError(QStringLiteral("Нет темы для экспорта: выберите тему в списке тем"));
    // The theme's name as a file name, without what a file name cannot hold.
    QString name = themes.value(themes.fieldIndex(QStringLiteral("th_name"))).toString();
    // For example, "Кино/ТВ: хиты" becomes "Кино_ТВ_ хиты".
    name.replace(QRegularExpression(QStringLiteral("[/\\\\:*?\"<>|\\x00-\\x1f]")), QStringLiteral("_"));
    if (name.trimmed().isEmpty())
        name = QStringLiteral("Тема %1").arg(id.toLongLong());
    const QString path = fileDialogs::saveCsv(QStringLiteral("Экспорт темы"), name + QStringLiteral(".csv"));
    if (path.isEmpty())
        return;
    const QString written = packFormat::isPack(path) ? PackExport(m_connection).theme(id.toLongLong(), path).text()
                                                     : QuestionExport(m_connection).theme(id.toLongLong(), path).text();
    boxes::message(QStringLiteral("Выгружено: %1").arg(written));
}

void QuestionFiles::exportAllThemes()
{
    postPending();
    const QString path = fileDialogs::saveCsv(QStringLiteral("Экспорт всех тем"), QStringLiteral("Все темы.csv"));
    if (path.isEmpty())
        return;
    const QString written = packFormat::isPack(path) ? PackExport(m_connection).allThemes(path).text()
                                                     : QuestionExport(m_connection).allThemes(path).text();
    boxes::message(QStringLiteral("Выгружено: %1").arg(written));
}
