// The catalogue store: the cursor behind the main window's record navigator,
// over the film table of one SQLite file. The cursor's states and their rules
// are written down in catalogue_store.h; checkInvariants() below asserts them
// after every operation in debug builds.
//
// Storing an edited film reads it first, inside the write's transaction, and
// writes only the fields typed into the window; a field another program
// changed too stops the write before anything is written (see the header).
//
// Each move looks its target up with one kept statement (by id, LIMIT 1), and
// a search with one lookup in the search keys' index, so a step costs the same
// at any catalogue size. When leaving the
// current row has something to store, the store, the lookup of the target and
// the commit are one transaction: a move with no target rolls back and so
// writes nothing, and a failed write leaves file and cursor as they were.

#include "catalogue_store.h"
#include "catalogue_layout.h"
#include "catalogue_schema.h"
#include "deleted_films.h"
#include "file_marks.h"
#include "loan_history.h"
#include "opening_checks.h"
#include "schema_upgrade.h"
#include "sqlite_support.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cassert>
#include <functional>

using namespace Qt::StringLiterals;

namespace catalogue {

namespace {

struct Row {
    qint64 id = 0;
    FilmRecord record;
};

enum class LeaveAction { Nothing, UpdateRow, InsertRow };

constexpr int headerSize = 100;

StoreError fileError(StoreError::Kind kind, const QString &path, const QString &detail = {})
{
    StoreError error;
    error.kind = kind;
    error.path = path;
    error.detail = detail;
    return error;
}

// What the first bytes of a file say it is: refused before SQLite ever opens
// it, so that nothing can be written to a file that is not a catalogue.
Status checkHeader(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        const auto kind = file.error() == QFileDevice::OpenError && !QFileInfo(path).isReadable()
                              ? StoreError::Kind::NotReadable
                              : StoreError::Kind::Other;
        return fileError(kind, path, file.errorString());
    }
    const QByteArray header = file.read(headerSize);
    if (header.startsWith(QByteArrayLiteral("SQLite format 3\0")) && header.size() == headerSize)
        return {};
    const QByteArray signature = header.mid(4, 15);
    if (signature == "Standard Jet DB" || signature == "Standard ACE DB")
        return fileError(StoreError::Kind::LegacyJet, path);
    return fileError(StoreError::Kind::NotACatalogue, path,
                     QStringLiteral("Tiedosto ei ole SQLite-tietokanta."));
}

// Whether the window's value of a field differs from the value read: what the
// user typed (a null shown as the empty text is no change).
bool typed(const FilmRecord &read, const FilmRecord &shown, Field field)
{
    if (field == Field::Sp)
        return read.sp != shown.sp;
    return read.text(field) != shown.text(field);
}

// Whether two values of a field look different in the window.
bool showsOtherwise(const FilmRecord &a, const FilmRecord &b, Field field)
{
    if (field == Field::Sp)
        return a.sp != b.sp;
    return a.shown(field) != b.shown(field);
}

// The fields typed into the window that the file now holds otherwise than
// when they were read, and otherwise than typed.
std::vector<Field> conflictingFields(const FilmRecord &read, const FilmRecord &shown, const FilmRecord &stored)
{
    std::vector<Field> fields;
    for (const ColumnInfo &column : columns) {
        const Field field = column.field;
        if (typed(read, shown, field) && showsOtherwise(stored, read, field) && showsOtherwise(stored, shown, field))
            fields.push_back(field);
    }
    return fields;
}

} // namespace

struct CatalogueStore::Impl {
    QString path;
    sql::Connection db;
    bool readOnly = false;
    CatalogueLayout layout;

    State state = State::NoRow;
    qint64 position = 0;
    FilmRecord loaded;
    FilmRecord shown;
    bool noMatch = false;
    qint64 writes = 0;
    std::optional<EditConflict> conflict; // met by the last write that was refused for it
    std::optional<FilmRecord> deleted;    // read, and deleted by another program before the last write
    qint64 deletedAt = 0;                 // that film's id

