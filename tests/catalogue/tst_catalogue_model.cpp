// Long random sequences of store operations, each run against the store and
// against a plain in-memory model of the cursor (a vector of rows), compared
// after every step: the cursor, what it shows, the film count through the
// second opening, and now and then every value in the file. Fixed seeds make
// every failure repeatable.

#include "store_fixture.h"

#include <QRandomGenerator>
#include <QtTest>

#include <sqlite3.h>

#include <vector>

using namespace catalogue;
using State = CatalogueStore::State;

namespace {

// Compared whole, number and every value, so a list of these can be checked against the rows read
// from the file in one step.
struct Row {
    qint64 id = 0;
    FilmRecord record;
    bool operator==(const Row &) const = default;
};

// The cursor as the store promises it, over rows held in memory.
class Model {
public:
    // Kept in ascending id order: new rows are appended with a larger id and erasing keeps the
    // order. The moves and the search rely on this when they take the first row that fits.
    std::vector<Row> rows;
    qint64 lastId = 0; // ids are never given out twice
    State state = State::NoRow;
    // The current film's id. After a delete it stays at the removed id, so moves go on from the
    // gap: with films 1, 2, 3 and 2 deleted, next gives 3 and previous gives 1.
    qint64 position = 0;
    // The record as stored and the record with edits. On a row, a difference between the two is
    // what makes leave() write.
    FilmRecord loaded, shown;
    bool noMatch = false;

    // Unlike a plain refresh, opening also clears the result of the last search.
    void open() { refresh(); noMatch = false; }

    // Goes to the first film without calling leave(), so unsaved edits and a pending new film are
    // dropped.
    void refresh()
    {
        if (rows.empty())
            makeNoRow(0);
        else
            makeCurrent(rows.front());
    }

    void setText(Field field, const QString &text)
    {
        if (state != State::OnRow && state != State::PendingNew)
            return;
        // Typing back what the loaded record shows restores the loaded value itself, so an undone
        // edit leaves nothing to write. Any other empty text becomes null: 'a' erased gives null,
        // not ''.
        if (text == loaded.shown(field))
            shown.text(field) = loaded.text(field);
        else
            shown.text(field) = text.isEmpty() ? std::nullopt : std::optional<QString>(text);
    }

    void setSpeed(std::optional<int> sp)
    {
        if (state == State::OnRow || state == State::PendingNew)
            shown.sp = sp;
    }

    // Tries the move on copies. The target chooses among the rows as they would be after the
    // pending write, and only if it finds one are that write and the new id taken over. With no
    // target, the edits, the state and the position all stay as they were.
    template <typename Target>
    void move(Target target)
    {
        std::vector<Row> after = rows;
        qint64 idAfter = lastId;
        leave(after, idAfter);
        if (const Row *row = target(after)) {
            const Row found = *row;
            rows = after;
            lastId = idAfter;
            makeCurrent(found);
        }
    }

    void first() { move([](const std::vector<Row> &r) { return r.empty() ? nullptr : &r.front(); }); }
    void last() { move([](const std::vector<Row> &r) { return r.empty() ? nullptr : &r.back(); }); }
    // A filled-in new film can itself be the target: pending with position 3 as the last id,
    // leave() adds it as 4 to the copy, and 4 is the first id above 3.
    void next()
    {
        move([this](const std::vector<Row> &r) -> const Row * {
            for (const Row &row : r)
                if (row.id > position)
                    return &row;
            return nullptr;
        });
    }
    void previous()
    {
        // Walks backwards, so the first smaller id met is the nearest one.
        move([this](const std::vector<Row> &r) -> const Row * {
            for (auto it = r.rbegin(); it != r.rend(); ++it)
                if (it->id < position)
                    return &*it;
            return nullptr;
        });
    }
    // Searches forward from the position without wrapping round. The whole value must match,
    // letter case aside, and a null never matches, not even an empty search text. A miss moves
    // nothing, so edits stay unsaved.
    void find(Field field, const QString &text)
    {
        bool hit = false;
        move([&](const std::vector<Row> &r) -> const Row * {
            for (const Row &row : r) {
                const auto &value = row.record.text(field);
                if (row.id > position && value && value->compare(text, Qt::CaseInsensitive) == 0) {
                    hit = true;
                    return &row;
                }
            }
            return nullptr;
        });
        noMatch = !hit;
    }

    // Writes to the real rows at once, as there is no target that could fail. If a filled-in new
    // film was pending, it is stored and its id becomes the position; a blank one is simply
    // started again.
    void addNew()
    {
        const qint64 written = leave(rows, lastId);
        if (written)
            position = written;
        state = State::PendingNew;
        loaded = shown = FilmRecord();
    }

