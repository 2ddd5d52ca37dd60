// The statements that look for a stored film equal to an imported one; see
// duplicate_films.h. Values are bound, never written into the SQL text.

#include "duplicate_films.h"

#include "catalogue_schema.h"

using namespace Qt::StringLiterals;

namespace catalogue {

namespace {

// ?1..?17 the texts, ?18 sp, ?19 the newest film that counts, ?20 the folded title.
QString duplicateSql(const CatalogueLayout &layout, bool titled)
{
    const QString film = sql::quoted(layout.table);
    const QString id = sql::quoted(layout.id);
    QStringList same;
    // Field i is compared with parameter i + 1, the numbering isStored() binds by. The coalesce on
    // both sides is needed because a null compared with = gives null, and the row would then be
    // dropped.
    for (int i = 0; i < textFieldCount; ++i)
        same << u"coalesce(f."_s + sql::quoted(layout.columns[size_t(i)]) + u", '') = coalesce(?"_s
                    + QString::number(i + 1) + u", '')"_s;
    // IS rather than =, so that a film without the flag matches a stored null.
    same << u"f."_s + sql::quoted(layout.columns[size_t(Field::Sp)]) + u" IS ?18"_s;
    same << u"f."_s + id + u" <= ?19"_s;
    // This text stops at ?19 and is the same for both values of titled.
    if (!layout.hasDerivedTables)
        return u"SELECT 1 FROM "_s + film + u" f WHERE "_s + same.join(u" AND "_s) + u" LIMIT 1"_s;
    const QString keys = sql::quoted(QString::fromUtf16(keysTable));
    const QString titleKey = u"k."_s + sql::quoted(columnName(Field::Elokuva));
    // The key only narrows the candidates: titles that differ in case alone share one, so the
    // exact comparison of the title in same still decides.
    const QString byKey = titled ? titleKey + u" = ?20"_s
                                 : u"("_s + titleKey + u" IS NULL OR "_s + titleKey + u" = '')"_s;
    return u"SELECT 1 FROM "_s + keys + u" k JOIN "_s + film + u" f ON f."_s + id + u" = k.id WHERE "_s + byKey
           + u" AND "_s + same.join(u" AND "_s) + u" LIMIT 1"_s;
}

} // namespace

Result<DuplicateFinder> DuplicateFinder::prepare(const sql::Connection &db, const CatalogueLayout &layout)
{
    DuplicateFinder finder;
    // Only the address is kept, so the connection must outlive the finder.
    finder.db_ = &db;
    auto newest =
        db.prepare(u"SELECT coalesce(max("_s + sql::quoted(layout.id) + u"), 0) FROM "_s + sql::quoted(layout.table));
    if (!newest)
        return newest.error();
    auto read = db.readNumber(newest.value().get());
    if (!read)
        return read.error();
    finder.newestId_ = read.value();
    // Both statements stay unprepared here; isStored() has to return on the same zero before it
    // reaches for them.
    if (finder.newestId_ == 0)
        return finder;
    auto byTitle = db.prepare(duplicateSql(layout, true));
    if (!byTitle)
        return byTitle.error();
    auto untitled = db.prepare(duplicateSql(layout, false));
    if (!untitled)
        return untitled.error();
    finder.byTitle_ = std::move(byTitle.value());
    finder.untitled_ = std::move(untitled.value());
    return finder;
}

Result<bool> DuplicateFinder::isStored(const Texts &texts, std::optional<int> sp)
{
    if (newestId_ == 0)
        return false;
    const auto &title = texts[size_t(Field::Elokuva)];
    const bool titled = title && !title->isEmpty();
    sqlite3_stmt *statement = titled ? byTitle_.get() : untitled_.get();
    sql::StatementUse use(statement);
    for (int i = 0; i < textFieldCount; ++i) {
        const auto &value = texts[size_t(i)];
        // The bytes are not copied (SQLITE_STATIC), so the caller's texts must stay alive until
        // the step below. An empty view may have a null pointer, which SQLite would bind as null,
        // hence the "".
        if (value)
            sqlite3_bind_text(statement, i + 1, value->isEmpty() ? "" : value->data(), int(value->size()), SQLITE_STATIC);
    }
    sql::bindInt(statement, 18, sp ? std::optional<qint64>(*sp) : std::nullopt);
    sqlite3_bind_int64(statement, 19, newestId_);
    // Declared outside the block because the statement reads its bytes during the step.
    QByteArray key;
    // The count is the highest parameter number: 20 with the keys table, 19 for the plain scan,
    // where binding ?20 would be out of range.
    if (titled && sqlite3_bind_parameter_count(statement) >= 20) {
        key = foldForSearch(textFromUtf8(*title)).toUtf8();
        sqlite3_bind_text(statement, 20, key.constData(), int(key.size()), SQLITE_STATIC);
    }
    const int rc = sqlite3_step(statement);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE)
        return db_->error(rc);
    return rc == SQLITE_ROW;
}

} // namespace catalogue