    // Kept statements, each prepared when first used (so that opening costs
    // little more than reading the first film) and then bound each time. The
    // row readers return the id and then the eighteen columns in Field order.
    enum Which { FirstRow, LastRow, NextRow, PreviousRow, RowById, InsertRow, UpdateRow, DeleteRow, KeepCancelled, FindFirst };
    static constexpr int statementCount = FindFirst + searchableCount;
    std::array<QString, statementCount> sqlTexts;
    std::array<sql::Statement, statementCount> statements;

    void writeStatements();
    Result<sqlite3_stmt *> statement(int which);
    // Reads the row the statement finds; key, when given, is bound first.
    Result<std::optional<Row>> readRow(int which, std::optional<qint64> id, const QString *key = nullptr);
    Result<std::optional<Row>> findRow(int searchIndex, const QString &text);

    LeaveAction leaveAction() const;
    Status checkStoredFilm();
    Result<qint64> store(LeaveAction action);
    Status writeShown(LeaveAction action, const std::function<Result<bool>(qint64)> &inside);
    Status moveTo(const std::function<Result<std::optional<Row>>()> &target);
    Status move(const std::function<Result<std::optional<Row>>()> &target);
    void makeCurrent(const Row &row);
    void makeNoRow(qint64 at);
    Status usable() const;
    void checkInvariants() const;

    static Result<std::unique_ptr<CatalogueStore>> openFile(const QString &givenPath, Opened *how,
                                                            const OpeningFeedback &feedback);
    Status removeCurrent();
    Status keepCancelledFilm();
};

// ---- open ---------------------------------------------------------------

// Whatever fails while a catalogue is opened, its first film read included,
// is a failure to open it.
Result<std::unique_ptr<CatalogueStore>> CatalogueStore::open(const QString &givenPath, Opened *how,
                                                             const OpeningFeedback &feedback)
{
    auto opened = Impl::openFile(givenPath, how, feedback);
    if (!opened) {
        StoreError error = opened.error();
        error.action = StoreError::Action::Opening;
        return error;
    }
    return opened;
}

Result<std::unique_ptr<CatalogueStore>> CatalogueStore::Impl::openFile(const QString &givenPath, Opened *how,
                                                                       const OpeningFeedback &feedback)
{
    const QFileInfo info(givenPath);
    const QString path = info.absoluteFilePath();
    auto d = std::make_unique<Impl>();
    d->path = path;

    if (info.isDir())
        return fileError(StoreError::Kind::IsDirectory, path);
    if (Status s = checkFileType(path); !s)
        return s.error();
    // A backup being put in the file's place, or another program's upgrade,
    // is waited out before the file is read, so that the opening reads the
    // file as it is once they are done (a restore renames a new file into
    // the name). The file stays open meanwhile: a restore about to begin
    // sees this program and does not.
    const OpenFile watched =
        waitWhileMarked(path, {FileMark::Restoring, FileMark::Upgrading}, [&](std::optional<FileMark> mark) {
            if (feedback.waitingFor) {
                feedback.waitingFor(!mark ? OtherProgram::None
                                    : *mark == FileMark::Restoring ? OtherProgram::Restoring
                                                                    : OtherProgram::Upgrading);
            }
        });
    const QFileInfo settled(path);
    const bool create = !settled.exists() || settled.size() == 0;
    if (!create) {
        if (Status s = checkHeader(path); !s)
            return s.error();
    }
    // SQLite would apply a log or roll back a journal at its first read,
    // before the file could prove to be this catalogue's.
    if (Status s = checkNoWriteAheadLog(path); !s)
        return s.error();
    if (!create) {
        if (Status s = rollBackHotJournal(path); !s)
            return s.error();
    }

    // Not SQLITE_OPEN_CREATE for an existing file: a file that vanished
    // meanwhile is an error, not a new catalogue in its place.
    const int flags = SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0);
    auto connection = sql::Connection::open(path, flags);
    if (!connection)
        return connection.error();
    d->db = std::move(connection.value());
    registerFunctions(d->db.handle());
    d->readOnly = sqlite3_db_readonly(d->db.handle(), "main") == 1;

    bool madeSchema = false;
    if (create) {
        if (d->readOnly)
            return fileError(StoreError::Kind::ReadOnly, path);
        // Another program may have begun writing the same new file; the
        // check and the creation are one transaction.
        sql::WriteTransaction transaction(d->db);
        if (!transaction.begun())
            return transaction.begun().error();
        auto existing = readLayout(d->db);
        if (existing) {
            d->layout = existing.value();
        } else {
            if (Status s = createSchema(d->db); !s)
                return s.error();
            d->layout = createdLayout();
            madeSchema = true;
        }
        if (Status s = transaction.commit(); !s)
            return s.error();
    } else {
        // Only reads until the file has proved to be a catalogue. A file of
        // an earlier version, or one that lacks a derived table or trigger,
        // is brought up to date at this opening, in one transaction: all of
        // it or, on failure, nothing. A file that may not be written is read
        // as it is.
        // The first film is read inside the upgrade too: a file that turns out
        // damaged there is refused with nothing written to it.
        auto layout = bringUpToDate(
            d->db,
            [&](const CatalogueLayout &upgraded) {
                d->layout = upgraded;
                d->writeStatements();
                return d->readRow(Impl::FirstRow, std::nullopt).status();
            },
            feedback);
        if (!layout)
            return layout.error();
        d->layout = layout.value();
    }
    // Of two programs starting at once, only the one that made the catalogue
    // says a new one was made.
    if (how)
        *how = madeSchema ? Opened::Created : Opened::Existing;

    d->writeStatements();
    std::unique_ptr<CatalogueStore> store(new CatalogueStore(std::move(d)));
    if (Status s = store->refresh(); !s)
        return s.error();
    return store;
}

