/*
 * Asks for the team names and the question timer in one modal dialog, and reads and writes both in
 * the settings file. choose() fills the controls and runs the dialog; "ОК" goes through
 * tryAccept(), which closes it only when teams::parse() reports no error and leaves the parsed
 * names in m_kept. The timer is not part of what choose() returns and is read with timerSeconds().
 * choose() stores nothing itself: that takes storeNames() and storeTimer().
 */
#include "ui/TeamsWindow.h"
#include "ui/SettingsFile.h"

#include "ui/board/Look.h"
#include "game/Teams.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <QStandardPaths>
#include <QVBoxLayout>

// The controls are created with the dialog as parent and held by reference, so the dialog deletes
// them and nothing else may.
TeamsWindow::TeamsWindow(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      m_names(*new QPlainTextEdit(this)),
      m_error(*new QLabel(this)),
      m_ok(*new QPushButton(QStringLiteral("ОК"), this)),
      m_cancel(*new QPushButton(QStringLiteral("Отмена"), this)),
      m_timer(*new QSpinBox(this))
{
    setObjectName(QStringLiteral("TeamsWindow"));
    setWindowTitle(QStringLiteral("Команды"));
    setFont(look::msSansSerif(13));
    auto *prompt = new QLabel(QStringLiteral("Названия команд, по одному в строке (не больше %1, "
                                             "до %2 знаков). Пустой список — игра без команд.")
                                  .arg(teams::MaxTeams).arg(teams::MaxNameLength), this);
    prompt->setWordWrap(true);
    prompt->lower();  // first of the children, as a screen reader reads them
    m_names.setObjectName(QStringLiteral("TeamNames"));
    m_names.setAccessibleName(QStringLiteral("Названия команд"));
    // Otherwise Tab would be typed into the names and the keyboard could not leave the editor.
    m_names.setTabChangesFocus(true);
    m_names.setLineWrapMode(QPlainTextEdit::NoWrap);
    m_names.setFont(look::msSansSerif(16));
    prompt->setBuddy(&m_names);
    m_error.setObjectName(QStringLiteral("TeamsError"));
    m_error.setWordWrap(true);
    // Keeps the message from being read as rich text if it contains markup characters.
    m_error.setTextFormat(Qt::PlainText);
    QPalette errorPalette = m_error.palette();
    errorPalette.setColor(QPalette::WindowText, look::maroon());
    m_error.setPalette(errorPalette);
    m_error.hide();
    m_ok.setObjectName(QStringLiteral("TeamsOk"));
    // With no default or auto-default button, Enter in the timer's box does not close the dialog.
    m_ok.setDefault(false);
    m_ok.setAutoDefault(false);
    m_cancel.setObjectName(QStringLiteral("TeamsCancel"));
    m_cancel.setAutoDefault(false);

    auto *buttons = new QHBoxLayout;
    // The question timer, in the row's free space left of the buttons.
    m_timer.setObjectName(QStringLiteral("TimerSeconds"));
    m_timer.setRange(0, MaxTimer);
    m_timer.setAccessibleName(QStringLiteral("Таймер, секунд"));
    m_timer.setAccessibleDescription(QStringLiteral("0 — без таймера"));
    auto *timerLabel = new QLabel(QStringLiteral("Таймер, с:"), this);
    timerLabel->setBuddy(&m_timer);
    buttons->addWidget(timerLabel);
    buttons->addWidget(&m_timer);
    buttons->addStretch();
    buttons->addWidget(&m_ok);
    buttons->addWidget(&m_cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(prompt);
    layout->addWidget(&m_names, 1);
    layout->addWidget(&m_error);
    layout->addLayout(buttons);
    resize(420, 360);

    connect(&m_ok, &QPushButton::clicked, this, &TeamsWindow::tryAccept);
    connect(&m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    // Anything typed takes the old complaint away.
    connect(&m_names, &QPlainTextEdit::textChanged, &m_error, &QWidget::hide);
}

namespace {
const QString namesKey = QStringLiteral("teams/names");
const QString timerKey = QStringLiteral("timer/seconds");
}

QStringList TeamsWindow::storedNames()
{
    const QSettings settings(settingsFile(), QSettings::IniFormat);
    const QStringList names = settings.value(namesKey).toStringList();
    // The kept list goes through the same parser as typed text and is used only if it comes back
    // unchanged; otherwise the whole list is dropped, not just the part that fails.
    const teams::Parsed parsed = teams::parse(names.join(u'\n'));
    return parsed.error.isEmpty() && parsed.names == names ? names : QStringList();
}

void TeamsWindow::storeNames(const QStringList &names)
{
    QSettings settings(settingsFile(), QSettings::IniFormat);
    // No teams are kept as no entry at all, which storedNames() reads back as an empty list.
    if (names.isEmpty())
        settings.remove(namesKey);
    else
        settings.setValue(namesKey, names);
}

int TeamsWindow::storedTimer()
{
    // None kept: the host has not set one, and the question window stays as it always was.
    const QSettings settings(settingsFile(), QSettings::IniFormat);
    if (!settings.contains(timerKey))
        return 0;
    bool ok = false;
    const int seconds = settings.value(timerKey).toInt(&ok);
    // A kept 0 stays 0, while a text that is no number, or a number outside 0 to MaxTimer, gives
    // DefaultTimer.
    return ok && seconds >= 0 && seconds <= MaxTimer ? seconds : DefaultTimer;
}

void TeamsWindow::storeTimer(int seconds)
{
    QSettings settings(settingsFile(), QSettings::IniFormat);
    // 0 is written too, so that contains() can tell a host who chose no timer from one who never
    // chose.
    settings.setValue(timerKey, seconds);
}

int TeamsWindow::timerSeconds() const
{
    // The box keeps its value after the dialog closes, even a cancelled one, so use this only when
    // choose() has returned names.
    return m_timer.value();
}

std::optional<QStringList> TeamsWindow::choose(const QStringList &names)
{
    const QSettings settings(settingsFile(), QSettings::IniFormat);
    // storedTimer() would give 0 when nothing is kept; the dialog offers DefaultTimer instead.
    // Once a value is kept, 0 included, that one is shown.
    m_timer.setValue(settings.contains(timerKey) ? storedTimer() : DefaultTimer);
    m_names.setPlainText(names.join(u'\n'));
    m_error.hide();
    m_names.setFocus();
    if (exec() != QDialog::Accepted)
        return std::nullopt;
    // tryAccept() set this just before accepting: the parsed names, not the raw text of the
    // editor.
    return m_kept;
}

void TeamsWindow::tryAccept()
{
    const teams::Parsed parsed = teams::parse(m_names.toPlainText());
    if (!parsed.error.isEmpty()) {
        // Leaving without accept() keeps the dialog open with the text as typed, ready to be
        // corrected.
        m_error.setText(parsed.error);
        m_error.show();
        return;
    }
    m_kept = parsed.names;
    accept();
}
