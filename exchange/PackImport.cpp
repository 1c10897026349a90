/*
 * Brings a question pack into the base in two stages that share one plan. check() opens the
 * archive, reads it into m_pack, lays it out as m_plan and leaves the totals in m_counts; commit()
 * calls it first when there is no plan yet. commit() then goes over the plan twice, first to find
 * or insert themes and categories and gather their keys, then to insert the questions under those
 * keys. Writer owns the transaction and the insert statements, so an exception on the way out of
 * commit() undoes what was written. report() dereferences m_pack and m_plan, so it needs a check()
 * or commit() before it.
 */
#include "exchange/PackImport.h"
#include "exchange/PackReader.h"
#include "exchange/ZipReader.h"

#include "base/Connection.h"
#include "base/DataError.h"
#include "base/NameIndex.h"
#include "base/Statement.h"
#include "base/Transaction.h"

// The rounds are left out: report() names them on the pack's own line, and they are not rows the
// base receives.
QString PackCounts::text() const
{
    QString text = base.text();
    if (pictures > 0)
        text += QStringLiteral(", ") + countOf(pictures, QStringLiteral("картинка"), QStringLiteral("картинки"),
                                              QStringLiteral("картинок"));
    if (sounds > 0)
        text += QStringLiteral(", ") + countOf(sounds, QStringLiteral("звук"), QStringLiteral("звука"), QStringLiteral("звуков"));
    if (videos > 0)
        text += QStringLiteral(", %1 видео").arg(videos);
    return text;
}

// The statements of commit() and the transaction that holds them.
class PackImport::Writer
{
public:
    Writer(Connection &connection, const PackColumns &columns) : m_connection(connection), m_columns(columns)
    {
        m_transaction.emplace(connection);
        // The number of placeholders follows the th_kind column, and theme() picks its list of
        // values by the same flag, so the two must change together. The tail from returningKey()
        // serves the lastInsertId() call after each insert.
        m_theme = connection.statement(
            (columns.themeKind ? QStringLiteral("insert into %1 (th_name, th_kind) values (?, ?)")
                               : QStringLiteral("insert into %1 (th_name) values (?)"))
                .arg(connection.tableName(QStringLiteral("Themes")))
            + connection.returningKey(QStringLiteral("Themes")));
        m_category = connection.statement(QStringLiteral("insert into %1 (cat_name, theme_id) values (?, ?)")
                                              .arg(connection.tableName(QStringLiteral("Categories")))
                                          + connection.returningKey(QStringLiteral("Categories")));
        // question() binds by position in exactly this order, the optional columns last as
        // pictureFirst, kind, media. A column added here needs its bind at the same place there,
        // or later values land in the wrong columns.
        QStringList names{QStringLiteral("q_text"), QStringLiteral("category_id"), QStringLiteral("q_cost"),
                          QStringLiteral("q_answer"), QStringLiteral("q_en"), QStringLiteral("q_img")};
        if (columns.pictureFirst)
            names << QStringLiteral("q_img_first");
        if (columns.kind)
            names << QStringLiteral("q_kind");
        if (columns.media)
            names << QStringLiteral("q_media");
        m_question = connection.bulkInsert(QStringLiteral("Questions"), names);
    }

    ~Writer()
    {
        // Done by hand because members are destroyed in reverse order: m_transaction is declared
        // before the statements and would otherwise outlive them.
        m_transaction.reset(); // rolled back unless commit() ran, before the statements go
        for (auto *statement : {&m_theme, &m_category})
            m_connection.recycle(std::move(*statement));
    }

    qint64 theme(const QString &name, bool final)
    {
        m_theme->execute(m_columns.themeKind ? QVariantList{name, final ? 1 : 0} : QVariantList{name});
        return m_theme->lastInsertId();
    }

    qint64 category(const QString &name, qint64 themeId)
    {
        m_category->execute({name, themeId});
        return m_category->lastInsertId();
    }