void CatalogueStore::Impl::writeStatements()
{
    // The film table is "f" throughout, so that a search can join the keys to it.
    const QString table = sql::quoted(layout.table) + u" AS f"_s;
    const QString id = u"f."_s + sql::quoted(layout.id);
    QStringList names, assignments, places;
    for (int i = 0; i < fieldCount; ++i) {
        names << u"f."_s + sql::quoted(layout.columns[i]);
        // A field is written when its flag (?20 to ?37) says it was typed;
        // otherwise it keeps what the file holds.
        const QString column = sql::quoted(layout.columns[i]);
        assignments << column + QStringLiteral(" = CASE WHEN ?%1 THEN ?%2 ELSE ").arg(QString::number(fieldCount + 2 + i), QString::number(i + 1))
                           + column + u" END"_s;
        places << QStringLiteral("?%1").arg(i + 1);
    }
    const QString columnsRead = id + u", "_s + names.join(u", "_s);
    const QString select = u"SELECT "_s + columnsRead + u" FROM "_s + table;
    const QString plainTable = sql::quoted(layout.table);
    const QString plainId = sql::quoted(layout.id);

    sqlTexts[FirstRow] = select + u" ORDER BY "_s + id + u" LIMIT 1"_s;
    sqlTexts[LastRow] = select + u" ORDER BY "_s + id + u" DESC LIMIT 1"_s;
    sqlTexts[NextRow] = select + u" WHERE "_s + id + u" > ?1 ORDER BY "_s + id + u" LIMIT 1"_s;
    sqlTexts[PreviousRow] = select + u" WHERE "_s + id + u" < ?1 ORDER BY "_s + id + u" DESC LIMIT 1"_s;
    sqlTexts[RowById] = select + u" WHERE "_s + id + u" = ?1"_s;
    QStringList plainNames;
    for (const QString &name : layout.columns)
        plainNames << sql::quoted(name);
    sqlTexts[InsertRow] = u"INSERT INTO "_s + plainTable + u" ("_s + plainNames.join(u", "_s) + u") VALUES ("_s
                          + places.join(u", "_s) + u')';
    sqlTexts[UpdateRow] = u"UPDATE "_s + plainTable + u" SET "_s + assignments.join(u", "_s) + u" WHERE "_s
                          + plainId + u" = ?19"_s;
    sqlTexts[DeleteRow] = u"DELETE FROM "_s + plainTable + u" WHERE "_s + plainId + u" = ?1"_s;
    sqlTexts[KeepCancelled] = keepCancelledFilmSql(layout);
    const auto fields = searchableFields();
    for (int i = 0; i < searchableCount; ++i) {
        if (layout.hasDerivedTables) {
            // The key's index finds the id; the film comes with it in the same step.
            sqlTexts[FindFirst + i] = u"SELECT "_s + columnsRead + u" FROM "_s
                                      + sql::quoted(QString::fromUtf16(keysTable)) + u" AS k JOIN "_s + table
                                      + u" ON "_s + id + u" = k.id WHERE k."_s + sql::quoted(columnName(fields[i]))
                                      + u" = ?1 AND k.id > ?2 ORDER BY k.id LIMIT 1"_s;
        } else {
            sqlTexts[FindFirst + i] = u"SELECT "_s + id + u", f."_s + sql::quoted(layout.columns[int(fields[i])])
                                      + u" FROM "_s + table + u" WHERE "_s + id + u" > ?1 ORDER BY "_s + id;
        }
    }
}

