/*
 * Turns each message or question into a Box and passes it through show(), which gives it to the
 * installed handler or, without one, to a real QMessageBox. The small functions at the end only
 * choose kind, caption and text, and the asking ones reduce the Answer to a bool. The handler is
 * the one piece of shared state, and show() looks it up anew for each box.
 */
#include "ui/Boxes.h"

#include <QApplication>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>

namespace boxes {

namespace {
Handler &installed()
{
    // Made on first call, so it can be used whatever order other static objects are built in; it
    // starts empty, which means real boxes.
    static Handler handler;
    return handler;
}

Answer showReal(const Box &box)
{
    QMessageBox mb;
    mb.setWindowTitle(box.caption);
    mb.setText(box.text);
    // Qt's Russian translations would turn the standard buttons into "ОК" and
    // "Отмена": the texts are set here, so each kind keeps its own.
    switch (box.kind) {
    case Kind::Error:
    case Kind::ApplicationError:
        mb.setIcon(QMessageBox::Critical);
        mb.setStandardButtons(QMessageBox::Ok);
        mb.button(QMessageBox::Ok)->setText(QStringLiteral("OK"));
        break;
    case Kind::StartFailure:
        // The text comes from outside the program (the launcher): never markup.
        mb.setTextFormat(Qt::PlainText);
        mb.setIcon(QMessageBox::Critical);
        mb.setStandardButtons(QMessageBox::Ok);
        // This caption is in Cyrillic letters, while the error and message boxes use the Latin
        // "OK"; they look alike but do not compare equal.
        mb.button(QMessageBox::Ok)->setText(QStringLiteral("ОК"));
        break;
    case Kind::Message:
        mb.setIcon(QMessageBox::NoIcon);
        mb.setStandardButtons(QMessageBox::Ok);
        mb.button(QMessageBox::Ok)->setText(QStringLiteral("OK"));
        break;
    case Kind::Confirm:
    case Kind::Ask: {
        const bool own = box.kind == Kind::Ask;
        mb.setIcon(QMessageBox::Question);
        mb.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
        mb.setDefaultButton(QMessageBox::Ok);
        mb.setEscapeButton(QMessageBox::Cancel);
        mb.button(QMessageBox::Ok)->setText(own ? QStringLiteral("ОК") : QStringLiteral("OK"));
        mb.button(QMessageBox::Cancel)->setText(own ? QStringLiteral("Отмена") : QStringLiteral("Cancel"));
        break;
    }
    case Kind::YesNo:
        mb.setIcon(QMessageBox::Question);
        mb.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        mb.setDefaultButton(QMessageBox::Yes);
        mb.setEscapeButton(QMessageBox::No);
        mb.button(QMessageBox::Yes)->setText(QStringLiteral("Да"));
        mb.button(QMessageBox::No)->setText(QStringLiteral("Нет"));
        // Returns here because the shared return below tests for Ok and treats this kind as
        // one-button: "Нет" would come back as Answer::Ok.
        return mb.exec() == QMessageBox::Yes ? Answer::Ok : Answer::Cancel;
    case Kind::Import: {
        // The report names files and questions as the pack has them: never markup.
        mb.setTextFormat(Qt::PlainText);
        mb.setIcon(QMessageBox::Question);
        QPushButton *import = mb.addButton(QStringLiteral("Импортировать"), QMessageBox::AcceptRole);
        QPushButton *cancel = mb.addButton(QStringLiteral("Отмена"), QMessageBox::RejectRole);
        mb.setDefaultButton(import);
        mb.setEscapeButton(cancel);
        mb.exec();
        // For buttons added with their own text exec() returns no standard button value, so the
        // clicked button itself is compared. Esc counts as a click on cancel, the escape button.
        return mb.clickedButton() == import ? Answer::Ok : Answer::Cancel;
    }
    }
    // Esc and the close box of a one-button box press OK, as Enter does.
    const bool twoButtons = box.kind == Kind::Confirm || box.kind == Kind::Ask;
    return mb.exec() == QMessageBox::Ok ? Answer::Ok : (twoButtons ? Answer::Cancel : Answer::Ok);
}
}

Handler setHandler(Handler handler)
{
    // The old handler is moved out before the new one takes its place, so a caller can put it back
    // later by passing the returned value in again.
    Handler previous = std::move(installed());
    installed() = std::move(handler);
    return previous;
}

Answer show(const Box &box)
{
    if (installed())
        return installed()(box);
    return showReal(box);
}

// For "/opt/GAME.v2.exe" the file name is "GAME.v2.exe", the first stop is at 4, the cut leaves
// "GAME" and the result is "Game". A name without a stop is kept whole, and a single character is
// returned unchanged.
QString applicationTitle(const QString &programFile)
{
    QString name = QFileInfo(programFile).fileName();
    const qsizetype dot = name.indexOf(u'.');
    if (dot >= 0)
        name.truncate(dot);
    if (name.size() > 1)
        name = name.left(1) + name.mid(1).toLower();
    return name;
}

QString applicationTitle()
{
    // The path is known only once the application object exists, so titles must not be asked for
    // before that.
    return applicationTitle(QCoreApplication::applicationFilePath());
}

QString errorText(const QString &message)
{
    // "Ошибка" becomes "Ошибка."; text ending in ".", "!" or ")" stays as it is, since those
    // characters do not come after the full stop, while a final digit or "?" does and gets one.
    if (!message.isEmpty() && message.back().unicode() > u'.')
        return message + u'.';
    return message;
}

void error(const QString &message)
{
    show({Kind::Error, applicationTitle(), errorText(message)});
}

void message(const QString &text)
{
    show({Kind::Message, applicationTitle(), text});
}

bool confirmDelete()
{
    return show({Kind::Confirm, QStringLiteral("Confirm"), QStringLiteral("Delete record?")}) == Answer::Ok;
}

bool ask(const QString &text)
{
    return show({Kind::Ask, applicationTitle(), text}) == Answer::Ok;
}

void startFailure(const QString &text)
{
    show({Kind::StartFailure, QStringLiteral("Тарвелла"), text});
}

bool askYesNo(const QString &text)
{
    return show({Kind::YesNo, applicationTitle(), text}) == Answer::Ok;
}

bool confirmImport(const QString &report)
{
    return show({Kind::Import, applicationTitle(), report}) == Answer::Ok;
}

} // namespace boxes
