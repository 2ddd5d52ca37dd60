// The measure of an upgrade's work on a sample in memory; see upgrade_progress.h.

#include "upgrade_progress.h"
#include "catalogue_schema.h"
#include "schema_upgrade.h"
#include "sqlite_support.h"

#include <QStringList>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace catalogue {
namespace {

// Steps of SQLite's virtual machine between two counts.
constexpr int stepsPerCount = 1000;
// Films in the sample; a file of fewer is upgraded well within a second.
constexpr int sampleFilms = 400;
constexpr qint64 fewestFilmsMeasured = 5000;

struct SchemaObject {
    QString type, name, sql;
};

Result<QList<SchemaObject>> schemaOf(const sql::Connection &db)
{
    auto read = db.prepare(u"SELECT type, name, sql FROM main.sqlite_schema WHERE sql IS NOT NULL ORDER BY rowid"_s);
    if (!read)
        return read.error();
    sql::StatementUse use(read.value().get());
    QList<SchemaObject> objects;
    int rc;
    while ((rc = sqlite3_step(use.get())) == SQLITE_ROW) {
        objects.append({sql::columnText(use.get(), 0).value_or(QString()), sql::columnText(use.get(), 1).value_or(QString()),
                        sql::columnText(use.get(), 2).value_or(QString())});
    }
    if (rc != SQLITE_DONE)
        return db.error(rc);
    return objects;
}

// The file's schema made again in memory: the tables first (without the
// tables a virtual table keeps for itself, which it makes), then the rest.
Status copySchema(const sql::Connection &memory, const QList<SchemaObject> &objects)
{
    QStringList virtualTables;
    for (const SchemaObject &object : objects) {
        if (object.sql.startsWith(u"CREATE VIRTUAL TABLE"_s, Qt::CaseInsensitive))
            virtualTables << object.name + u'_';
    }
    auto ownedByVirtual = [&](const QString &name) {
        return std::any_of(virtualTables.begin(), virtualTables.end(),
                           [&](const QString &prefix) { return name.startsWith(prefix); });
    };
    for (const bool tables : {true, false}) {
        for (const SchemaObject &object : objects) {
            if ((object.type == u"table"_s) != tables || object.name.startsWith(u"sqlite_"_s) || ownedByVirtual(object.name))
                continue;
            if (Status s = memory.execute(object.sql); !s)
                return s;
        }
    }
    return {};
}

// The first films of the file put in the memory's film table, as a program writing them would.
Result<qint64> copySample(const sql::Connection &db, const sql::Connection &memory, const CatalogueLayout &layout)
{
    const QString table = sql::quoted(layout.table);
    auto read = db.prepare(u"SELECT * FROM main."_s + table + u" LIMIT "_s + QString::number(sampleFilms));
    if (!read)
        return read.error();
    const int columns = sqlite3_column_count(read.value().get());
    QStringList places;
    for (int i = 1; i <= columns; ++i)
        places << u'?' + QString::number(i);
    auto write = memory.prepare(u"INSERT INTO "_s + table + u" VALUES ("_s + places.join(u", "_s) + u')');
    if (!write)
        return write.error();
    sql::StatementUse reading(read.value().get());
    qint64 copied = 0;
    int rc;
    while ((rc = sqlite3_step(reading.get())) == SQLITE_ROW) {
        sql::StatementUse writing(write.value().get());
        for (int i = 0; i < columns; ++i)
            sqlite3_bind_value(writing.get(), i + 1, sqlite3_column_value(reading.get(), i));
        if (const int written = sqlite3_step(writing.get()); written != SQLITE_DONE)
            return memory.error(written);
        ++copied;
    }
    if (rc != SQLITE_DONE)
        return db.error(rc);
    return copied;
}

// The upgrade's steps per film, measured on the sample; 0 when it could not be.
double stepsPerFilm(const sql::Connection &db, const CatalogueLayout &layout)
{
    auto schema = schemaOf(db);
    if (!schema)
        return 0;
    auto opened = sql::Connection::openInMemory();
    if (!opened)
        return 0;
    const sql::Connection &memory = opened.value();
    registerFunctions(memory.handle());
    if (!copySchema(memory, schema.value()))
        return 0;
    auto films = copySample(db, memory, layout);
    if (!films || films.value() == 0)
        return 0;
    double steps = 0;
    sqlite3_progress_handler(
        memory.handle(), stepsPerCount,
        [](void *counted) {
            *static_cast<double *>(counted) += stepsPerCount;
            return 0;
        },
        &steps);
    CatalogueLayout sampled = layout;
    if (!memory.execute(u"BEGIN"_s) || !upgradeSchema(memory, sampled))
        return 0;
    return steps / double(films.value());
}

Result<qint64> filmCount(const sql::Connection &db, const CatalogueLayout &layout)
{
    auto count = db.prepare(u"SELECT count(*) FROM main."_s + sql::quoted(layout.table));
    if (!count)
        return count.error();
    return db.readNumber(count.value().get());
}

} // namespace

UpgradeProgress::UpgradeProgress(const sql::Connection &db, const CatalogueLayout &layout, Report report)
    : db_(db.handle()), report_(std::move(report))
{
    auto films = filmCount(db, layout);
    if (films && films.value() >= fewestFilmsMeasured)
        expectedSteps_ = stepsPerFilm(db, layout) * double(films.value());
    reported_ = 0;
    if (report_)
        report_(0);
    if (expectedSteps_ > 0)
        sqlite3_progress_handler(db_, stepsPerCount, counted, this);
}

UpgradeProgress::~UpgradeProgress()
{
    if (expectedSteps_ > 0)
        sqlite3_progress_handler(db_, 0, nullptr, nullptr);
}

int UpgradeProgress::counted(void *self)
{
    auto *progress = static_cast<UpgradeProgress *>(self);
    progress->steps_ += stepsPerCount;
    // 100 is said only once the upgrade is committed.
    const int percent = std::min(99, int(progress->steps_ * 100 / progress->expectedSteps_));
    if (percent > progress->reported_) {
        progress->reported_ = percent;
        if (progress->report_)
            progress->report_(percent);
    }
    return 0; // an upgrade is never cut short
}

void UpgradeProgress::finished()
{
    if (report_ && reported_ < 100)
        report_(100);
    reported_ = 100;
}

} // namespace catalogue