Result<sqlite3_stmt *> CatalogueStore::Impl::statement(int which)
{
    if (!statements[which]) {
        auto prepared = db.prepare(sqlTexts[which]);
        if (!prepared)
            return prepared.error();
        statements[which] = std::move(prepared.value());
    }
    return statements[which].get();
}

CatalogueStore::CatalogueStore(std::unique_ptr<Impl> impl) : d(std::move(impl)) {}

// Closing the window ends the program without storing what is shown.
CatalogueStore::~CatalogueStore() = default;

// ---- reading ------------------------------------------------------------

Result<std::optional<Row>> CatalogueStore::Impl::readRow(int which, std::optional<qint64> id, const QString *key)
{
    auto prepared = statement(which);
    if (!prepared)
        return prepared.error();
    sqlite3_stmt *statement = prepared.value();
    sql::StatementUse use(statement);
    if (key) {
        sql::bindText(statement, 1, *key);
        sqlite3_bind_int64(statement, 2, *id);
    } else if (id) {
        sqlite3_bind_int64(statement, 1, *id);
    }
    const int rc = sqlite3_step(statement);
    if (rc == SQLITE_DONE)
        return std::optional<Row>();
    if (rc != SQLITE_ROW)
        return db.error(rc);
    Row row;
    row.id = sqlite3_column_int64(statement, 0);
    for (int i = 0; i < textFieldCount; ++i)
        row.record.texts[i] = sql::columnText(statement, i + 1);
    row.record.sp = sql::columnInt(statement, int(Field::Sp) + 1);
    return std::optional<Row>(std::move(row));
}

Result<std::optional<Row>> CatalogueStore::Impl::findRow(int searchIndex, const QString &text)
{
    const QString key = foldForSearch(text);
    if (layout.hasDerivedTables)
        return readRow(FindFirst + searchIndex, position, &key);

    // A file that may not be written and lacks its search keys: compare row
    // by row, folding as the keys would have been folded.
    auto prepared = statement(FindFirst + searchIndex);
    if (!prepared)
        return prepared.error();
    qint64 found = 0;
    {
        sqlite3_stmt *statement = prepared.value();
        sql::StatementUse use(statement);
        sqlite3_bind_int64(statement, 1, position);
        int rc;
        while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
            const auto value = sql::columnText(statement, 1);
            if (value && foldForSearch(*value) == key) {
                found = sqlite3_column_int64(statement, 0);
                break;
            }
        }
        if (rc == SQLITE_DONE)
            return std::optional<Row>();
        if (rc != SQLITE_ROW)
            return db.error(rc);
    }
    return readRow(RowById, found);
}

// ---- leaving a row ------------------------------------------------------

LeaveAction CatalogueStore::Impl::leaveAction() const
{
    switch (state) {
    case State::OnRow:
        return shown == loaded ? LeaveAction::Nothing : LeaveAction::UpdateRow;
    case State::PendingNew:
        return shown.isBlank() ? LeaveAction::Nothing : LeaveAction::InsertRow;
    case State::NoRow:
    case State::Closed:
        break;
    }
    return LeaveAction::Nothing;
}

