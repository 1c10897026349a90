#include "base/QuestionImport.h"
#include "base/Connection.h"
#include "base/CsvReader.h"
#include "base/DataError.h"
#include "base/Values.h"
#include "base/Statement.h"
#include "base/Transaction.h"

#include <QStringList>

#include <algorithm>
#include <array>
#include <memory>
#include <tuple>
#include <utility>

namespace {
constexpr int nameLength = importedNameLength;

// "%1": the table as the base names it (Connection::tableName).
const QString insertTheme = QStringLiteral("insert into %1 (th_name) values (?)");
const QString insertCategory = QStringLiteral("insert into %1 (cat_name, theme_id) values (?, ?)");
const QStringList questionColumns{QStringLiteral("q_text"), QStringLiteral("category_id"), QStringLiteral("q_cost"),
                                  QStringLiteral("q_answer"), QStringLiteral("q_en")};
// A question's kind as a file says it ("stake", "cat", "norisk", empty for an
// ordinary one), and as the base stores it; the words are the export's own.
const std::array<QByteArray, 4> kindWords{QByteArray(), QByteArrayLiteral("stake"), QByteArrayLiteral("cat"),
                                          QByteArrayLiteral("norisk")};

[[noreturn]] void badValue(int line, const QString &column, const QString &value, const QString &why)
{
    throw DataError(QStringLiteral("Строка %1, столбец %2: «%3» — %4").arg(QString::number(line), column, value, why));
}

[[noreturn]] void emptyValue(int line, const QString &column)
{
    throw DataError(QStringLiteral("Строка %1, столбец %2: пустое значение").arg(QString::number(line), column));
}

// True for an empty list too. A field of spaces counts as filled, so a row of such fields is not
// skipped but fails the checks in pass().
bool allEmpty(const QByteArrayList &fields)
{
    for (const QByteArray &field : fields) {
        if (!field.isEmpty())
            return false;
    }
    return true;
}
}

// The positions of the file's columns, found by name in its header: the
// names the export writes, or the same in Russian.
struct QuestionImport::Columns
{
    enum Name { Theme, Category, Cost, Question, Answer, InPlay, Kind, Count };
    static inline const std::array<QString, Count> names{
        QStringLiteral("theme"),    QStringLiteral("category"), QStringLiteral("cost"),   QStringLiteral("question"),
        QStringLiteral("answer"),   QStringLiteral("in_play"),  QStringLiteral("kind")};
    static inline const std::array<QString, Count> russianNames{
        QStringLiteral("тема"),   QStringLiteral("категория"), QStringLiteral("стоимость"), QStringLiteral("вопрос"),
        QStringLiteral("ответ"),  QStringLiteral("в игре"),    QStringLiteral("вид")};

    // Both lists, as a refusal names what is understood.
    static QString understood(const QString &separator)
    {
        return QStringList(names.begin(), names.end()).join(separator) + QStringLiteral(" или ")
               + QStringList(russianNames.begin(), russianNames.end()).join(separator);
    }

    std::array<int, Count> at{-1, -1, -1, -1, -1, -1, -1};
    // Each column as messages name it: in the language of the file's header.
    std::array<QString, Count> label = names;
    qsizetype width = 0;

    explicit Columns(const QByteArrayList &header)
    {
        width = header.size();
        bool english = false;
        for (int i = 0; i < header.size(); ++i) {
            const QString name = QString::fromUtf8(header.at(i)).trimmed();
            int which = Count;
            QString canonical;
            for (int n = 0; n < Count; ++n) {
                for (const QString &known : {names[n], russianNames[n]}) {
                    if (name.compare(known, Qt::CaseInsensitive) == 0) {
                        which = n;
                        canonical = known;
                    }
                }
            }
            if (which == Count) {
                throw DataError(QStringLiteral("Строка 1: неизвестный столбец «%1»; понятные заголовки: %2")
                                    .arg(name, understood(QStringLiteral(", "))));
            }
            english = english || canonical == names[which];
            if (at[which] >= 0)
                throw DataError(QStringLiteral("Строка 1: столбец %1 указан дважды").arg(canonical));
            at[which] = i;
        }
        if (!english && width > 0)
            label = russianNames;
        for (int n : {Theme, Category, Cost, Question}) {
            if (at[n] < 0)
                throw DataError(QStringLiteral("Строка 1: в заголовке нет столбца %1").arg(label[n]));
        }
    }