    // Edits not yet saved go with the film. lastId is left alone, so the removed number does not
    // come back.
    bool remove()
    {
        if (state != State::OnRow)
            return false;
        std::erase_if(rows, [this](const Row &row) { return row.id == position; });
        makeNoRow(position);
        return true;
    }

    bool update()
    {
        if (state != State::OnRow && state != State::PendingNew)
            return false;
        // A blank new film is not stored. The cursor returns to the film at the position, or to no
        // row if that film was deleted before the new one was begun.
        if (state == State::PendingNew && shown.isBlank()) {
            if (const Row *row = byId(position))
                makeCurrent(*row);
            else
                makeNoRow(position);
            return true;
        }
        // Zero means there was nothing to write, and the cursor then stays as it is. Otherwise the
        // row is read back, which makes loaded equal to shown again.
        const qint64 written = leave(rows, lastId);
        if (written)
            makeCurrent(*byId(written));
        return true;
    }

private:
    // Stores what is shown into r; the id written, or 0.
    qint64 leave(std::vector<Row> &r, qint64 &id) const
    {
        // Const, so it changes rows only through its arguments: move() passes copies, addNew() and
        // update() the real members. Ids start from 1 because of the increment before use, which
        // leaves 0 free to mean nothing written.
        if (state == State::OnRow && shown != loaded) {
            for (Row &row : r)
                if (row.id == position)
                    row.record = shown;
            return position;
        }
        if (state == State::PendingNew && !shown.isBlank()) {
            r.push_back({++id, shown});
            return id;
        }
        return 0;
    }
    // The pointer goes into rows and holds only until rows changes.
    const Row *byId(qint64 id) const
    {
        for (const Row &row : rows)
            if (row.id == id)
                return &row;
        return nullptr;
    }
    void makeCurrent(const Row &row)
    {
        state = State::OnRow;
        position = row.id;
        loaded = shown = row.record;
    }
    void makeNoRow(qint64 at)
    {
        state = State::NoRow;
        position = at;
        loaded = shown = FilmRecord();
    }
};

// Every row in the file, as stored.
std::vector<Row> rowsOnDisk(const QString &path)
{
    // Reads through a read-only connection of its own, past the store, in the same id order as the
    // model's rows. A statement that can't be prepared gives an empty list.
    std::vector<Row> rows;
    sqlite3 *db = nullptr;
    sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    QStringList names;
    for (const ColumnInfo &column : columns)
        names << u'"' + QString::fromUtf16(column.name) + u'"';
    const QByteArray select = ("SELECT filmikortisto_id, " + names.join(", ")
                               + " FROM VideoTietokanta ORDER BY filmikortisto_id").toUtf8();
    sqlite3_stmt *statement = nullptr;
    sqlite3_prepare_v2(db, select.constData(), -1, &statement, nullptr);
    while (statement && sqlite3_step(statement) == SQLITE_ROW) {
        Row row;
        row.id = sqlite3_column_int64(statement, 0);
        // The id is result column 0, so text field i is at i + 1 and the speed, last of the
        // columns, is at fieldCount.
        for (int i = 0; i < textFieldCount; ++i) {
            // A null is left unset, so that null and an empty text count as different in the
            // comparison.
            if (sqlite3_column_type(statement, i + 1) != SQLITE_NULL)
                row.record.texts[i] = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(statement, i + 1)));
        }
        if (sqlite3_column_type(statement, fieldCount) != SQLITE_NULL)
            row.record.sp = sqlite3_column_int(statement, fieldCount);
        rows.push_back(row);
    }
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return rows;
}

// Few and similar on purpose of matching often: pairs differing only in letter case, also outside
// ASCII, one text that is the start of another, and characters with a meaning in SQL.
constexpr const char16_t *texts[] = {u"", u"a", u"A", u"ä", u"Ä", u"aa", u"Åke", u"åKE", u"x'y", u"%"};
constexpr Field typedFields[] = {Field::Elokuva, Field::Kategoria, Field::Numero, Field::Kesto, Field::Muuta};
// All of these are typed into as well, so searches have something to hit.
constexpr Field searchedFields[] = {Field::Elokuva, Field::Kategoria, Field::Numero};

} // namespace

class tst_CatalogueModel : public QObject {
    Q_OBJECT

private slots:
    void randomSequences_data();
    void randomSequences();
};

void tst_CatalogueModel::randomSequences_data()
{
    QTest::addColumn<quint32>("seed");
    for (quint32 seed : {1u, 2u, 3u, 20261220u})
        QTest::addRow("seed %u", seed) << seed;
}