// Before an edited film is written, inside the write's transaction: the film
// as the file holds it now. Gone, or changed by another program in a field
// typed into here, it is not written.
Status CatalogueStore::Impl::checkStoredFilm()
{
    auto current = readRow(RowById, position);
    if (!current)
        return current.status();
    if (!current.value()) {
        deleted = loaded;
        deletedAt = position;
        return fileError(StoreError::Kind::FilmDeleted, path);
    }
    const FilmRecord &stored = current.value()->record;
    std::vector<Field> fields = conflictingFields(loaded, shown, stored);
    if (fields.empty())
        return {};
    conflict = EditConflict{position, loaded, shown, stored, std::move(fields)};
    return fileError(StoreError::Kind::EditConflict, path);
}

// Writes what is shown, inside the caller's transaction; returns the id of
// the row written. Of a stored film only the fields typed into are written.
Result<qint64> CatalogueStore::Impl::store(LeaveAction action)
{
    assert(action != LeaveAction::Nothing);
    if (action == LeaveAction::UpdateRow) {
        if (Status s = checkStoredFilm(); !s)
            return s.error();
    }
    auto prepared = statement(action == LeaveAction::InsertRow ? InsertRow : UpdateRow);
    if (!prepared)
        return prepared.error();
    sqlite3_stmt *statement = prepared.value();
    sql::StatementUse use(statement);
    for (int i = 0; i < textFieldCount; ++i)
        sql::bindText(statement, i + 1, shown.texts[i]);
    sql::bindInt(statement, int(Field::Sp) + 1, shown.sp);
    if (action == LeaveAction::UpdateRow) {
        sqlite3_bind_int64(statement, fieldCount + 1, position);
        for (const ColumnInfo &column : columns)
            sqlite3_bind_int(statement, fieldCount + 2 + int(column.field), typed(loaded, shown, column.field));
    }
    const int rc = sqlite3_step(statement);
    if (rc != SQLITE_DONE)
        return db.error(rc);
    // Read inside the same transaction, the film cannot have gone since.
    assert(action == LeaveAction::InsertRow || sqlite3_changes(db.handle()) == 1);
    return action == LeaveAction::InsertRow ? sqlite3_last_insert_rowid(db.handle()) : position;
}

// Stores what is shown in a transaction of its own. inside() runs in the same
// transaction with the id written and says whether to commit; when it says
// no (or fails) the transaction rolls back and nothing was written.
Status CatalogueStore::Impl::writeShown(LeaveAction action, const std::function<Result<bool>(qint64)> &inside)
{
    using Action = StoreError::Action;
    if (readOnly)
        return during(Action::Storing, fileError(StoreError::Kind::ReadOnly, path));
    conflict.reset();
    deleted.reset();
    sql::WriteTransaction transaction(db);
    if (!transaction.begun())
        return during(Action::Storing, transaction.begun());
    auto written = store(action);
    if (!written)
        return during(Action::Storing, written.status());
    // What inside() reads (the film to show next) says itself that it read.
    auto keep = inside(written.value());
    if (!keep)
        return keep.status();
    if (!keep.value())
        return {};
    Status committed = during(Action::Storing, transaction.commit());
    if (committed)
        ++writes;
    return committed;
}

Status CatalogueStore::Impl::moveTo(const std::function<Result<std::optional<Row>>()> &target)
{
    const LeaveAction action = leaveAction();
    if (action == LeaveAction::Nothing) {
        auto row = target();
        if (!row)
            return row.status();
        if (row.value())
            makeCurrent(*row.value());
        return {};
    }
    std::optional<Row> found;
    Status written = writeShown(action, [&](qint64) -> Result<bool> {
        auto row = target(); // sees the row just written
        if (!row)
            return during(StoreError::Action::Reading, row.error());
        found = row.value();
        return found.has_value(); // no target: nothing is written
    });
    if (written && found)
        makeCurrent(*found);
    return written;
}

Status CatalogueStore::Impl::move(const std::function<Result<std::optional<Row>>()> &target)
{
    if (Status s = usable(); !s)
        return s;
    Status result = during(StoreError::Action::Reading, moveTo(target));
    checkInvariants();
    return result;
}

void CatalogueStore::Impl::makeCurrent(const Row &row)
{
    state = State::OnRow;
    position = row.id;
    loaded = row.record;
    shown = row.record;
}

void CatalogueStore::Impl::makeNoRow(qint64 at)
{
    state = State::NoRow;
    position = at;
    loaded = FilmRecord();
    shown = FilmRecord();
}

