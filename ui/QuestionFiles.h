#pragma once

#include <QObject>

class Connection;
class EditorWindow;

// The editor's file commands: "Импорт вопросов…", "Экспорт темы…" and "Экспорт
// всех тем…", for CSV files and question packs (.siq) alike, told apart by the
// file's name. Each asks for a file through the file-dialog seam; the import
// shows what it will add (a pack's report) and asks before writing, and
// afterwards the editor's grids show the new rows. Errors raise DataError for
// the caller to show.
class QuestionFiles : public QObject
{
    Q_OBJECT
public:
    QuestionFiles(Connection &connection, EditorWindow &editor);

    void importQuestions();
    // The theme current in the themes grid.
    void exportTheme();
    void exportAllThemes();

private:
    // An unposted change is posted first, so the file and the grids agree.
    void postPending();

    Connection &m_connection;
    EditorWindow &m_editor;
};
