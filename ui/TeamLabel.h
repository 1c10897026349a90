#pragma once

#include <QColor>
#include <QLabel>

// A team's name above its score, each line fitted to the label's width: its
// font shrinks down to a floor, then the line is cut with "…". Names are drawn
// as typed ("&" included, right-to-left text in its own direction). A screen
// reader hears a caption "<команда>: <счёт>".
class TeamLabel : public QLabel
{
    Q_OBJECT
public:
    explicit TeamLabel(QWidget *parent = nullptr);

    void setTeam(const QString &name, qint64 score);
    QString name() const { return m_name; }
    QString scoreText() const { return m_score; }

    // Pixel sizes of the two lines at this label's size (LayoutScale sets the
    // font; the lines keep these proportions to it).
    void setLineSizes(int namePixels, int scorePixels);
    void setColours(const QColor &name, const QColor &score);
    void setAlignment(Qt::Alignment alignment) { m_alignment = alignment; update(); }

    // Where the score line is drawn, for an editor laid over it.
    QRect scoreRect() const;
    // The font the name is drawn with at the current width: its pixel size.
    int shownNamePixels() const;

signals:
    void doubleClicked();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    QFont lineFont(int layoutPixels, bool bold) const;
    // The font that fits `text` into the width, and the text as drawn.
    QFont fitted(const QString &text, QFont font, QString *shown) const;

    QString m_name;
    QString m_score;
    int m_namePixels = 18;
    int m_scorePixels = 32;
    QColor m_nameColour = Qt::white;
    QColor m_scoreColour = Qt::yellow;
    Qt::Alignment m_alignment = Qt::AlignHCenter;
};