Status CatalogueStore::Impl::usable() const
{
    if (state == State::Closed)
        return fileError(StoreError::Kind::Closed, path);
    return {};
}

void CatalogueStore::Impl::checkInvariants() const
{
    switch (state) {
    case State::Closed:
        assert(!db);
        break;
    case State::NoRow:
        assert(db);
        assert(loaded.isBlank() && shown.isBlank());
        break;
    case State::OnRow:
        assert(db);
        break;
    case State::PendingNew:
        assert(db);
        assert(loaded == FilmRecord());
        break;
    }
}

// ---- the operations -----------------------------------------------------

CatalogueStore::State CatalogueStore::state() const { return d->state; }
QString CatalogueStore::path() const { return d->path; }
bool CatalogueStore::isReadOnly() const { return d->readOnly; }
const FilmRecord &CatalogueStore::loaded() const { return d->loaded; }
const FilmRecord &CatalogueStore::shown() const { return d->shown; }
bool CatalogueStore::noMatch() const { return d->noMatch; }
qint64 CatalogueStore::position() const { return d->position; }
qint64 CatalogueStore::writeCount() const { return d->writes; }
const std::optional<EditConflict> &CatalogueStore::conflict() const { return d->conflict; }
const std::optional<FilmRecord> &CatalogueStore::deletedFilm() const { return d->deleted; }

void CatalogueStore::settleDeletedFilm(DeletedFilm how)
{
    std::optional<FilmRecord> met = std::move(d->deleted);
    d->deleted.reset();
    // Only where it was met: the cursor may have gone elsewhere since.
    if (!met || d->state != State::OnRow || d->deletedAt != d->position || *met != d->loaded)
        return;
    if (how == DeletedFilm::StoreAsNew) {
        d->state = State::PendingNew;
        d->loaded = FilmRecord();
    } else {
        d->shown = d->loaded;
    }
    d->checkInvariants();
}

void CatalogueStore::settleConflict(Settle how)
{
    std::optional<EditConflict> met = std::move(d->conflict);
    d->conflict.reset();
    // Only where it was met: the cursor may have gone elsewhere since.
    if (!met || d->state != State::OnRow || met->filmId != d->position)
        return;
    FilmRecord settled = met->stored;
    for (const ColumnInfo &column : columns) {
        const Field field = column.field;
        const bool inConflict = std::find(met->fields.begin(), met->fields.end(), field) != met->fields.end();
        if (!typed(d->loaded, d->shown, field) || (inConflict && how == Settle::TakeStored))
            continue;
        if (field == Field::Sp)
            settled.sp = d->shown.sp;
        else
            settled.text(field) = d->shown.text(field);
    }
    d->loaded = met->stored;
    d->shown = settled;
    d->checkInvariants();
}

Result<CatalogueStore::Reread> CatalogueStore::rereadCurrent()
{
    if (Status s = d->usable(); !s)
        return s.error();
    auto read = [this](int which, std::optional<qint64> id) -> Result<std::optional<Row>> {
        auto row = d->readRow(which, id);
        if (!row)
            return during(StoreError::Action::Reading, row.error());
        return row;
    };
    if (d->state == State::NoRow) {
        auto first = read(Impl::FirstRow, std::nullopt);
        if (!first)
            return first.error();
        if (!first.value())
            return Reread::Same;
        d->makeCurrent(*first.value());
        d->checkInvariants();
        return Reread::Changed;
    }
    if (d->state != State::OnRow || d->shown != d->loaded)
        return Reread::Same;
    auto row = read(Impl::RowById, d->position);
    if (!row)
        return row.error();
    if (row.value()) {
        if (row.value()->record == d->loaded)
            return Reread::Same;
        d->makeCurrent(*row.value());
        d->checkInvariants();
        return Reread::Changed;
    }
    // Deleted: on to the next film, or the one before when it was the last.
    auto next = read(Impl::NextRow, d->position);
    if (!next)
        return next.error();
    if (!next.value()) {
        next = read(Impl::PreviousRow, d->position);
        if (!next)
            return next.error();
    }
    if (next.value())
        d->makeCurrent(*next.value());
    else
        d->makeNoRow(d->position);
    d->checkInvariants();
    return Reread::Deleted;
}

