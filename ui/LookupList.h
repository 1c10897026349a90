#pragma once

#include "ui/IncrementalSearch.h"

#include <QElapsedTimer>
#include <QListWidget>

#include <functional>

// The drop-down list of a lookup cell: a popup of names, seven rows high,
// found by typing their first letters. Enter, a click or Alt+Up/Alt+Down
// chooses; Esc or a click outside closes without a choice.
class LookupList : public QListWidget
{
    Q_OBJECT
public:
    static constexpr int visibleRows = 7;

    // `clock` gives the typing search's time in milliseconds; by default the
    // time since the list was made.
    explicit LookupList(QWidget *parent, std::function<qint64()> clock = {});

    // Shows `names` below (or above) `anchor`, as wide as it, on entry `current`.
    void popUp(const QStringList &names, int current, QWidget *anchor);

signals:
    void chosen(int row);
    void moved(int row);     // the highlighted entry changed
    void closed();

protected:
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void choose(int row);

    IncrementalSearch m_search;
    QElapsedTimer m_elapsed;
    std::function<qint64()> m_clock;
    bool m_positioning = false;
};
