#pragma once

#include "ui/TableBinding.h"

#include <QLabel>
#include <QString>
#include <QVariant>

// A label over one binary field of the current record that holds a file's
// bytes (a question's picture, its sound or video), and the ways of changing
// it. Only the current record's value is ever read, never the other rows'.
// Changes are written at once.
class DbFileLabel : public QLabel
{
    Q_OBJECT
public:
    ~DbFileLabel() override;

    void setTable(Table *table, const QString &fieldName);

    // There is a current record whose field can be changed.
    bool canChange() const;
    // The current record's field holds a value (not NULL).
    bool hasValue() const;

    // Stores the file's bytes in the field and posts the record. The file is
    // checked first; otherwise raises a message naming it and the reason, and
    // writes nothing.
    virtual void loadFile(const QString &path) = 0;
    // Sets the field to NULL and posts the record.
    void removeValue();

signals:
    // The shown value or whether it can be changed moved.
    void changed();

protected:
    // `noRecord`: what a change says when there is no record to change.
    DbFileLabel(QWidget *parent, QString noRecord);

    // Shows the current record's value (null: none, or no record).
    virtual void showValue(const QVariant &value) = 0;
    // Reads what the label shows of the current record's `field` and shows
    // it; returns whether the field holds a value (not NULL). By default the
    // whole value, shown by showValue(). May raise: the label then shows none.
    virtual bool showRecord(const Table &table, int field);
    // Reads the current record's value and shows it. Not called by this
    // constructor: the derived one calls it once it can show.
    void showField();
    // Sets the field and posts the record.
    void store(const QVariant &value);

    static QString shownName(const QString &path);
    // The file's bytes, at most `maxBytes` of them, read whole (so a file
    // growing meanwhile is still held to the limit), without making room for
    // all of them when the file is small. An unreadable file raises its
    // message; a larger one `tooLarge`, with the file's name for its %1.
    static QByteArray readFile(const QString &path, qint64 maxBytes, const QString &tooLarge);

private:
    int fieldIndex() const;

    TableBinding m_table{this};
    QString m_fieldName;
    QString m_noRecord;
    bool m_hasValue = false;
};