void CatalogueStore::setShownText(Field field, const QString &text)
{
    // With no row there is nothing the text could be stored in.
    if (field == Field::Sp || d->state == State::NoRow || d->state == State::Closed)
        return;
    std::optional<QString> &value = d->shown.text(field);
    if (text == d->loaded.shown(field))
        value = d->loaded.text(field);
    else if (text.isEmpty())
        value.reset();
    else
        value = text;
}

void CatalogueStore::setShownSpeed(std::optional<int> sp)
{
    if (d->state == State::NoRow || d->state == State::Closed)
        return;
    d->shown.sp = sp;
}

Status CatalogueStore::addNew()
{
    if (Status s = d->usable(); !s)
        return s;
    const LeaveAction action = d->leaveAction();
    qint64 at = d->position;
    if (action != LeaveAction::Nothing) {
        Status written = d->writeShown(action, [&](qint64 id) -> Result<bool> {
            at = id;
            return true;
        });
        if (!written)
            return written;
    }
    d->state = State::PendingNew;
    d->position = at;
    d->loaded = FilmRecord();
    d->shown = FilmRecord();
    d->checkInvariants();
    return {};
}

Status CatalogueStore::moveFirst()
{
    return d->move([this] { return d->readRow(Impl::FirstRow, std::nullopt); });
}

Status CatalogueStore::moveLast()
{
    return d->move([this] { return d->readRow(Impl::LastRow, std::nullopt); });
}

Status CatalogueStore::moveNext()
{
    return d->move([this] { return d->readRow(Impl::NextRow, d->position); });
}

Status CatalogueStore::movePrevious()
{
    return d->move([this] { return d->readRow(Impl::PreviousRow, d->position); });
}

Status CatalogueStore::moveTo(qint64 id)
{
    bool found = false;
    Status result = d->move([this, id, &found]() -> Result<std::optional<Row>> {
        auto row = d->readRow(Impl::RowById, id);
        found = row.ok() && row.value().has_value();
        return row;
    });
    if (result.ok() && !found)
        return during(StoreError::Action::Reading,
                      fileError(StoreError::Kind::NoCurrentRow, d->path,
                                QStringLiteral("Elokuvaa ei enää ole kortistossa.")));
    return result;
}

Status CatalogueStore::remove()
{
    return during(StoreError::Action::Deleting, d->removeCurrent());
}

Status CatalogueStore::Impl::removeCurrent()
{
    if (Status s = usable(); !s)
        return s;
    if (state != State::OnRow)
        return fileError(StoreError::Kind::NoCurrentRow, path);
    if (readOnly)
        return fileError(StoreError::Kind::ReadOnly, path);
    {
        sql::WriteTransaction transaction(db);
        if (!transaction.begun())
            return transaction.begun();
        auto prepared = statement(DeleteRow);
        if (!prepared)
            return prepared.status();
        sql::StatementUse use(prepared.value());
        sqlite3_bind_int64(use.get(), 1, position);
        if (const int rc = sqlite3_step(use.get()); rc != SQLITE_DONE)
            return db.error(rc);
        if (Status s = transaction.commit(); !s)
            return s;
        ++writes;
    }
    makeNoRow(position);
    checkInvariants();
    return {};
}

Status CatalogueStore::edit()
{
    if (Status s = d->usable(); !s)
        return s;
    if (d->state != State::OnRow && d->state != State::PendingNew)
        return during(StoreError::Action::Storing, fileError(StoreError::Kind::NoCurrentRow, d->path));
    return {};
}

Status CatalogueStore::update()
{
    if (Status s = edit(); !s)
        return s;
    const LeaveAction action = d->leaveAction();
    if (action == LeaveAction::Nothing) {
        if (d->state == State::PendingNew) {
            // A blank new row is dropped; the cursor goes back to where it stood.
            auto row = d->readRow(Impl::RowById, d->position);
            if (!row)
                return during(StoreError::Action::Reading, row.status());
            if (row.value())
                d->makeCurrent(*row.value());
            else
                d->makeNoRow(d->position);
        }
        d->checkInvariants();
        return {};
    }
    // Read back what the file now holds, so that loaded() is exactly that.
    std::optional<Row> stored;
    Status written = d->writeShown(action, [&](qint64 id) -> Result<bool> {
        auto row = d->readRow(Impl::RowById, id); // the read-back is part of storing
        if (!row)
            return during(StoreError::Action::Storing, row.error());
        stored = row.value();
        return true;
    });
    if (!written)
        return written;
    if (stored)
        d->makeCurrent(*stored);
    d->checkInvariants();
    return {};
}