    void question(const PlannedQuestion &q, qint64 categoryId, const ZipReader &zip)
    {
        Statement &s = *m_question;
        // One statement serves all the questions, so it is reset before the new values are bound.
        s.reset();
        int at = 0;
        s.bind(at++, q.text);
        s.bind(at++, categoryId);
        s.bind(at++, q.cost);
        s.bind(at++, q.answer);
        s.bind(at++, 1);
        // A negative member means no file and gives NULL. Otherwise the file's bytes are read
        // here, for this one question, so the pack's files are not all held in memory together.
        s.bind(at++, q.picture.member >= 0 ? QVariant(zip.read(q.picture.member)) : QVariant());
        if (m_columns.pictureFirst)
            s.bind(at++, q.pictureFirst ? 1 : 0);
        if (m_columns.kind)
            s.bind(at++, q.kind);
        if (m_columns.media)
            s.bind(at++, q.media.member >= 0 ? QVariant(zip.read(q.media.member)) : QVariant());
        // Runs the insert to its end; no row is expected from it, so the body is empty.
        while (s.step()) {
        }
    }

    void commit() { m_transaction->commit(); }

private:
    Connection &m_connection;
    PackColumns m_columns;
    // Optional so that the destructor can end it before the statements are handed back.
    std::optional<Transaction> m_transaction;
    std::unique_ptr<Statement> m_theme;
    std::unique_ptr<Statement> m_category;
    std::unique_ptr<Statement> m_question;
};

PackImport::PackImport(Connection &connection, const QString &path, qint64 fileLimit)
    : m_connection(connection), m_path(path), m_fileLimit(fileLimit)
{
}

PackImport::~PackImport() = default;

// The columns are read before the plan, which depends on them: what the base has no column for is
// noted and left out. A pack without questions is refused before file sizes are summed.
PackCounts PackImport::check()
{
    m_connection.ensureOpen();
    const PackColumns columns = PackColumns::of(m_connection);
    m_zip = std::make_unique<ZipReader>(m_path);
    m_pack = packReader::read(*m_zip);
    m_plan.emplace(*m_pack, columns);
    if (m_plan->questions == 0)
        throw DataError(QStringLiteral("В пакете «%1» нет ни одного вопроса").arg(m_path));
    // The sum goes over planned questions, not over the archive: a file no question uses costs
    // nothing, and a file used by two questions counts twice, as it is written into both rows.
    qint64 bytes = 0;
    for (const PlannedTheme &theme : std::as_const(m_plan->themes)) {
        for (const PlannedCategory &category : theme.categories) {
            for (const PlannedQuestion &q : category.questions) {
                for (const PackFile &file : {q.picture, q.media})
                    bytes += file.member >= 0 ? m_zip->size(file.member) : 0;
            }
        }
    }
    // A total equal to the limit still passes. The message gives whole mebibytes, so the default
    // limit reads as 2048.
    if (bytes > m_fileLimit) {
        throw DataError(QStringLiteral("Пакет «%1» не принят: его картинки, звуки и видео вместе больше %2 МБ")
                            .arg(m_path, QString::number(m_fileLimit / (1024 * 1024))));
    }
    m_counts = count();
    return m_counts;
}

// A rehearsal of commit() on its own NameIndex: it follows the same lookups but adds new names
// only to the index, so nothing reaches the base.
PackCounts PackImport::count()
{
    NameIndex names;
    names.load(m_connection);
    PackCounts counts;
    counts.rounds = int(m_pack->rounds.size());
    counts.base.questions = m_plan->questions;
    counts.pictures = m_plan->pictures;
    counts.sounds = m_plan->sounds;
    counts.videos = m_plan->videos;
    for (const PlannedTheme &theme : std::as_const(m_plan->themes)) {
        std::optional<qint64> themeId = names.theme(theme.name);
        if (!themeId) {
            // The pending key lets later lookups find the new theme. Two rounds «Р» of pack «П»
            // both become «П — Р»: the first adds the name, the second finds it, and one theme is
            // counted.
            themeId = names.pendingKey();
            names.addTheme(theme.name, *themeId);
            ++counts.base.themes;
        }
        for (const PlannedCategory &category : theme.categories) {
            if (!names.category(*themeId, category.name)) {
                names.addCategory(*themeId, category.name, names.pendingKey());
                ++counts.base.categories;
            }
        }
    }
    return counts;
}

