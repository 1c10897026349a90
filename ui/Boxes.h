#pragma once

#include <QString>

#include <functional>

// The one seam through which every modal box of the program goes. The program
// shows real message boxes; a test installs a handler that records each box and
// answers it.
namespace boxes {

enum class Kind {
    Error,            // the standard error box: stop icon, OK
    Message,          // a game message: no icon, OK, centred on the screen
    Confirm,          // "Confirm": question icon, OK (default) and Cancel
    ApplicationError, // start-up cannot go on: error icon, OK
    Ask,              // a question of the program's own: question icon, "ОК" (default) and "Отмена"
    StartFailure,     // the game cannot start, in the program's own words: stop icon, "ОК", plain text
    YesNo,            // a yes-or-no question: question icon, "Да" (default, answers Ok) and "Нет" (Cancel)
    Import,           // what an import brings in: question icon, "Импортировать" (default, Ok) and "Отмена"
};

enum class Answer { Ok, Cancel };

struct Box
{
    Kind kind;
    QString caption;
    QString text;
};

using Handler = std::function<Answer(const Box &)>;

// Installs `handler` (an empty one restores the real boxes); returns the previous one.
Handler setHandler(Handler handler);

Answer show(const Box &box);

// The application's title: the program file's name up to its first full stop,
// every character after the first in lower case.
QString applicationTitle();
QString applicationTitle(const QString &programFile);

// The standard error box's text: a full stop is added when the message is not
// empty and its last character comes after "." in the character table.
QString errorText(const QString &message);

void error(const QString &message);
void message(const QString &text);
bool confirmDelete();
// A yes-or-no question with the application's title; true for "ОК".
bool ask(const QString &text);
// Why the game cannot start and what to do, captioned "Тарвелла".
void startFailure(const QString &text);
// A question answered "Да" or "Нет" (Esc); true for "Да".
bool askYesNo(const QString &text);
// An import's report, answered "Импортировать" or "Отмена" (Esc); true for "Импортировать".
bool confirmImport(const QString &report);

} // namespace boxes