Status CatalogueStore::close()
{
    if (d->state == State::Closed)
        return {};
    d->state = State::Closed;
    d->loaded = FilmRecord();
    d->shown = FilmRecord();
    // Statements first: a connection closes fully only when none is left.
    for (auto &statement : d->statements)
        statement.reset();
    d->db = {};
    d->checkInvariants();
    return {};
}

// A new film cancelled with something typed into it goes among the deleted
// films, so that what was typed can be had back. A file that may not be
// written could not have stored the film either: it is dropped as before.
Status CatalogueStore::Impl::keepCancelledFilm()
{
    if (state != State::PendingNew || shown.isBlank() || readOnly)
        return {};
    sql::WriteTransaction transaction(db);
    if (!transaction.begun())
        return transaction.begun();
    auto prepared = statement(KeepCancelled);
    if (!prepared)
        return prepared.status();
    {
        sql::StatementUse use(prepared.value());
        for (int i = 0; i < textFieldCount; ++i)
            sql::bindText(use.get(), i + 1, shown.texts[i]);
        sql::bindInt(use.get(), int(Field::Sp) + 1, shown.sp);
        if (const int rc = sqlite3_step(use.get()); rc != SQLITE_DONE)
            return db.error(rc);
    }
    if (Status s = transaction.commit(); !s)
        return s;
    ++writes;
    return {};
}

Status CatalogueStore::refresh()
{
    if (Status s = d->usable(); !s)
        return s;
    if (Status s = during(StoreError::Action::Storing, d->keepCancelledFilm()); !s)
        return s;
    auto row = d->readRow(Impl::FirstRow, std::nullopt);
    if (!row)
        return during(StoreError::Action::Reading, row.status());
    if (row.value())
        d->makeCurrent(*row.value());
    else
        d->makeNoRow(0);
    d->checkInvariants();
    return {};
}

Status CatalogueStore::changeLoan(const LoanChange &change)
{
    if (Status s = d->usable(); !s)
        return s;
    if (d->readOnly)
        return during(StoreError::Action::Storing, fileError(StoreError::Kind::ReadOnly, d->path));
    {
        sql::WriteTransaction transaction(d->db);
        if (!transaction.begun())
            return during(StoreError::Action::Storing, transaction.begun());
        if (auto written = writeLoan(d->db, d->layout, change); !written)
            return during(StoreError::Action::Storing, written.error());
        if (Status s = transaction.commit(); !s)
            return during(StoreError::Action::Storing, s);
        ++d->writes;
    }
    if (d->state == State::OnRow && d->position == change.filmId) {
        const bool lent = change.kind == LoanChange::Kind::Lend;
        const std::optional<QString> borrower = lent ? std::optional<QString>(change.borrower.trimmed()) : std::nullopt;
        const std::optional<QString> date = lent ? std::optional<QString>(change.date) : std::nullopt;
        for (FilmRecord *record : {&d->loaded, &d->shown}) {
            record->text(Field::Lainassa) = borrower;
            record->text(Field::Paivamaara) = date;
        }
    }
    d->checkInvariants();
    return {};
}

Status CatalogueStore::findNext(QStringView column, const QString &text)
{
    if (Status s = d->usable(); !s)
        return s;
    const auto field = fieldByName(column);
    const int index = field ? searchableIndex(*field) : -1;
    if (index < 0)
        return fileError(StoreError::Kind::UnknownColumn, d->path, column.toString());
    bool hit = false;
    Status result = during(StoreError::Action::Reading, d->moveTo([&]() -> Result<std::optional<Row>> {
        auto row = d->findRow(index, text);
        hit = row.ok() && row.value().has_value();
        return row;
    }));
    if (result.ok())
        d->noMatch = !hit;
    d->checkInvariants();
    return result;
}

} // namespace catalogue
