/*
 * Turns the argument list into one CommandLine value and makes the texts that answer it. parse()
 * goes through the list once; valueOf() may move the shared index onto a value, and the first
 * argument that does not fit ends the pass through refused(). Checks between options that may come
 * in either order wait until the loop is over. The caller then acts on the action field and prints
 * with printText(). When that fails, outputFailure() must follow at once, because the two share
 * nothing but errno.
 */
#include "app/CommandLine.h"

#ifndef TARVELLA_VERSION
#define TARVELLA_VERSION "0"
#endif
#ifndef TARVELLA_HOMEPAGE
#define TARVELLA_HOMEPAGE ""
#endif

#include <cerrno>
#include <cstring>

namespace {
// Starts from a fresh CommandLine, so nothing parsed before the mistake reaches the caller: just
// the action and the error are set.
CommandLine refused(const QString &error)
{
    CommandLine line;
    line.action = CommandLine::Action::Refused;
    line.error = error;
    return line;
}
}

namespace {
// The value of an option given as "--name VALUE" or "--name=VALUE"; empty when
// there is none.
std::optional<QString> valueOf(const QStringList &arguments, qsizetype &i, const QString &option)
{
    const QString &argument = arguments.at(i);
    // "--base=x" gives "x": the 6 characters of the option and the "=" are skipped. What follows
    // is returned even when empty, which is why the --show-error branch tests for that itself.
    if (argument.startsWith(option + u'='))
        return argument.mid(option.size() + 1);
    // The separate form needs a next argument that is not empty. It is taken as it stands, even
    // when it begins with a dash.
    if (argument != option || i + 1 >= arguments.size() || arguments.at(i + 1).isEmpty())
        return std::nullopt;
    // Moves the caller's index onto the value, so that the loop in parse() steps past it and does
    // not read it as an argument of its own.
    return arguments.at(++i);
}

// The "=" is part of the test, so a longer word such as "--themes" does not pass for "--theme".
bool names(const QString &argument, const QString &option)
{
    return argument == option || argument.startsWith(option + u'=');
}
}

CommandLine CommandLine::parse(const QStringList &arguments)
{
    // Every argument is looked at: one that is not understood refuses the whole
    // line, wherever it stands. Of --help and --version the first one given counts
    // and wins over --import and --export.
    const QString importOption = QStringLiteral("--import");
    const QString exportOption = QStringLiteral("--export");
    const QString themeOption = QStringLiteral("--theme");
    const QString baseOption = QStringLiteral("--base");
    const QString copyOption = QStringLiteral("--copy-base");
    const QString showErrorOption = QStringLiteral("--show-error");
    CommandLine line;
    // Looked for in the first place alone; anywhere else it falls through to the unknown option
    // branch below and is refused.
    if (!arguments.isEmpty() && names(arguments.first(), showErrorOption)) {
        qsizetype i = 0;
        const std::optional<QString> text = valueOf(arguments, i, showErrorOption);
        if (!text || text->isEmpty())
            return refused(QStringLiteral("после --show-error нужно указать текст"));
        // valueOf() leaves i at 0 for "--show-error=TEXT" and at 1 for "--show-error TEXT", so i +
        // 1 is the number of arguments used, 1 or 2. A larger list holds something more.
        if (i + 1 != arguments.size())
            return refused(QStringLiteral("--show-error не сочетается с другими аргументами"));
        if (text->size() > maxMessage)
            return refused(QStringLiteral("текст после --show-error длиннее %1 знаков").arg(maxMessage));
        line.action = Action::ShowError;
        line.message = *text;
        return line;
    }
    // Kept apart from line.action, so that after --help the other options are still checked
    // against each other. The two are joined at the end.
    Action asked = Action::Play;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
        if (argument == QLatin1String("--help") || argument == QLatin1String("--version")) {
            // The action stays Play until the first of the two is met, so a later one changes
            // nothing.
            if (line.action == Action::Play)
                line.action = argument == QLatin1String("--help") ? Action::Help : Action::Version;
        } else if (names(argument, importOption) || names(argument, exportOption)) {
            const bool importing = names(argument, importOption);
            const QString &option = importing ? importOption : exportOption;
            if (asked == Action::CopyBase)
                return refused(QStringLiteral("--copy-base не сочетается с --import и --export"));
            // The same option given twice ends here too, since the first one has already changed
            // asked.
            if (asked != Action::Play)
                return refused(QStringLiteral("укажите что-то одно: --import или --export"));
            const std::optional<QString> file = valueOf(arguments, i, option);
            if (!file)
                return refused(QStringLiteral("после %1 нужно указать имя файла").arg(option));
            asked = importing ? Action::Import : Action::Export;
            line.file = *file;
        } else if (names(argument, baseOption)) {
            // A repeated --base is no error: the last one stays.
            const std::optional<QString> base = valueOf(arguments, i, baseOption);
            if (!base)
                return refused(QStringLiteral("после --base нужно указать файл базы или адрес сервера"));
            line.base = BaseLocation(*base);
        } else if (argument == copyOption) {
            // Just the separate form is known here, as there are two values: "--copy-base=X" is
            // refused as unknown.
            if (asked != Action::Play)
                return refused(QStringLiteral("--copy-base не сочетается с --import и --export"));
            // Both values must be there. With three arguments and i = 0, i + 2 is 2 and passes;
            // with two arguments it equals the size and is refused.
            if (i + 2 >= arguments.size() || arguments.at(i + 1).isEmpty() || arguments.at(i + 2).isEmpty())
                return refused(QStringLiteral("после --copy-base нужно указать, откуда и куда копировать базу"));
            asked = Action::CopyBase;
            // Two statements, so that the source is surely read before the target; i ends on the
            // second value.
            line.source = BaseLocation(arguments.at(++i));
            line.target = BaseLocation(arguments.at(++i));
        } else if (names(argument, themeOption)) {
            const std::optional<QString> text = valueOf(arguments, i, themeOption);
            if (!text)
                return refused(QStringLiteral("после --theme нужно указать номер темы"));
            bool ok = false;
            // The whole text must be a decimal number: "12" passes, "12a" does not. The 0 stored
            // on failure goes no further, because refused() returns a new object. Whether such a
            // theme exists is not asked here.
            line.theme = text->toLongLong(&ok);
            if (!ok)
                return refused(QStringLiteral("номер темы «%1» — не целое число").arg(*text));
        } else if (argument.startsWith(u'-')) {
            return refused(QStringLiteral("неизвестный параметр «%1»").arg(argument));
        } else {
            return refused(QStringLiteral("лишний аргумент «%1»").arg(argument));
        }
    }
    // Checked after the loop, so that the order of the options on the line does not matter.
    if (line.base && asked == Action::CopyBase)
        return refused(QStringLiteral("--copy-base сам называет обе базы: --base к нему не нужен"));
    // asked is compared, not line.action, so --theme beside --help is refused as well unless
    // --export is there.
    if (line.theme && asked != Action::Export)
        return refused(QStringLiteral("--theme относится только к --export"));
    // Help or Version, once set, stays; otherwise the command asked for takes effect, or Play when
    // there was none.
    if (line.action == Action::Play)
        line.action = asked;
    return line;
}