PackCounts PackImport::commit()
{
    if (!m_plan)
        check();
    m_connection.ensureOpen();
    // Columns read again inside the transaction: the plan stands only while they do.
    Writer writer(m_connection, PackColumns::of(m_connection));
    NameIndex names;
    // Loaded apart from the index in count(), whose pending keys belong to no row and must not be
    // written as theme_id.
    names.load(m_connection);
    // Has to come before the first insert: count() loads the names from the base, and would take
    // themes written below for ones that were already there.
    m_counts = count();
    // Themes and categories first, so the questions go as one stream.
    QList<QList<qint64>> categoryIds;
    for (const PlannedTheme &theme : std::as_const(m_plan->themes)) {
        // A theme found in the base is used as it is; the plan's final flag is written only with a
        // new one.
        std::optional<qint64> themeId = names.theme(theme.name);
        if (!themeId) {
            themeId = writer.theme(theme.name, theme.final);
            names.addTheme(theme.name, *themeId);
        }
        // The reference holds only until the next emplace_back() on categoryIds, so it must not be
        // kept past this pass of the loop.
        QList<qint64> &ids = categoryIds.emplace_back();
        for (const PlannedCategory &category : theme.categories) {
            std::optional<qint64> id = names.category(*themeId, category.name);
            if (!id) {
                id = writer.category(category.name, *themeId);
                names.addCategory(*themeId, category.name, *id);
            }
            // Added for found and new categories alike, so that positions here match the plan's.
            // Two categories of one name simply give the same key twice.
            ids << *id;
        }
    }
    for (qsizetype t = 0; t < m_plan->themes.size(); ++t) {
        const PlannedTheme &theme = m_plan->themes.at(t);
        for (qsizetype c = 0; c < theme.categories.size(); ++c) {
            // t and c index the plan and categoryIds in parallel, so the plan must not change
            // between the two passes.
            for (const PlannedQuestion &q : theme.categories.at(c).questions)
                writer.question(q, categoryIds.at(t).at(c), *m_zip);
        }
    }
    writer.commit();
    return m_counts;
}

// Empty until a plan exists, so it can be called before check().
QStringList PackImport::notes() const
{
    return m_plan ? m_plan->notes : QStringList();
}

QString PackImport::report(int notes) const
{
    QString text = QStringLiteral("Пакет «%1»%2: %3.\nБудет добавлено: %4")
                       .arg(m_pack->name, m_pack->version == 5 ? QString() : QStringLiteral(" (прежний формат)"),
                            countOf(m_counts.rounds, QStringLiteral("раунд"), QStringLiteral("раунда"),
                                    QStringLiteral("раундов")),
                            m_counts.text());
    // Taken from the plan because the parameter `notes` hides the method of that name.
    const QStringList &all = m_plan->notes;
    if (all.isEmpty())
        return text;
    text += QStringLiteral("\nНе войдёт или изменится (%1):").arg(all.size());
    // With 40 notes and a limit of 30, 30 lines are listed and the last line says 10 more; a
    // negative limit lists them all.
    const qsizetype shown = notes < 0 ? all.size() : qMin<qsizetype>(notes, all.size());
    for (qsizetype i = 0; i < shown; ++i)
        text += QStringLiteral("\n— ") + all.at(i);
    if (shown < all.size())
        text += QStringLiteral("\n…и ещё %1").arg(all.size() - shown);
    return text;
}

QString PackImport::addedText(const PackCounts &counts) const
{
    return QStringLiteral("Добавлено из «%1»: %2").arg(m_path, counts.text());
}
