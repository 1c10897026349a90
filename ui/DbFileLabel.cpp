/*
 * Shows one field of a table's current record in a label and writes changes back to it. Table
 * signals lead to showField(), which has the derived class draw the value through showRecord() or
 * showValue() and then emits changed(). Changes go through store(), which checks canChange()
 * before it sets and posts.
 */
#include "ui/DbFileLabel.h"

#include "base/DataError.h"
#include "base/Table.h"
#include "ui/Guard.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

DbFileLabel::DbFileLabel(QWidget *parent, QString noRecord)
    : QLabel(parent), m_noRecord(std::move(noRecord))
{
    setFrameShape(QFrame::StyledPanel);
    setFrameShadow(QFrame::Sunken);
    setAlignment(Qt::AlignCenter);
}

DbFileLabel::~DbFileLabel() = default;

void DbFileLabel::setTable(Table *table, const QString &fieldName)
{
    // Set before the first showField(), which looks the field up by this name.
    m_fieldName = fieldName;
    const auto show = [this] { showField(); };
    m_table.bind(table, show);
    m_table.followCurrentRecord(show);
    showField();
}

int DbFileLabel::fieldIndex() const
{
    return m_table && m_table->isOpen() ? m_table->fieldIndex(m_fieldName) : -1;
}

bool DbFileLabel::canChange() const
{
    const int field = fieldIndex();
    // The order matters: a field index of 0 or more also means that the table is bound and open,
    // so the later calls have a table to ask.
    return field >= 0 && m_table->recNo() >= 0 && m_table->canModify() && !m_table->field(field).readOnly;
}

bool DbFileLabel::hasValue() const
{
    return m_hasValue;
}

void DbFileLabel::showField()
{
    const int field = fieldIndex();
    // Cleared first, so a read that raises leaves no value reported from the record shown before.
    m_hasValue = false;
    bool shown = false;
    if (field >= 0 && m_table->recNo() >= 0)
        shown = attempt([&] { m_hasValue = showRecord(*m_table.table(), field); });
    if (!shown)
        showValue(QVariant());
    emit changed();
}

bool DbFileLabel::showRecord(const Table &table, int field)
{
    const QVariant value = table.value(field);
    showValue(value);
    return !value.isNull();
}

void DbFileLabel::removeValue()
{
    store(QVariant());
}

void DbFileLabel::store(const QVariant &value)
{
    if (!canChange())
        throw DataError(m_noRecord);
    Table *t = m_table.table();
    t->setValue(fieldIndex(), value);
    t->post();
}

QString DbFileLabel::shownName(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

QByteArray DbFileLabel::readFile(const QString &path, qint64 maxBytes, const QString &tooLarge)
{
    const QFileInfo info(path);
    if (info.exists() && info.size() > maxBytes)
        throw DataError(tooLarge.arg(shownName(path)));
    QFile file(path);
    const auto unreadable = [&] {
        return DataError(QStringLiteral("Файл «%1» не удаётся прочитать: %2").arg(shownName(path), file.errorString()));
    };
    if (!file.open(QIODevice::ReadOnly))
        throw unreadable();
    const qint64 expected = qMin(info.size(), maxBytes);
    // The one extra byte tells whether the file grew after its size was taken. With 10 bytes
    // expected and a limit of 100, 11 are asked for; if all 11 come, up to 90 more are read, and a
    // total of 101 is refused below.
    QByteArray bytes = file.read(expected + 1);
    if (bytes.size() > expected && file.error() == QFileDevice::NoError)
        bytes += file.read(maxBytes + 1 - bytes.size());
    if (file.error() != QFileDevice::NoError)
        throw unreadable();
    if (bytes.size() > maxBytes)
        throw DataError(tooLarge.arg(shownName(path)));
    return bytes;
}
