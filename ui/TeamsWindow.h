#pragma once

#include <QDialog>
#include <QStringList>

#include <optional>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;

// "Команды": one team name per line. "ОК" keeps a valid list (an empty one
// means no teams); an invalid one is named in a line under the box and the
// window stays. "Отмена", Esc and the close box change nothing.
class TeamsWindow : public QDialog
{
    Q_OBJECT
public:
    explicit TeamsWindow(QWidget *parent = nullptr);

    // Shows the window modally over `names`; the list kept, or nothing.
    std::optional<QStringList> choose(const QStringList &names);

    // The names kept for the next start, in the user's settings; a list
    // that is no longer valid is no list.
    static QStringList storedNames();
    static void storeNames(const QStringList &names);

    // The question timer's length in seconds, kept with the names (0: no
    // timer, also when none is kept). The window's box shows it, 30 when none
    // is kept; "ОК" keeps it.
    static constexpr int DefaultTimer = 30;
    static constexpr int MaxTimer = 600;
    static int storedTimer();
    static void storeTimer(int seconds);
    QSpinBox *timerBox() const { return &m_timer; }
    int timerSeconds() const;

    QPlainTextEdit *namesBox() const { return &m_names; }
    QLabel *errorLine() const { return &m_error; }
    QPushButton *okButton() const { return &m_ok; }
    QPushButton *cancelButton() const { return &m_cancel; }

private:
    void tryAccept();

    // Made in the constructor, owned by the window.
    QPlainTextEdit &m_names;
    QLabel &m_error;
    QPushButton &m_ok;
    QPushButton &m_cancel;
    QSpinBox &m_timer;
    QStringList m_kept;
};