    // Needs a row of `width` fields, which pass() makes sure of first: a shorter one would be
    // indexed past its end.
    QByteArray field(const QByteArrayList &fields, Name n) const { return at[n] < 0 ? QByteArray() : fields.at(at[n]); }
};

// The writing half of commit(): the insert statements and the transaction that
// holds them.
class QuestionImport::Writer
{
public:
    // `withKind`: the base has q_kind, which the questions' inserts fill.
    Writer(Connection &connection, bool withKind)
        : m_connection(connection),
          m_theme(connection.statement(insertTheme.arg(connection.tableName(QStringLiteral("Themes")))
                                       + connection.returningKey(QStringLiteral("Themes")))),
          m_category(connection.statement(insertCategory.arg(connection.tableName(QStringLiteral("Categories")))
                                          + connection.returningKey(QStringLiteral("Categories")))),
          m_question(connection.bulkInsert(QStringLiteral("Questions"),
                                           withKind ? questionColumns + QStringList{QStringLiteral("q_kind")}
                                                    : questionColumns)),
          m_withKind(withKind)
    {
    }

    ~Writer()
    {
        m_transaction.reset();  // rolled back unless finish() ran, before the statements go
        // The bulk inserts are not kept: a plain insert of their text would find them.
        for (auto *statement : {&m_theme, &m_category})
            m_connection.recycle(std::move(*statement));
    }

    void begin()
    {
        // A base another program holds is refused here, before a row.
        m_transaction.emplace(m_connection);
    }

    void finish()
    {
        // The rows with reserved keys go last, so the questions' stream runs
        // unbroken: nothing ties a question to its category before the commit.
        for (const auto &[id, name] : std::as_const(m_newThemes))
            send(*m_keyedTheme, {id, name});
        for (const auto &[id, name, themeId] : std::as_const(m_newCategories))
            send(*m_keyedCategory, {id, name, themeId});
        m_transaction->commit();
    }

    // Keys for the themes and categories still to be made, where the engine
    // gives them ahead: then no insert waits for the key it made.
    void reserve(const QuestionCounts &toAdd)
    {
        // With an empty list, theme() and category() insert at once and ask for the key instead.
        m_themeKeys = m_connection.reserveKeys(QStringLiteral("Themes"), toAdd.themes);
        m_categoryKeys = m_connection.reserveKeys(QStringLiteral("Categories"), toAdd.categories);
        // With their keys, they go as streams too: thousands of categories
        // are no statement each.
        if (!m_themeKeys.isEmpty()) {
            m_keyedTheme = m_connection.bulkInsert(QStringLiteral("Themes"),
                                                   {keyColumn(QStringLiteral("Themes")), QStringLiteral("th_name")});
        }
        if (!m_categoryKeys.isEmpty()) {
            m_keyedCategory = m_connection.bulkInsert(
                QStringLiteral("Categories"),
                {keyColumn(QStringLiteral("Categories")), QStringLiteral("cat_name"), QStringLiteral("theme_id")});
        }
    }

    // Gives the key of a new theme. While a reserved key is left, the row is only noted for
    // finish(); after that it is inserted now and its key read back. With 3 keys reserved, a
    // fourth new theme goes the second way.
    qint64 theme(const QString &name)
    {
        if (m_usedThemeKeys < m_themeKeys.size()) {
            const qint64 id = m_themeKeys.at(m_usedThemeKeys++);
            m_newThemes.append({id, name});
            return id;
        }
        m_theme->execute({name});
        return m_theme->lastInsertId();
    }

    // Works as theme() does. `themeId` may belong to a theme that still waits in m_newThemes and
    // is not in the table yet.
    qint64 category(const QString &name, qint64 themeId)
    {
        if (m_usedCategoryKeys < m_categoryKeys.size()) {
            const qint64 id = m_categoryKeys.at(m_usedCategoryKeys++);
            m_newCategories.append({id, name, themeId});
            return id;
        }
        m_category->execute({name, themeId});
        return m_category->lastInsertId();
    }

