// The film list's filter against a reference of its own: a brute-force walk
// over every film of a catalogue of random Unicode texts, which folds each
// list column as the search folds and looks for every word in it. The
// program's answer must be the reference's, from the trigram index and from
// a file without it (film by film), in record order and sorted. Beside it the
// cases that once went wrong: a field that begins with U+FEFF, the characters
// the index's tokenizer takes for one another, white space other than a
// space between words, and filters of thousands of words.

#include "store_fixture.h"

#include "catalogue_schema.h"
#include "film_list_source.h"

#include <QFile>
#include <QRandomGenerator>
#include <QtTest>

#include <sqlite3.h>

#include <algorithm>
#include <set>

using namespace catalogue;
using namespace Qt::StringLiterals;
using Order = FilmListSource::Order;

namespace {

// A list column as the user sees it: these fields joined by the separator.
struct ReferenceColumn {
    std::vector<Field> fields;
    // Left empty for a column of one field, where nothing is joined.
    QString separator;
};

// The columns are written out here by hand and not asked of the program, so that an error there
// cannot repeat itself in the reference. Actors joined by a comma and a space mean that the word
// "g," finds the column "g, h".
const std::vector<ReferenceColumn> &referenceColumns()
{
    static const std::vector<ReferenceColumn> columns{
        {{Field::Elokuva}, {}},
        {{Field::Alkuperainen}, {}},
        {{Field::Ohjaaja}, {}},
        {{Field::Nayttelijat1, Field::Nayttelijat2, Field::Nayttelijat3, Field::Nayttelijat4}, QStringLiteral(", ")},
        {{Field::Kategoria}, {}},
        {{Field::ValmVuosi}, {}},
        {{Field::Numero}, {}},
        {{Field::Lainassa, Field::Paivamaara}, QStringLiteral(" ")},
    };
    return columns;
}

// Letter case ignored for every letter: canonical composition, then Unicode's case folding.
QString folded(const QString &text)
{
    // Composition comes first, so that "e" followed by U+0301 is the same text as "é" before case
    // is folded. Films and filter words both pass through here; folding one side alone would make
    // equal texts differ.
    return text.normalized(QString::NormalizationForm_C).toCaseFolded();
}

// The filter's words: split at every white space, control characters left out.
QStringList referenceWords(const QString &filter)
{
    // Gives the words already folded, ready for passes. A filter that is empty or all white space
    // gives no words.
    QStringList words;
    QString word;
    for (const QChar c : filter) {
        // White space has to be tested before control characters, because tab and line feed are
        // both. The other way round "a\tb" would lose its tab and become the single word "ab".
        if (c.isSpace()) {
            // Several separators in a row, or one at the start, make no empty word.
            if (!word.isEmpty())
                words << folded(word);
            word.clear();
        } else if (c.category() != QChar::Other_Control) {
            // Goes by UTF-16 units. The two halves of a character outside the basic plane are not
            // control characters, so both are kept, in their order.
            word += c;
        }
    }
    // The last word has no white space after it to end it.
    if (!word.isEmpty())
        words << folded(word);
    return words;
}

// One film as the reference knows it. makeCatalogue fills in the folded column texts and
// insertFilms the id; before both have run, the film cannot be compared with an answer.
struct StoredFilm {
    qint64 id = 0;
    FilmRecord record;
    QStringList columnTexts; // folded, per list column
};

// Every word must be in some column, but different words may be in different ones. A word never
// matches across two columns, as each text is searched by itself. Without words every film passes,
// since all_of is true for an empty list.
bool passes(const StoredFilm &film, const QStringList &words)
{
    return std::all_of(words.begin(), words.end(), [&](const QString &word) {
        return std::any_of(film.columnTexts.begin(), film.columnTexts.end(),
                           [&](const QString &text) { return text.contains(word); });
    });
}

QStringList columnTexts(const FilmRecord &film)
{
    QStringList texts;
    for (const ReferenceColumn &column : referenceColumns()) {
        QStringList parts;
        for (Field field : column.fields) {
            // Null and empty fields are left out before joining, so they leave no stray
            // separators: the actors "g", null and "h" give "g, h".
            if (film.text(field) && !film.text(field)->isEmpty())
                parts << *film.text(field);
        }
        // An empty column still gets its entry. It does no harm, because no word is empty and an
        // empty text contains none.
        texts << folded(parts.join(column.separator));
    }
    return texts;
}

// Characters that tell a sound filter from a careless one: letters that fold
// to two, combining marks, the byte order mark, the noncharacters and the
// replacement character, white space inside fields, a character outside the
// basic plane, the index's query syntax.
const QStringList &characterPool()
{
    static const QStringList pool = [] {
        QStringList chars;
        // Walks over single UTF-16 units, so only characters of the basic plane may stand in this
        // literal. The emoji takes two units and is therefore added below as a string of its own.
        for (const char16_t c : std::u16string_view(u"abcABCäÄöÖåÅeé\u0301ßẞsSσςΣİiıI12%\"*'ﬁ \u00a0\t\x1f"))
            chars << QString(QChar(c));
        chars << QString(QChar(0xfeff)) << QString(QChar(0xfffd)) << QString(QChar(0xfffe))
              << QString(QChar(0xffff)) << QStringLiteral("😀") << QStringLiteral("AND") << QStringLiteral("NEAR");
        return chars;
    }();
    return pool;
}

// The length counts entries of the pool, not characters: "NEAR" adds four letters at once. The
// upper bound of bounded is exclusive, hence the 1 added, and a length of 0 gives an empty text.
QString randomText(QRandomGenerator &random, int maximumLength)
{
    const QStringList &pool = characterPool();
    QString text;
    const int length = random.bounded(maximumLength + 1);
    for (int i = 0; i < length; ++i)
        text += pool.at(random.bounded(int(pool.size())));
    return text;
}

// A piece of a text, never half of a character outside the basic plane.
QString randomPiece(QRandomGenerator &random, const QString &text)
{
    // Taken apart into whole code points, so a surrogate pair counts as one. A combining mark can
    // still be cut off from its letter.
    const QList<uint> characters = text.toUcs4();
    // A null or empty field ends here, before bounded is asked for a number below zero characters,
    // which it could not give.
    if (characters.isEmpty())
        return {};
    const int from = random.bounded(int(characters.size()));
    // Between one and five characters, and not past the end. With 8 characters and a start at 6,
    // bounded(2) gives 0 or 1, so the piece has one or two.
    const int length = 1 + random.bounded(std::min<int>(5, int(characters.size()) - from));
    return QString::fromUcs4(reinterpret_cast<const char32_t *>(characters.constData() + from), length);
}

// The fields of all columns in one row, made from the reference's own table so that the two cannot
// drift apart: twelve fields for eight columns.
const std::vector<Field> &listedFields()
{
    static const std::vector<Field> fields = [] {
        std::vector<Field> all;
        for (const ReferenceColumn &column : referenceColumns())
            all.insert(all.end(), column.fields.begin(), column.fields.end());
        return all;
    }();
    return fields;
}

// Stores the films in one transaction through the program's triggers, and
// gives each its id.
bool insertFilms(const QString &path, std::vector<StoredFilm> &films)
{
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
        return false;
    // Has to come before the first insert, because the triggers that fire on it use the program's
    // own SQL functions.
    registerFunctions(db);
    bool ok = sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_stmt *insert = nullptr;
    const QByteArray sqlText = insertFilmSql().toUtf8();
    ok = ok && sqlite3_prepare_v2(db, sqlText.constData(), -1, &insert, nullptr) == SQLITE_OK;
    for (StoredFilm &film : films) {
        if (!ok)
            break;
        // SQLite numbers parameters from 1, so the text at index i goes to parameter i + 1.
        for (int i = 0; i < textFieldCount; ++i) {
            const auto &value = film.record.texts[i];
            const QByteArray bytes = value ? value->toUtf8() : QByteArray();
            // Null and empty have to stay apart. SQLite binds NULL when it is given a null
            // pointer, so an empty text is bound through a pointer to "". SQLITE_TRANSIENT makes
            // SQLite copy the bytes, which are gone after this turn of the loop.
            if (value)
                sqlite3_bind_text(insert, i + 1, bytes.isEmpty() ? "" : bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
            else
                sqlite3_bind_null(insert, i + 1);
        }
        sqlite3_bind_null(insert, int(Field::Sp) + 1);
        ok = sqlite3_step(insert) == SQLITE_DONE;
        // The triggers insert rows as well, but SQLite puts this value back when a trigger ends,
        // so it is the film's own id.
        film.id = sqlite3_last_insert_rowid(db);
        // The statement must be reset before new values can be bound for the next film.
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    // Committed only if every film went in. After a failure the transaction is still open, and
    // closing the connection rolls it back, so no half-filled catalogue is left.
    ok = ok && sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return ok;
}

// The store is opened once so that the program itself makes the file with its tables and triggers,
// and closed before the plain connection writes the films. The reference's texts are made from the
// same records that are stored.
bool makeCatalogue(const QString &path, std::vector<StoredFilm> &films)
{
    auto store = fixture::open(path);
    if (!store || !store->close())
        return false;
    for (StoredFilm &film : films)
        film.columnTexts = columnTexts(film.record);
    return insertFilms(path, films);
}

// A copy of the catalogue without the film list's tables: the filter reads it film by film.
bool makeScanCopy(const QString &from, const QString &to)
{
    // QFile::copy does not overwrite, so the target must not exist yet. The films keep their ids
    // in the copy, and one list of expected ids therefore serves for both files.
    if (!QFile::copy(from, to))
        return false;
    sqlite3 *db = nullptr;
    // Dropping this one table is enough to turn the filter away from the index. The copy is read
    // through FilmListSource and not opened as a store, which would make what is missing again.
    const bool ok = sqlite3_open_v2(to.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK
                    && sqlite3_exec(db, "DROP TABLE filmikortisto_list_made", nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return ok;
}

// The ids the filter finds, in the search's order, or the error's words.
std::variant<std::vector<qint64>, QString> found(FilmListSource &source, const Order &order, const QString &filter)
{
    // A failure is returned as its text and not as an empty list, which would look like a filter
    // that finds nothing.
    if (Status s = source.start(order, filter); !s)
        return describe(s.error());
    std::vector<qint64> ids;
    for (;;) {
        // A small step of 50 makes longer searches stop and go on several times, so the joints
        // between the steps are tested too: a film lost or repeated there would show in the ids.
        auto more = source.findMore(ids, 50);
        if (!more)
            return describe(more.error());
        if (more.value())
            return ids;
    }
}

// Returns null after a failure. The reason goes to the log, as the caller's QVERIFY could only say
// that there was no source.
std::unique_ptr<FilmListSource> openSource(const QString &path)
{
    auto source = FilmListSource::open(path);
    if (!source) {
        qWarning().noquote() << describe(source.error());
        return nullptr;
    }
    return std::move(source.value());
}

// The films are stored in the order of the vector, so their ids rise with it and this list is in
// record order without sorting.
std::vector<qint64> referenceIds(const std::vector<StoredFilm> &films, const QString &filter)
{
    const QStringList words = referenceWords(filter);
    std::vector<qint64> ids;
    for (const StoredFilm &film : films) {
        if (passes(film, words))
            ids.push_back(film.id);
    }
    return ids;
}

// Makes an answer into text for comparing and for the message of a failed test: ids 3 and 7 give
// "3 7", no films give an empty text, and an error gives its words, which match no list of
// numbers.
QString shown(const std::variant<std::vector<qint64>, QString> &result)
{
    if (const auto *error = std::get_if<QString>(&result))
        return *error;
    QStringList numbers;
    for (qint64 id : std::get<std::vector<qint64>>(result))
        numbers << QString::number(id);
    return numbers.join(u' ');
}

QString escaped(const QString &text)
{
    QString out;
    for (const QChar c : text)
        out += c.unicode() < 0x20 || c.unicode() > 0x7e ? QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0')) : QString(c);
    return out;
}

} // namespace

// Most tests here follow one pattern: store a few films, copy the file without the list's table,
// ask both files the same filter and compare both answers with the expected ids.
class tst_FilmListFilter : public QObject {
    Q_OBJECT
private slots:
    void sameAsTheReference();
    void charactersKeptApart_data();
    void charactersKeptApart();
    void whiteSpaceSeparatesWords_data();
    void whiteSpaceSeparatesWords();
    void thousandsOfWords();
    void noTrigramSpansColumns();
};

void tst_FilmListFilter::sameAsTheReference()
{
    // A fixed seed gives the same films and filters at each run, so the round named in a failure
    // can be run again.
    const quint32 seed = 20261220;
    QRandomGenerator random(seed);
    std::vector<StoredFilm> films(3000);
    for (StoredFilm &film : films) {
        for (Field field : listedFields()) {
            // Of ten fields, about one is null and one is empty; the others get a random text,
            // which may turn out empty as well.
            const int kind = random.bounded(10);
            if (kind == 0)
                continue; // null
            film.record.text(field) = kind == 1 ? QString() : randomText(random, 10);
        }
    }
    QTemporaryDir dir;
    const QString indexed = dir.filePath(QStringLiteral("indeksi.mdb"));
    const QString scanned = dir.filePath(QStringLiteral("ilman.mdb"));
    QVERIFY(makeCatalogue(indexed, films));
    QVERIFY(makeScanCopy(indexed, scanned));
    // Both sources stay open for all rounds, so each start also has to clear away what the search
    // before it left.
    auto fromIndex = openSource(indexed);
    auto fromScan = openSource(scanned);
    QVERIFY(fromIndex && fromScan);

    const QStringList separators{QStringLiteral(" "), QStringLiteral("  "), QStringLiteral("\t"), QStringLiteral("\r\n"),
                                 QStringLiteral("\n"), QStringLiteral("\u00a0"), QStringLiteral("\u3000")};
    int hits = 0;
    for (int round = 0; round < 150; ++round) {
        // About every fourth filter begins with white space, which must not count as a word.
        QString filter = random.bounded(4) == 0 ? separators.at(random.bounded(int(separators.size()))) : QString();
        const int words = 1 + random.bounded(3);
        for (int w = 0; w < words; ++w) {
            if (w > 0)
                filter += separators.at(random.bounded(int(separators.size())));
            // One word in five is free random text, which films seldom hold. The others are cut
            // from a stored film, and since each may come from a different one, several words
            // together often find nothing. A piece can itself contain white space and so become
            // two words, or be empty.
            if (random.bounded(5) == 0) {
                filter += randomText(random, 4);
            } else {
                const StoredFilm &film = films.at(random.bounded(int(films.size())));
                const Field field = listedFields().at(random.bounded(int(listedFields().size())));
                filter += randomPiece(random, film.record.text(field).value_or(QString()));
            }
        }
        const std::vector<qint64> expected = referenceIds(films, filter);
        // Counts the rounds in which the reference finds some film, for the check after the loop.
        hits += expected.empty() ? 0 : 1;
        const QString context = QStringLiteral("seed %1, round %2, filter \"%3\"").arg(QString::number(seed), QString::number(round), escaped(filter));

        for (FilmListSource *source : {fromIndex.get(), fromScan.get()}) {
            // The default order is record order, so here the sequence of the ids is compared and
            // not just which films there are.
            const auto inOrder = found(*source, Order{}, filter);
            QVERIFY2(shown(inOrder) == shown(expected), qPrintable(context + (source == fromIndex.get() ? u" (index)"_s : u" (scan)"_s)));
        }
        // Sorted by a column: the same films, and the same order from both.
        const Order byTitle{0, round % 2 == 1};
        const auto sortedIndex = found(*fromIndex, byTitle, filter);
        const auto sortedScan = found(*fromScan, byTitle, filter);
        // The reference does not work out a sorted order. It is enough that both ways give the
        // same one, also among films with equal titles.
        QVERIFY2(shown(sortedIndex) == shown(sortedScan), qPrintable(context + u" (sorted)"_s));
        if (auto *ids = std::get_if<std::vector<qint64>>(&sortedIndex)) {
            // Sorting the ids gives record order again, which can be compared with the reference.
            // Nothing is removed as a duplicate, so a film listed twice would still be noticed.
            std::vector<qint64> asSet = *ids;
            std::sort(asSet.begin(), asSet.end());
            QVERIFY2(asSet == expected, qPrintable(context + u" (sorted films)"_s));
        }
    }
    // The filters found something often enough to mean something.
    QVERIFY2(hits > 50, qPrintable(QString::number(hits)));
}

void tst_FilmListFilter::charactersKeptApart_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("filter");
    QTest::addColumn<bool>("findsIt");

    const QChar bom(0xfeff), replacement(0xfffd), nonFFFE(0xfffe), nonFFFF(0xffff);
    QTest::newRow("a title beginning with U+FEFF, found by it")
        << QString(bom) + u"Alku"_s << QString(bom) + u"Alku"_s << true;
    // One character is less than a trigram, so an index of trigrams cannot look it up directly;
    // the next row does the same with two.
    QTest::newRow("U+FEFF, one character") << QString(bom) + u"Alku"_s << QString(bom) << true;
    QTest::newRow("U+FEFF and the letter after it") << QString(bom) + u"Alku"_s << QString(bom) + u"a"_s << true;
    QTest::newRow("the title without its U+FEFF") << QString(bom) + u"Alku"_s << u"alku"_s << true;
    QTest::newRow("U+FEFF not in the title") << u"Alku"_s << QString(bom) + u"alku"_s << false;
    // The filter is exactly three characters, one trigram. If the index took the two middle
    // characters for the same one, this film would be found wrongly. The three rows go round in a
    // ring, so each of the characters is once in the title and once in the filter.
    QTest::newRow("U+FFFE is not U+FFFD") << u"ab"_s + nonFFFE + u"cd"_s << u"b"_s + replacement + u"c"_s << false;
    QTest::newRow("U+FFFF is not U+FFFE") << u"ab"_s + nonFFFF + u"cd"_s << u"b"_s + nonFFFE + u"c"_s << false;
    QTest::newRow("U+FFFD is not U+FFFF") << u"ab"_s + replacement + u"cd"_s << u"b"_s + nonFFFF + u"c"_s << false;
    // The counterpart of the rows above: leaving these characters out or refusing them altogether
    // would pass there and fail here.
    QTest::newRow("U+FFFE finds itself") << u"ab"_s + nonFFFE + u"cd"_s << u"b"_s + nonFFFE + u"c"_s << true;
    QTest::newRow("U+FFFF finds itself") << u"ab"_s + nonFFFF + u"cd"_s << u"ab"_s + nonFFFF << true;
    QTest::newRow("U+FFFD finds itself") << u"ab"_s + replacement + u"cd"_s << QString(replacement) + u"cd"_s << true;
}

void tst_FilmListFilter::charactersKeptApart()
{
    QFETCH(QString, title);
    QFETCH(QString, filter);
    QFETCH(bool, findsIt);
    QTemporaryDir dir;
    std::vector<StoredFilm> films(2);
    films[0].record.text(Field::Elokuva) = title;
    films[1].record.text(Field::Elokuva) = u"Toinen"_s;
    const QString indexed = dir.filePath(QStringLiteral("indeksi.mdb"));
    const QString scanned = dir.filePath(QStringLiteral("ilman.mdb"));
    QVERIFY(makeCatalogue(indexed, films));
    QVERIFY(makeScanCopy(indexed, scanned));
    // The ids exist only after makeCatalogue, so the expected list cannot be made any earlier. The
    // second film matches no filter and must stay out.
    const std::vector<qint64> expected = findsIt ? std::vector<qint64>{films[0].id} : std::vector<qint64>{};
    for (const QString &path : {indexed, scanned}) {
        auto source = openSource(path);
        QVERIFY(source);
        QCOMPARE(shown(found(*source, Order{}, filter)), shown(expected));
        // Asked again in sorted order, which must keep to the same distinctions as record order.
        QCOMPARE(shown(found(*source, Order{0, false}, filter)), shown(expected));
    }
}

void tst_FilmListFilter::whiteSpaceSeparatesWords_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QList<int>>("films"); // of the two below
    // Both hold each word; only the second holds them joined into one.
    const QList<int> both{0, 1};
    QTest::newRow("space") << u"sotilas tuntematon"_s << both;
    QTest::newRow("tab") << u"sotilas\ttuntematon"_s << both;
    QTest::newRow("line feed") << u"sotilas\ntuntematon"_s << both;
    QTest::newRow("carriage return and line feed") << u"sotilas\r\ntuntematon"_s << both;
    QTest::newRow("carriage return") << u"sotilas\rtuntematon"_s << both;
    QTest::newRow("no-break space") << u"sotilas\u00a0tuntematon"_s << both;
    QTest::newRow("ideographic space") << u"sotilas\u3000tuntematon"_s << both;
    // Single letters are too short for a trigram, so the separator has to work there as well.
    // Joined to "ns" they would be in neither title.
    QTest::newRow("short words, tab") << u"n\ts"_s << both;
    QTest::newRow("short words, line feed") << u"n\ns"_s << both;
    QTest::newRow("white space at both ends") << u"\t\r\nsotilas\n"_s << both;
}

void tst_FilmListFilter::whiteSpaceSeparatesWords()
{
    QFETCH(QString, filter);
    QFETCH(QList<int>, films);
    QTemporaryDir dir;
    std::vector<StoredFilm> stored(2);
    stored[0].record.text(Field::Elokuva) = u"Tuntematon sotilas"_s;
    stored[1].record.text(Field::Elokuva) = u"Sotilastuntematon"_s;
    const QString indexed = dir.filePath(QStringLiteral("indeksi.mdb"));
    const QString scanned = dir.filePath(QStringLiteral("ilman.mdb"));
    QVERIFY(makeCatalogue(indexed, stored));
    QVERIFY(makeScanCopy(indexed, scanned));
    std::vector<qint64> expected;
    // The rows name films by their place in the vector; the ids are known only now that the films
    // are stored.
    for (int index : films)
        expected.push_back(stored[index].id);
    for (const QString &path : {indexed, scanned}) {
        auto source = openSource(path);
        QVERIFY(source);
        QCOMPARE(shown(found(*source, Order{}, filter)), shown(expected));
    }
}

void tst_FilmListFilter::thousandsOfWords()
{
    // Short words (one and two letters), then long ones; the first film holds them all.
    QStringList shortWords, longWords;
    // Each word has a character of its own, single for even numbers and doubled for odd ones, so
    // all 3000 differ and none reaches the three characters of a trigram.
    for (int i = 0; i < 3000; ++i)
        shortWords << QString(QChar(0x4e00 + i)) + (i % 2 ? QString(QChar(0x4e00 + i)) : QString());
    // All have six characters, such as "w0007x" for 7. With equal lengths no word can be hidden
    // inside another.
    for (int i = 0; i < 1500; ++i)
        longWords << QStringLiteral("w%1x").arg(i, 4, 10, QLatin1Char('0'));
    QTemporaryDir dir;
    std::vector<StoredFilm> films(3);
    films[0].record.text(Field::Elokuva) = u"Kaikki"_s;
    // The words are joined by a bar, which no word contains and which is not white space. The
    // first film holds both sets and each of the others one, so every filter below has a definite
    // answer.
    films[0].record.text(Field::Alkuperainen) = shortWords.join(u'|') + u'|' + longWords.join(u'|');
    films[1].record.text(Field::Elokuva) = u"Lyhyet"_s;
    films[1].record.text(Field::Alkuperainen) = shortWords.join(u'|');
    films[2].record.text(Field::Elokuva) = u"Pitkät"_s;
    films[2].record.text(Field::Alkuperainen) = longWords.join(u'|');
    const QString indexed = dir.filePath(QStringLiteral("indeksi.mdb"));
    const QString scanned = dir.filePath(QStringLiteral("ilman.mdb"));
    QVERIFY(makeCatalogue(indexed, films));
    QVERIFY(makeScanCopy(indexed, scanned));

    const QString all = QString::number(films[0].id);
    for (const QString &path : {indexed, scanned}) {
        auto source = openSource(path);
        QVERIFY(source);
        QCOMPARE(shown(found(*source, Order{}, shortWords.join(u' '))),
                 QStringLiteral("%1 %2").arg(all, QString::number(films[1].id)));
        QCOMPARE(shown(found(*source, Order{}, longWords.join(u' '))),
                 QStringLiteral("%1 %2").arg(all, QString::number(films[2].id)));
        // All 4500 words at once, and in sorted order: only the first film has both kinds.
        QCOMPARE(shown(found(*source, Order{0, false}, shortWords.join(u' ') + u' ' + longWords.join(u' '))), all);
        // One word too many finds nothing, and says nothing either.
        QCOMPARE(shown(found(*source, Order{}, longWords.join(u' ') + u" puuttuu"_s)), QString());
        // The same one-letter word 5000 times. No film has a "q", so the answer is empty however
        // the repetitions are treated.
        QCOMPARE(shown(found(*source, Order{}, QStringLiteral("q ").repeated(5000))), QString());
    }
}

// Each list column is indexed on its own: no trigram of the index spans two
// columns (no word could find one), and three letters that only two columns
// together hold find nothing.
void tst_FilmListFilter::noTrigramSpansColumns()
{
    QTemporaryDir dir;
    std::vector<StoredFilm> films(1);
    films[0].record.text(Field::Elokuva) = u"ab"_s;
    films[0].record.text(Field::Alkuperainen) = u"cd"_s;
    films[0].record.text(Field::Ohjaaja) = u"Ef"_s;
    films[0].record.text(Field::Nayttelijat1) = u"g"_s;
    films[0].record.text(Field::Nayttelijat2) = u"h"_s;
    const QString indexed = dir.filePath(QStringLiteral("indeksi.mdb"));
    QVERIFY(makeCatalogue(indexed, films));

    sqlite3 *db = nullptr;
    QCOMPARE(sqlite3_open_v2(indexed.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    // fts5vocab lists the terms an FTS5 index holds, with one row for each term in its 'row' form.
    // It is made in the temp schema, so the catalogue itself gets no new table.
    QCOMPARE(sqlite3_exec(db, "CREATE VIRTUAL TABLE temp.sanasto USING fts5vocab(main, filmikortisto_filter, 'row')",
                          nullptr, nullptr, nullptr),
             SQLITE_OK);
    sqlite3_stmt *terms = nullptr;
    QCOMPARE(sqlite3_prepare_v2(db, "SELECT term FROM temp.sanasto", -1, &terms, nullptr), SQLITE_OK);
    QStringList held;
    while (sqlite3_step(terms) == SQLITE_ROW)
        held << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(terms, 0)));
    sqlite3_finalize(terms);
    sqlite3_close(db);
    // Only the actors' column is three characters or more, joined: "g, h".
    QCOMPARE(held, QStringList({u", h"_s, u"g, "_s}));

    auto source = openSource(indexed);
    QVERIFY(source);
    const std::vector<qint64> none;
    // Each of these would be found if neighbouring columns were read as one text: "ab" and "cd"
    // hold "abc" and "bcd" between them, and "cd" and "Ef" hold "def".
    for (const QString &filter : {u"abc"_s, u"bcd"_s, u"dEf"_s})
        QCOMPARE(shown(found(*source, Order{}, filter)), shown(none));
    // Shows that the film can be found at all, by a word that lies in one column and is too short
    // to have a trigram in the index.
    QCOMPARE(shown(found(*source, Order{}, u"ab"_s)), shown(std::vector<qint64>{films[0].id}));
}

QTEST_GUILESS_MAIN(tst_FilmListFilter)
#include "tst_film_list_filter.moc"