void tst_CatalogueModel::randomSequences()
{
    QFETCH(quint32, seed);
    constexpr int steps = 500;

    QTemporaryDir dir;
    const QString path = fixture::cataloguePath(dir);
    auto store = fixture::open(path);
    QVERIFY(store);
    auto counter = fixture::openCounter(path);
    QVERIFY(counter);
    Model model;
    model.open();
    // The one source of chance for the whole run. An extra draw anywhere changes every later step
    // of every seed.
    QRandomGenerator random(seed);
    auto pick = [&](const auto &table) { return table[random.bounded(int(std::size(table)))]; };

    for (int step = 0; step < steps; ++step) {
        QString did;
        // Both stay true for a move or search that finds nothing, which counts as success. Only
        // delete and update can be refused by the model.
        bool storeOk = true, modelOk = true;
        // From 0 to 99 against rising limits, so each branch's share is the gap to the limit
        // before it: typing below 30 is 30 in a hundred, speed below 34 is 4.
        const int choice = random.bounded(100);
        if (choice < 30) {
            const Field field = pick(typedFields);
            const QString text = QString::fromUtf16(pick(texts));
            did = QStringLiteral("type '%1' into %2").arg(text, columnName(field));
            store->setShownText(field, text);
            model.setText(field, text);
        } else if (choice < 34) {
            const int value = random.bounded(3);
            // Speeds 0 and 1 are stored as they are; 2 stands for null.
            const std::optional<int> sp = value == 2 ? std::nullopt : std::optional<int>(value);
            did = QStringLiteral("speed %1").arg(value);
            store->setShownSpeed(sp);
            model.setSpeed(sp);
        } else if (choice < 46) {
            did = QStringLiteral("add new");
            storeOk = store->addNew().ok();
            model.addNew();
        } else if (choice < 52) {
            did = QStringLiteral("first");
            storeOk = store->moveFirst().ok();
            model.first();
        } else if (choice < 57) {
            did = QStringLiteral("last");
            storeOk = store->moveLast().ok();
            model.last();
        } else if (choice < 67) {
            did = QStringLiteral("next");
            storeOk = store->moveNext().ok();
            model.next();
        } else if (choice < 73) {
            did = QStringLiteral("previous");
            storeOk = store->movePrevious().ok();
            model.previous();
        } else if (choice < 78) {
            did = QStringLiteral("delete");
            storeOk = store->remove().ok();
            modelOk = model.remove();
        } else if (choice < 85) {
            did = QStringLiteral("update");
            storeOk = store->update().ok();
            modelOk = model.update();
        } else if (choice < 94) {
            const Field field = pick(searchedFields);
            const QString text = QString::fromUtf16(pick(texts));
            did = QStringLiteral("find '%1' in %2").arg(text, columnName(field));
            // The name goes in lower case, so the store has to find the column regardless of
            // letter case.
            storeOk = store->findNext(columnName(field).toLower(), text).ok();
            model.find(field, text);
        } else if (choice < 97) {
            did = QStringLiteral("refresh");
            storeOk = store->refresh().ok();
            model.refresh();
        } else {
            did = QStringLiteral("restart");
            // Closed before it is opened again, and without an update: whatever was typed but not
            // saved must be gone, as in the model.
            store.reset();
            store = fixture::open(path);
            QVERIFY(store);
            model.open();
        }

        // The description goes in last, so a percent sign typed in this step is not taken for a
        // place marker.
        const QByteArray where = QStringLiteral("step %1: %2").arg(step).arg(did).toUtf8();
        QVERIFY2(storeOk == modelOk, where.constData());
        QVERIFY2(store->state() == model.state, where.constData());
        QVERIFY2(store->position() == model.position, where.constData());
        QVERIFY2(store->loaded() == model.loaded, where.constData());
        QVERIFY2(store->shown() == model.shown, where.constData());
        QVERIFY2(store->noMatch() == model.noMatch, where.constData());
        // The second connection stays open through restarts and must see each write at once; a
        // film still pending is not counted.
        QVERIFY2(counter->recordCount().value() == qint64(model.rows.size()), where.constData());
        // Reading the whole file is done at steps 0, 25, 50 and so on, and after the last step,
        // 499.
        if (step % 25 == 0 || step == steps - 1)
            QVERIFY2(rowsOnDisk(path) == model.rows, where.constData());
    }
}

QTEST_GUILESS_MAIN(tst_CatalogueModel)
#include "tst_catalogue_model.moc"