    void question(QByteArrayView text, qint64 categoryId, const QVariant &cost, QByteArrayView answer, int inPlay,
                  int kind)
    {
        Statement &q = *m_question;
        q.reset();
        q.bindUtf8(0, text);
        q.bind(1, categoryId);
        q.bind(2, cost);
        q.bindUtf8(3, answer);
        q.bind(4, inPlay);
        if (m_withKind)
            q.bind(5, kind);
        while (q.step()) {
        }
    }

private:
    // The column holding `table`'s row key: a table giving keys ahead has one.
    QString keyColumn(const QString &table)
    {
        const QList<DeclaredColumn> columns = m_connection.declaredColumns(table);
        const auto key = std::find_if(columns.begin(), columns.end(), [](const DeclaredColumn &c) { return c.rowKey; });
        return key == columns.end() ? QString() : key->name;
    }

    // Runs a write without asking what it changed, which would wait for it.
    static void send(Statement &statement, const QVariantList &values)
    {
        statement.reset();
        for (int i = 0; i < values.size(); ++i)
            statement.bind(i, values.at(i));
        while (statement.step()) {
        }
    }

    Connection &m_connection;
    std::unique_ptr<Statement> m_theme;
    std::unique_ptr<Statement> m_category;
    std::unique_ptr<Statement> m_question;
    bool m_withKind = false;
    std::unique_ptr<Statement> m_keyedTheme;
    std::unique_ptr<Statement> m_keyedCategory;
    QList<qint64> m_themeKeys;
    QList<qint64> m_categoryKeys;
    QList<std::pair<qint64, QString>> m_newThemes;
    QList<std::tuple<qint64, QString, qint64>> m_newCategories;
    qsizetype m_usedThemeKeys = 0;
    qsizetype m_usedCategoryKeys = 0;
    std::optional<Transaction> m_transaction;
};

QuestionImport::QuestionImport(Connection &connection, const QString &path)
    : m_connection(connection), m_path(path)
{
}

QuestionCounts QuestionImport::check()
{
    m_connection.ensureOpen();
    m_withKind = m_connection.hasColumn(QStringLiteral("Questions"), QStringLiteral("q_kind"));
    // Prepared only, never run: a base without the columns fails here.
    Writer writer(m_connection, m_withKind);
    loadNames();
    m_checked = pass(nullptr);
    return *m_checked;
}

QuestionCounts QuestionImport::commit()
{
    m_connection.ensureOpen();
    // Refused before anything is sent: the server's words would only say so after the first row.
    if (!m_connection.canWrite())
        throw DataError(QStringLiteral("База %1 открыта только для чтения: вопросы из «%2» в неё не добавить")
                            .arg(m_connection.location().shown(), m_path));
    m_withKind = m_connection.hasColumn(QStringLiteral("Questions"), QStringLiteral("q_kind"));
    Writer writer(m_connection, m_withKind);
    writer.begin();
    loadNames();
    if (m_connection.reservesKeys()) {
        // What is new, as check() counted it, else counted now within the
        // transaction (a bad row fails then before anything is sent). A file
        // or base changed in between only takes fewer of the keys reserved,
        // or keys returned by its inserts.
        if (m_checked) {
            writer.reserve(*m_checked);
        } else {
            writer.reserve(pass(nullptr));
            loadNames();
        }
    }
    const QuestionCounts counts = pass(&writer);
    writer.finish();
    return counts;
}

// The encoding note comes from pass(), so it is there only after check() or commit() has opened
// the file.
QString QuestionImport::toAddText(const QuestionCounts &counts) const
{
    const QString text = QStringLiteral("Будет добавлено: %1").arg(counts.text());
    return m_encodingNote.isEmpty() ? text : text + u'\n' + m_encodingNote;
}

QString QuestionImport::addedText(const QuestionCounts &counts) const
{
    const QString text = QStringLiteral("Добавлено из «%1»: %2").arg(m_path, counts.text());
    return m_encodingNote.isEmpty() ? text : text + u'\n' + m_encodingNote;
}

void QuestionImport::loadNames()
{
    m_names.load(m_connection);
}

qint64 QuestionImport::themeOf(const QString &name, Writer *writer, QuestionCounts &counts)
{
    if (const std::optional<qint64> id = m_names.theme(name))
        return *id;
    const qint64 id = writer ? writer->theme(name) : m_names.pendingKey();
    m_names.addTheme(name, id);
    ++counts.themes;
    return id;
}

