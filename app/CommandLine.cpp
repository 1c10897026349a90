#include "app/CommandLine.h"

#ifndef TARVELLA_VERSION
#define TARVELLA_VERSION "0"
#endif

namespace {
CommandLine refused(const QString &error)
{
    CommandLine line;
    line.action = CommandLine::Action::Refused;
    line.error = error;
    return line;
}
}

CommandLine CommandLine::parse(const QStringList &arguments)
{
    // Every argument is looked at: one that is not understood refuses the whole
    // line, wherever it stands. Of --help and --version the first one given counts.
    CommandLine line;
    for (const QString &argument : arguments) {
        Action asked = Action::Play;
        if (argument == QLatin1String("--help"))
            asked = Action::Help;
        else if (argument == QLatin1String("--version"))
            asked = Action::Version;
        else if (argument.startsWith(u'-'))
            return refused(QStringLiteral("неизвестный параметр «%1»").arg(argument));
        else
            return refused(QStringLiteral("лишний аргумент «%1»").arg(argument));
        if (line.action == Action::Play)
            line.action = asked;
    }
    return line;
}

QString CommandLine::helpText(const QString &program)
{
    return QStringLiteral(
               "Использование: %1 [ПАРАМЕТР]\n"
               "Тарвелла: игра-викторина для ведущего и зала.\n"
               "\n"
               "Без параметров открывает окно игры. База вопросов — файл base.mdb\n"
               "в текущей папке; если его нет, игра скажет об этом и продолжит работу.\n"
               "\n"
               "  --help     показать эту справку и выйти\n"
               "  --version  показать версию и выйти\n"
               "\n"
               "Команда tarvella-start запускает игру в её собственной папке\n"
               "($XDG_DATA_HOME/tarvella, обычно ~/.local/share/tarvella) и при первом\n"
               "запуске кладёт туда образец базы. Образец базы в любой папке делает\n"
               "команда tarvella-make-base.\n"
               "\n"
               "Код завершения: 0 после выхода из игры; 1, если нет дисплея или в Qt нет\n"
               "драйвера SQLite; 2 при неверных аргументах.\n")
        .arg(program);
}

QString CommandLine::versionText(const QString &program)
{
    return QStringLiteral("%1 (Тарвелла) %2\n").arg(program, QStringLiteral(TARVELLA_VERSION));
}

QString CommandLine::refusal(const QString &program) const
{
    return QStringLiteral("%1: %2; справка: %1 --help\n").arg(program, error);
}
