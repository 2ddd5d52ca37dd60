// Reading a catalogue's films for the writers; see catalogue_films.h. The one
// statement names the columns as the file spells them, each quoted.

#include "catalogue_films.h"

#include <sqlite3.h>


namespace exchange {

// Reads a catalogue row by row and hands each film to a callback. extraColumnsOf() lists the
// columns fieldByName() does not know; forEachFilm() fills extras in the order of that list, and
// extra() finds the place by name, so both need the same list. One CatalogueFilm is refilled for
// every row, so a callback must copy what it keeps.
std::optional<QString> CatalogueFilm::extra(const QStringList &columns, QStringView name) const
{
    for (qsizetype i = 0; i < columns.size(); ++i) {
        if (columns[i].compare(name, Qt::CaseInsensitive) == 0)
            return extras.at(size_t(i));
    }
    return std::nullopt;
}

catalogue::Result<QStringList> extraColumnsOf(const transfer::CatalogueConnection &db)
{
    auto columns = db.filmColumns();
    if (!columns)
        return columns.error();
    QStringList extras;
    for (const QString &name : columns.value()) {
        if (!catalogue::fieldByName(name))
            extras << name;
    }
    return extras;
}

catalogue::Status forEachFilm(const transfer::CatalogueConnection &db, const QStringList &extraColumns,
                              const std::function<bool(const CatalogueFilm &)> &each)
{
    auto order = db.orderColumn();
    if (!order)
        return order.error();
    // The order column becomes result column 0, the film's id; the card's columns and the extra
    // ones follow. The reading loop counts on catalogue::columns holding the text fields first and
    // sp after them.
    QStringList quoted{catalogue::sql::quoted(order.value())};
    for (const catalogue::ColumnInfo &column : catalogue::columns)
        quoted << catalogue::sql::quoted(QString::fromUtf16(column.name));
    for (const QString &name : extraColumns)
        quoted << catalogue::sql::quoted(name);
    // Both parts go in through one arg() call, so that a column name with %2 in it is not taken
    // for a place to fill.
    const QString sql = QStringLiteral("SELECT %1 FROM VideoTietokanta ORDER BY %2")
                            .arg(quoted.join(QLatin1Char(',')), catalogue::sql::quoted(order.value()));
    // One read transaction: the file shows one moment even if the program writes meanwhile.
    if (auto begun = db.execute(QStringLiteral("BEGIN")); !begun)
        return begun;
    // Declared before statement and so destroyed after it: COMMIT comes last on every way out, an
    // early return included.
    struct EndRead {
        sqlite3 *db;
        ~EndRead() { sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr); }
    } endRead{db.handle()};
    auto statement = db.prepare(sql);
    if (!statement)
        return statement.error();
    sqlite3_stmt *raw = statement.value().get();
    CatalogueFilm film;
    int rc = SQLITE_OK;
    while ((rc = sqlite3_step(raw)) == SQLITE_ROW) {
        film.id = sqlite3_column_int64(raw, 0);
        for (int i = 0; i < catalogue::textFieldCount; ++i)
            film.record.texts[size_t(i)] = catalogue::sql::columnText(raw, 1 + i);
        film.record.sp = catalogue::sql::columnInt(raw, 1 + catalogue::textFieldCount);
        film.extras.resize(size_t(extraColumns.size()));
        for (qsizetype i = 0; i < extraColumns.size(); ++i)
            film.extras[size_t(i)] = catalogue::sql::columnText(raw, int(2 + catalogue::textFieldCount + i));
        // Stopping early is a success, with the same empty status as a full read.
        if (!each(film))
            return {};
    }
    if (rc != SQLITE_DONE)
        return db.error(rc);
    return {};
}

} // namespace exchange