qint64 QuestionImport::categoryOf(qint64 themeId, const QString &name, Writer *writer, QuestionCounts &counts)
{
    if (const std::optional<qint64> id = m_names.category(themeId, name))
        return *id;
    const qint64 id = writer ? writer->category(name, themeId) : m_names.pendingKey();
    m_names.addCategory(themeId, name, id);
    ++counts.categories;
    return id;
}

QuestionCounts QuestionImport::pass(Writer *writer)
{
    using C = Columns;
    CsvReader reader(m_path);
    m_encodingNote = reader.encodingNote();
    QByteArrayList fields;
    if (!reader.next(fields) || allEmpty(fields))
        throw DataError(QStringLiteral("Строка 1: нет строки заголовка (%1)").arg(C::understood(QStringLiteral(","))));
    const Columns columns(fields);

    QuestionCounts counts;
    // Rows of one category usually follow each other: while the names stay
    // the same bytes, the last row's checks and key hold.
    QByteArray lastTheme;
    QByteArray lastCategory;
    qint64 categoryId = 0;
    while (reader.next(fields)) {
        if (allEmpty(fields))
            continue;
        const int line = reader.line();
        if (fields.size() != columns.width) {
            throw DataError(QStringLiteral("Строка %1: полей %2, а в заголовке %3")
                                .arg(line).arg(fields.size()).arg(columns.width));
        }
        auto name = [&](C::Name n) {
            const QString value = QString::fromUtf8(columns.field(fields, n)).trimmed();
            if (value.isEmpty())
                emptyValue(line, columns.label[n]);
            // Characters as the editor counts them: an emoji is one.
            if (characterCount(value) > nameLength)
                badValue(line, columns.label[n], value, QStringLiteral("длиннее %1 символов").arg(nameLength));
            return value;
        };
        const QByteArray themeBytes = columns.field(fields, C::Theme);
        const QByteArray categoryBytes = columns.field(fields, C::Category);
        if (counts.questions == 0 || themeBytes != lastTheme || categoryBytes != lastCategory) {
            const QString theme = name(C::Theme);
            const QString category = name(C::Category);
            categoryId = categoryOf(themeOf(theme, writer, counts), category, writer, counts);
            lastTheme = themeBytes;
            lastCategory = categoryBytes;
        }
        const QByteArray text = columns.field(fields, C::Question);
        if (text.trimmed().isEmpty())
            emptyValue(line, columns.label[C::Question]);

        QVariant cost;
        const QByteArray costText = columns.field(fields, C::Cost).trimmed();
        if (!costText.isEmpty()) {
            bool ok = false;
            cost = costText.toLongLong(&ok);
            if (!ok)
                badValue(line, columns.label[C::Cost], QString::fromUtf8(costText), QStringLiteral("не целое число"));
        }
        int inPlay = 1;
        const QByteArray inPlayText = columns.field(fields, C::InPlay).trimmed();
        if (!inPlayText.isEmpty()) {
            if (inPlayText != "0" && inPlayText != "1")
                badValue(line, columns.label[C::InPlay], QString::fromUtf8(inPlayText), QStringLiteral("ожидается 1 или 0"));
            inPlay = inPlayText == "1" ? 1 : 0;
        }
        const QByteArray answer = columns.field(fields, C::Answer);
        const QByteArray kindText = columns.field(fields, C::Kind).trimmed();
        const auto word = std::find(kindWords.begin(), kindWords.end(), kindText);
        if (word == kindWords.end())
            badValue(line, columns.label[C::Kind], QString::fromUtf8(kindText),
                     QStringLiteral("ожидается stake, cat, norisk или пусто"));
        const int kind = int(word - kindWords.begin());
        // Nothing is lost without a word: a base without q_kind refuses only a kind it cannot keep.
        if (kind != 0 && !m_withKind)
            throw DataError(QStringLiteral("Строка %1, столбец %2: в базе нет столбца q_kind, вид вопроса «%3» "
                                           "не сохранить").arg(QString::number(line), columns.label[C::Kind],
                                                               QString::fromUtf8(kindText)));

        if (writer)
            writer->question(text, categoryId, cost, answer.isEmpty() ? QByteArrayView() : QByteArrayView(answer), inPlay,
                             kind);
        ++counts.questions;
    }
    if (counts.questions == 0)
        throw DataError(QStringLiteral("В файле «%1» нет ни одного вопроса").arg(m_path));
    return counts;
}