QString CommandLine::helpText(const QString &program)
{
    return QStringLiteral(
               "Использование: %1 [ПАРАМЕТР]\n"
               "Тарвелла: игра-викторина для ведущего и зала.\n"
               "\n"
               "Без параметров открывает окно игры. База вопросов — файл base.mdb\n"
               "в текущей папке, если не выбрана другая (--base или «Файл» → «Открыть\n"
               "базу…»); если её нет, игра скажет об этом и продолжит работу.\n"
               "\n"
               "  --help                 показать эту справку и выйти\n"
               "  --version              показать версию и выйти\n"
               "  --import ФАЙЛ.csv      добавить вопросы из файла CSV в base.mdb, без окна\n"
               "  --import ФАЙЛ.siq      добавить вопросы из пакета вопросов, напечатав отчёт\n"
               "  --export ФАЙЛ.csv      выгрузить все темы из base.mdb в файл CSV, без окна\n"
               "  --export ФАЙЛ.siq      выгрузить все темы в пакет вопросов\n"
               "  --export ФАЙЛ.csv --theme НОМЕР\n"
               "                         выгрузить одну тему\n"
               "  --base БАЗА            играть с этой базой и запомнить её: файл или адрес\n"
               "                         сервера PostgreSQL (postgresql://user@host:port/db);\n"
               "                         пароль — из ~/.pgpass или PGPASSWORD\n"
               "  --copy-base ОТКУДА КУДА\n"
               "                         скопировать всю базу (файл или сервер) в пустую\n"
               "                         базу, без окна\n"
               "\n"
               "Команда tarvella-start запускает игру в её собственной папке\n"
               "($XDG_DATA_HOME/tarvella, обычно ~/.local/share/tarvella) и при первом\n"
               "запуске кладёт туда образец базы. Образец базы в любой папке делает\n"
               "команда tarvella-make-base.\n"
               "\n"
               "Код завершения: 0 после выхода из игры или выполненной команды; 1, если нет\n"
               "дисплея или импорт, выгрузка либо копирование базы не удались; 2 при\n"
               "неверных аргументах.\n")
        .arg(program);
}

QString CommandLine::versionText(const QString &program)
{
    // One arg() call with three texts replaces the places in a single pass, so a percent sign
    // inside one of them is not taken for another place.
    return QStringLiteral("%1 (Тарвелла) %2\n"
                          "Лицензия GPLv3+: GNU GPL версии 3 или более поздней <https://gnu.org/licenses/gpl.html>.\n"
                          "Это свободная программа: её можно изменять и распространять.\n"
                          "Никаких гарантий в той мере, в какой это допускает закон.\n"
                          "\n"
                          "Домашняя страница: <%3>\n")
        .arg(program, QStringLiteral(TARVELLA_VERSION), QStringLiteral(TARVELLA_HOMEPAGE));
}

QString CommandLine::refusal(const QString &program) const
{
    // The error may repeat what the user typed, even "%1". Both texts go in with one arg() call,
    // so such a piece is printed as it is.
    return QStringLiteral("%1: %2; справка: %1 --help\n").arg(program, error);
}

bool printText(FILE *stream, const QString &text)
{
    const QByteArray bytes = text.toLocal8Bit();
    // Counts bytes, not characters: in UTF-8 a Cyrillic letter takes two.
    const bool written = std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream) == size_t(bytes.size());
    // The flush stands first so that it runs even after a short write. A short text may sit in the
    // buffer until then, and a full disk shows itself only here.
    return std::fflush(stream) == 0 && written && !std::ferror(stream);
}

QString outputFailure(const QString &program)
{
    // Read before anything else, since the Qt calls below may change errno.
    const int error = errno;
    const QString reason = error == ENOSPC ? QStringLiteral("на устройстве нет места")
                         : error == EPIPE  ? QStringLiteral("читающая программа уже закрыла канал")
                                           : QString::fromLocal8Bit(std::strerror(error));
    return QStringLiteral("%1: не удалось вывести текст: %2\n").arg(program, reason);
}
