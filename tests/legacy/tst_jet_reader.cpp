// Tests of reading old Access tables through the reader process: every value
// of the fixture films, Jet 3 code pages, the files that must be refused,
// readers that hang, crash, stop short or write without end on stderr,
// hostile files that once made the reader exhaust the machine, and the stream
// cut at any byte.

#include "legacy_fixtures.h"

#include <imported_films.h>
#include <jet_reader_client.h>
#include <jet_stream.h>
#include <sanitizer_build.h>

#include <QDir>
#include <QFile>
#include <QTest>

using catalogue::Field;
using catalogue::FilmRecord;
using catalogue::StoreError;
using legacy_fixtures::jetFile;

// Lets refusedFiles() carry the error kind as a test column. The macro specialises a template of
// Qt's, so it has to stand outside the unnamed namespace below.
Q_DECLARE_METATYPE(StoreError::Kind)

namespace {

using Speeds = std::vector<std::optional<int>>;

// The fixture's CSV companion writes an empty text exactly like a null; the
// file's own null bitmap marks these cells present with no characters.
struct EmptyCell {
    // Index from 0 into the films, in the order of the CSV companion.
    int film;
    Field field;
};
constexpr EmptyCell emptyTexts[] = {
    {0, Field::Lainassa},
    {3, Field::Lainassa},
    {3, Field::Paivamaara},
    {7, Field::Muuta},
};

catalogue::Result<legacy::JetTable> read(const QString &path, const QString &table = QStringLiteral("VideoTietokanta"),
                                         const QString &reader = legacy_fixtures::readerPath(), int limitMs = 30'000)
{
    return legacy::readJetTable(reader, path, table, limitMs);
}

// A small stream with the cases a parser can confuse: letters of more than one byte, a line break
// and a quote inside a value, an empty text, and a null.
QByteArray sampleStream()
{
    QByteArray s = "FKJET 1\ncolumns 3\n10 7:Elokuva\n12 5:Muuta\n3 2:sp\n";
    // A value is its length in bytes, a colon and the bytes; N is a null. "Ääliöt" has 6
    // characters but 9 bytes in UTF-8, since Ä, ä and ö take two each. The next value's 6 bytes
    // include a line break, so a row cannot be found by splitting the stream at line ends.
    s += "R9:\xC3\x84\xC3\xA4li\xC3\xB6t" "6:a\r\nb\"cN\n";
    // Here 0: is a text that is present but empty, N is a null, and 2:-1 is the two-byte text
    // "-1".
    s += "R0:N2:-1\n";
    // The closing line repeats the number of rows, here the two above.
    s += "end 2\n";
    return s;
}

QString hostileFile(const QString &name)
{
    return QDir(testing::fixtureFolder("hostile")).filePath(name);
}

// The most memory this process has held at once, in KiB; resetPeakMemory()
// starts the count again from what it holds now.
qint64 peakMemoryKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        // The line has the form "VmHWM:   12345 kB". Dropping the 6 characters of the label,
        // trimming and taking the first word leaves 12345. A result of -1 means that the figure
        // could not be read.
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong();
    }
    return -1;
}

// Writing 5 to clear_refs makes Linux set the process's peak back to its present size. The file
// object is closed on return, so the buffered byte has reached the kernel before the caller takes
// its first reading.
bool resetPeakMemory()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    return clear.open(QIODevice::WriteOnly) && clear.write("5") == 1;
}

} // namespace

// A slot with a _data twin runs once for each row of that table. The slots share no state: those
// that write files do so in a temporary folder of their own, and the fixtures themselves are only
// read.
class tst_JetReader : public QObject {
    Q_OBJECT

private slots:
    void fixtureFilms_data();
    void fixtureFilms();
    void jet3CodePage();
    void tablesReadWhole_data();
    void tablesReadWhole();
    void refusedFiles_data();
    void refusedFiles();
    void misbehavingReader_data();
    void misbehavingReader();
    void hostileFiles_data();
    void hostileFiles();
    void endlessErrorOutputIsNotKept();
    void streamCutAnywhere();
    void speedValues_data();
    void speedValues();
};

// Both files are held to the same texts, and only the speeds differ. They are listed by hand in
// film order, one for each of the 8 films. Film 1 (null) and film 5 (2) are where the two column
// types part: null in the Integer file, 0 and 1 in the Yes/No file.
void tst_JetReader::fixtureFilms_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<Speeds>("speeds");
    // Integer sp: 1, null, 0, -1, 0, 2, 0, 1.
    QTest::newRow("sp as Integer") << QStringLiteral("videotietokanta-jet4.mdb")
                                   << Speeds{1, std::nullopt, 0, 1, 0, std::nullopt, 0, 1};
    // Yes/No cannot be null: the null became No; -1 and 2 were stored as Yes.
    QTest::newRow("sp as Yes/No") << QStringLiteral("videotietokanta-jet4-bool.mdb") << Speeds{1, 0, 0, 1, 0, 1, 0, 1};
}

void tst_JetReader::fixtureFilms()
{
    REQUIRE_FIXTURES("jet");
    QFETCH(QString, file);
    QFETCH(Speeds, speeds);

    auto table = read(jetFile(file));
    // The message may be evaluated even when the check passes, so error() is asked for only when
    // there is one.
    QVERIFY2(table.ok(), qPrintable(table.ok() ? QString() : table.error().detail));
    auto films = legacy::filmsFromJetTable(table.value(), file);
    QVERIFY(films.ok());
    QVERIFY(films.value().extraColumns.isEmpty());

    std::vector<FilmRecord> expected = legacy_fixtures::expectedFilms();
    QCOMPARE(expected.size(), size_t(8));
    for (const EmptyCell &cell : emptyTexts) {
        // Confirms that the CSV still has nothing in this cell. Otherwise the next line would
        // overwrite a real expected text and hide the disagreement.
        QVERIFY(!expected[cell.film].text(cell.field).has_value());
        // Assigning QString() makes the optional present with an empty text, which is different
        // from leaving it null.
        expected[cell.film].text(cell.field) = QString();
    }
    // Replaces the speeds taken from the CSV, which came through speedFromLegacy(). The reader's
    // result is thus compared with values that the function under test did not produce.
    for (size_t i = 0; i < expected.size(); ++i)
        expected[i].sp = speeds[i];

    const auto &got = films.value().films;
    // A failed QCOMPARE leaves the function, so the loop below cannot index past the shorter list.
    QCOMPARE(got.size(), expected.size());
    for (size_t i = 0; i < got.size(); ++i) {
        // The cast relies on the text fields being numbered from 0 to textFieldCount - 1 in Field.
        for (int f = 0; f < catalogue::textFieldCount; ++f) {
            const auto field = static_cast<Field>(f);
            const auto &value = got[i].record.text(field);
            const auto &want = expected[i].text(field);
            // Presence is compared first because value_or() below turns a null into an empty text,
            // and the two would then look equal.
            QVERIFY2(value.has_value() == want.has_value(),
                     qPrintable(QStringLiteral("film %1, %2: null and empty text mixed up").arg(i).arg(catalogue::columnName(field))));
            QCOMPARE(value.value_or(QString()), want.value_or(QString()));
        }
        QCOMPARE(got[i].record.sp, expected[i].sp);
    }
    // The long memo (stored outside the row) comes whole.
    QVERIFY(got[3].record.text(Field::Muuta)->size() > 3400);
    // The size alone would not show a wrong ending. The closing words prove that the last piece of
    // the memo arrived, with its letters outside ASCII intact.
    QVERIFY(got[3].record.text(Field::Muuta)->endsWith(QStringLiteral("Rivi 60: äänitetty yöllä, kuvanlaatu heikkenee lopussa.")));
}

void tst_JetReader::jet3CodePage()
{
    REQUIRE_FIXTURES("jet");
    // Access 97 text is in code page 1252; the table name is matched without regard to case.
    auto table = read(jetFile(QStringLiteral("nwind.mdb")), QStringLiteral("customers"));
    QVERIFY(table.ok());
    QStringList cities;
    // Values are gathered from every column, so the test does not depend on where the city column
    // stands.
    for (const auto &row : table.value().rows) {
        for (const auto &value : row) {
            if (value)
                cities << *value;
        }
    }
    // The å is the single byte E5 in code page 1252, so this name matches only if the bytes were
    // decoded. "Oulu" is plain ASCII and would match even with a wrong code page; if it alone is
    // found, the decoding is at fault and not the reading.
    QVERIFY(cities.contains(QStringLiteral("Luleå")));
    QVERIFY(cities.contains(QStringLiteral("Oulu")));
}

// The first row is a table with columns but no rows, which has to be read as a success with an
// empty result.
void tst_JetReader::tablesReadWhole_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("table");
    QTest::addColumn<int>("columns");
    QTest::addColumn<int>("rows");
    QTest::addColumn<QString>("firstColumn");
    QTest::addColumn<QString>("lastColumn");
    // Every column has a value buffer of its own: the reader's memory bound
    // must make room for all of them.
    QTest::newRow("89 columns") << QStringLiteral("testV1997.mdb") << QStringLiteral("Table2") << 89 << 0
                                << QStringLiteral("column1") << QStringLiteral("column89");
    QTest::newRow("17 columns with pictures") << QStringLiteral("nwind.mdb") << QStringLiteral("Employees") << 17 << 9
                                              << QStringLiteral("EmployeeID") << QStringLiteral("ReportsTo");
}

void tst_JetReader::tablesReadWhole()
{
    REQUIRE_FIXTURES("jet");
    QFETCH(QString, file);
    QFETCH(QString, table);
    QFETCH(int, columns);
    QFETCH(int, rows);
    QFETCH(QString, firstColumn);
    QFETCH(QString, lastColumn);
    auto got = read(jetFile(file), table);
    QVERIFY2(got.ok(), qPrintable(got.ok() ? QString() : catalogue::describe(got.error())));
    // The count is checked before first() and last(), which need a list that is not empty.
    QCOMPARE(got.value().columns.size(), columns);
    QCOMPARE(got.value().columns.first().name, firstColumn);
    QCOMPARE(got.value().columns.last().name, lastColumn);
    QCOMPARE(got.value().rows.size(), size_t(rows));
    // Each row must carry a value or a null for every column, or later columns would shift. For
    // the table without rows the loop has nothing to check.
    for (const legacy::JetRow &row : got.value().rows)
        QCOMPARE(row.size(), size_t(columns));
}

// Each row describes damage done to a fresh copy. 0, -1 and an empty array switch off the cut, the
// garbage and the header change. No row joins a cut with one of the others, whose offsets could
// then lie past the end.
void tst_JetReader::refusedFiles_data()
{
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<int>("cutAt");         // > 0: the copy is cut to this many bytes
    QTest::addColumn<qint64>("garbageAt");  // >= 0: 2 KiB of garbage written there
    QTest::addColumn<QByteArray>("xorHeader"); // XORed into the header at 0x42
    QTest::addColumn<StoreError::Kind>("kind");
    QTest::addColumn<QString>("reason");

    const QString jet4 = QStringLiteral("videotietokanta-jet4.mdb");
    QTest::newRow("Access 97 Northwind, no film table")
        << QStringLiteral("nwind.mdb") << 0 << qint64(-1) << QByteArray() << StoreError::Kind::NotACatalogue
        << QStringLiteral("Tiedostossa ei ole taulua VideoTietokanta.");
    QTest::newRow("Access 97 test file, no film table")
        << QStringLiteral("testV1997.mdb") << 0 << qint64(-1) << QByteArray() << StoreError::Kind::NotACatalogue
        << QStringLiteral("Tiedostossa ei ole taulua VideoTietokanta.");
    // 61440 bytes are 15 whole pages of 4096, so the pages that remain are undamaged and the file
    // is merely short.
    QTest::newRow("cut to half") << jet4 << 61440 << qint64(-1) << QByteArray() << StoreError::Kind::Corrupt
                                 << QStringLiteral("vioittunut");
    QTest::newRow("cut inside the first page") << jet4 << 1000 << qint64(-1) << QByteArray()
                                               << StoreError::Kind::Corrupt << QStringLiteral("vioittunut");
    // Page 26 holds the films' rows.
    QTest::newRow("garbage in the films' page") << jet4 << 0 << qint64(26 * 4096 + 2048) << QByteArray()
                                                << StoreError::Kind::Corrupt << QStringLiteral("vioittunut");
    // The size 8 is given because the text has zero bytes in it; without it the array would end
    // after the first "s". The bytes spell "sala" with two bytes to a character.
    QTest::newRow("database password") << jet4 << 0 << qint64(-1) << QByteArray("s\0a\0l\0a\0", 8)
                                       << StoreError::Kind::NotReadable << QStringLiteral("salasanalla");
    // Password bytes in a header that is damaged elsewhere are damage, not a password.
    QByteArray passwordAndDate(0x38, '\0');
    // The zeros elsewhere in the array leave their header bytes unchanged, as XOR with 0 does
    // nothing.
    passwordAndDate.replace(0, 8, QByteArray("s\0a\0l\0a\0", 8));
    // Offset 0x30 in the array lands at 0x42 + 0x30 = 0x72 in the file. The 8 bytes end exactly at
    // the array's length, 0x38.
    passwordAndDate.replace(0x30, 8, QByteArray(8, '\xFF')); // the creation date at 0x72
    QTest::newRow("password bytes, creation date damaged")
        << jet4 << 0 << qint64(-1) << passwordAndDate << StoreError::Kind::Corrupt << QStringLiteral("vioittunut tai vajaa");
    // Three zero characters come before the "x", so it stands where a text would already have
    // ended.
    QTest::newRow("password bytes that are no password: a character after zeros")
        << jet4 << 0 << qint64(-1) << QByteArray("\0\0\0\0\0\0x\0", 8) << StoreError::Kind::Corrupt
        << QStringLiteral("vioittunut tai vajaa");
    QTest::newRow("password bytes that are no password: a control character")
        << jet4 << 0 << qint64(-1) << QByteArray("\x07\0", 2) << StoreError::Kind::Corrupt << QStringLiteral("vioittunut tai vajaa");
    // A plausible password together with garbage over the first half of page 2. The damage has to
    // win, or the user would be told to deal with a password that does not exist.
    QTest::newRow("password bytes, catalogue page damaged")
        << jet4 << 0 << qint64(2 * 4096) << QByteArray("s\0a\0l\0a\0", 8) << StoreError::Kind::Corrupt
        << QStringLiteral("vioittunut");
    QTest::newRow("the first 20 bytes of a Jet 4 file") << jet4 << 20 << qint64(-1) << QByteArray()
                                                        << StoreError::Kind::Corrupt << QStringLiteral("vioittunut tai vajaa");
}

void tst_JetReader::refusedFiles()
{
    REQUIRE_FIXTURES("jet");
    QFETCH(QString, fixture);
    QFETCH(int, cutAt);
    QFETCH(qint64, garbageAt);
    QFETCH(QByteArray, xorHeader);
    QFETCH(StoreError::Kind, kind);
    QFETCH(QString, reason);

    // The damage is done to a copy in a temporary folder, and the finished bytes are kept for the
    // comparison at the end.
    QTemporaryDir dir;
    const QString path = legacy_fixtures::copyFixture(dir, fixture, QStringLiteral("vanha.mdb"));
    QByteArray bytes = legacy_fixtures::fileBytes(path);
    if (cutAt > 0)
        bytes.truncate(cutAt);
    if (garbageAt >= 0) {
        // A fixed seed gives the same garbage on every run, so a failure can be repeated. The
        // unsigned arithmetic wraps by definition, and the byte is taken from the upper half
        // because the low bits of such a generator repeat after few steps.
        quint32 state = 12345;
        for (qint64 i = garbageAt; i < garbageAt + 2048; ++i) {
            state = state * 1103515245u + 12345u;
            bytes[i] = char(state >> 16);
        }
    }
    // Applied last, over the bytes as they then stand. Changing the stored bytes by XOR, and not
    // replacing them, keeps whatever the header already held there as the base.
    for (qsizetype i = 0; i < xorHeader.size(); ++i)
        bytes[0x42 + i] = char(bytes[0x42 + i] ^ xorHeader[i]);
    QVERIFY(legacy_fixtures::writeBytes(path, bytes));

    auto table = read(path);
    QVERIFY(!table.ok());
    QCOMPARE(table.error().kind, kind);
    QVERIFY2(table.error().detail.contains(reason), qPrintable(table.error().detail));
    // Refusing a file must not alter it.
    QCOMPARE(legacy_fixtures::fileBytes(path), bytes);
}

void tst_JetReader::misbehavingReader_data()
{
    QTest::addColumn<QByteArray>("script");
    QTest::addColumn<QString>("reason");

    // exec puts sleep in the shell's place, so stopping the process at the time limit stops the
    // sleep too and leaves no child behind holding the pipes open.
    QTest::newRow("hangs past the time limit") << QByteArray("exec sleep 30\n") << QStringLiteral("ei päättynyt");
    // $$ is the script's own process number, so the reader itself dies of a signal and does not
    // exit with a status.
    QTest::newRow("crashes") << QByteArray("kill -SEGV $$\n") << QStringLiteral("kaatui");
    // The header, the column and one row are well formed and the script exits with 0. Only the
    // closing "end" line is absent, so success must not be judged by the exit status alone. The
    // doubled backslashes leave the line breaks for printf to make.
    QTest::newRow("stops after the first row")
        << QByteArray("printf 'FKJET 1\\ncolumns 1\\n10 7:Elokuva\\nR1:a\\n'\n") << QStringLiteral("vioittunut");
    QTest::newRow("reports a damaged file") << QByteArray("echo damaged >&2; exit 7\n") << QStringLiteral("vioittunut");
}

void tst_JetReader::misbehavingReader()
{
    QFETCH(QByteArray, script);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    const QString reader = legacy_fixtures::fakeReader(dir, script);
    // The stand-in reader reads no file: any file will do.
    const QString file = dir.filePath(QStringLiteral("vanha.mdb"));
    QVERIFY(legacy_fixtures::writeBytes(file, "Standard Jet DB"));
    // The limit is far below the 30 seconds of the hanging script, yet leaves the other scripts
    // time to finish by themselves.
    auto table = read(file, QStringLiteral("VideoTietokanta"), reader, 500);
    QVERIFY(!table.ok());
    // All four failures have the same kind, so it is the text of the detail that tells them apart.
    QCOMPARE(table.error().kind, StoreError::Kind::Corrupt);
    QVERIFY2(table.error().detail.contains(reason), qPrintable(table.error().detail));
}

// Running out of memory and running out of time share one message, so the first two rows expect
// the same text whichever limit is met first.
void tst_JetReader::hostileFiles_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("reason");
    const QString overLimit = QStringLiteral("enemmän muistia tai aikaa");
    QTest::newRow("truncated: libmdb allocates without end") << QStringLiteral("jet3-truncated-oom.mdb") << overLimit;
    QTest::newRow("damaged catalogue: libmdb loops, warning without end")
        << QStringLiteral("jet3-catalog-loop.mdb") << overLimit;
    QTest::newRow("the first 20 bytes of a Jet 4 file") << QStringLiteral("jet4-first-20-bytes.mdb")
                                                        << QStringLiteral("vioittunut tai vajaa");
}

void tst_JetReader::hostileFiles()
{
    QFETCH(QString, file);
    QFETCH(QString, reason);
    REQUIRE_FIXTURES("hostile");
    const QString path = hostileFile(file);
    // These files are read where they lie, not from a copy, so the bytes are taken beforehand to
    // show that the reader left them alone.
    const QByteArray before = legacy_fixtures::fileBytes(path);

    auto table = read(path);
    QVERIFY(!table.ok());
    QCOMPARE(table.error().kind, StoreError::Kind::Corrupt);
    QVERIFY2(table.error().detail.contains(reason), qPrintable(table.error().detail));
    QCOMPARE(legacy_fixtures::fileBytes(path), before);
}

void tst_JetReader::endlessErrorOutputIsNotKept()
{
#ifdef FILMIKORTISTO_ADDRESS_SANITIZER
    QSKIP("AddressSanitizer keeps freed memory in quarantine: the peak is not the program's.");
#endif
    // 256 MiB of one warning, then the reader's last words and a status the
    // caller does not know.
    QTemporaryDir dir;
    // 268435456 is 256 x 1024 x 1024. When head has passed on that much it exits, and yes ends on
    // the closed pipe. The last message comes after all the warnings, so it survives only if the
    // end of the error output is what is kept.
    const QString reader = legacy_fixtures::fakeReader(
        dir, "yes 'Warning: mdb_col_to_string called on unsupported data type 0.' | head -c 268435456 >&2\n"
             "echo 'viimeinen ilmoitus' >&2\nexit 42\n");
    // The stand-in reader reads no file: any file will do.
    const QString file = dir.filePath(QStringLiteral("vanha.mdb"));
    QVERIFY(legacy_fixtures::writeBytes(file, "Standard Jet DB"));
    // Without the reset, a higher peak from an earlier test could hide the growth measured here.
    // The first reading has to follow the reset and precede the read.
    QVERIFY(resetPeakMemory());
    const qint64 before = peakMemoryKiB();
    auto table = read(file, QStringLiteral("VideoTietokanta"), reader, 120'000);
    const qint64 grown = peakMemoryKiB() - before;
    // Keeping it all would take the whole 256 MiB.
    QVERIFY2(grown < 64 * 1024, qPrintable(QStringLiteral("grew by %1 KiB").arg(grown)));
    QVERIFY(!table.ok());
    // A status the caller has no meaning for is shown as its number, next to the reader's own last
    // message.
    QVERIFY2(table.error().detail.contains(QStringLiteral("(42)")), qPrintable(table.error().detail));
    QVERIFY2(table.error().detail.contains(QStringLiteral("viimeinen ilmoitus")), qPrintable(table.error().detail));
}

// The whole stream is parsed first; otherwise the refusals below could come from a faulty sample
// and prove nothing about the cuts.
void tst_JetReader::streamCutAnywhere()
{
    const QByteArray stream = sampleStream();
    const auto whole = legacy::parseJetStream(stream);
    QVERIFY(whole.has_value());
    QCOMPARE(whole->columns.size(), 3);
    QCOMPARE(whole->columns[0].name, QStringLiteral("Elokuva"));
    QCOMPARE(whole->rows.size(), size_t(2));
    QCOMPARE(whole->rows[0][0], std::optional<QString>(QStringLiteral("Ääliöt")));
    QCOMPARE(whole->rows[0][1], std::optional<QString>(QStringLiteral("a\r\nb\"c")));
    QVERIFY(!whole->rows[0][2].has_value());
    // An empty text must come back as a present value, while the N beside it must not.
    QCOMPARE(whole->rows[1][0], std::optional<QString>(QString()));
    QVERIFY(whole->rows[1][0].has_value());
    QVERIFY(!whole->rows[1][1].has_value());

    // The cuts run from 0 bytes to one byte short of the whole. The last of them loses only the
    // final line break and is refused as well: "end 2" without it could be the beginning of "end
    // 20".
    for (qsizetype length = 0; length < stream.size(); ++length)
        QVERIFY2(!legacy::parseJetStream(stream.left(length)), qPrintable(QString::number(length)));
    // Bytes after the closing line are refused too, so a stream has exactly one valid end.
    QVERIFY(!legacy::parseJetStream(stream + "R"));
}

// The result is 0, 1 or no value. Every number here other than 0 and 2 counts as half speed,
// whatever its sign.
void tst_JetReader::speedValues_data()
{
    QTest::addColumn<std::optional<QString>>("value");
    QTest::addColumn<std::optional<int>>("speed");
    QTest::newRow("0 is standard speed") << std::optional<QString>(QStringLiteral("0")) << std::optional<int>(0);
    QTest::newRow("1 is half speed") << std::optional<QString>(QStringLiteral("1")) << std::optional<int>(1);
    QTest::newRow("Access Yes (-1) is half speed") << std::optional<QString>(QStringLiteral("-1")) << std::optional<int>(1);
    QTest::newRow("2, the greyed box, is no value") << std::optional<QString>(QStringLiteral("2")) << std::optional<int>();
    QTest::newRow("null is no value") << std::optional<QString>() << std::optional<int>();
    // Unlike the row before, this optional holds a text, though an empty one; both have to give no
    // speed.
    QTest::newRow("empty text is no value") << std::optional<QString>(QString()) << std::optional<int>();
    QTest::newRow("any other number is half speed") << std::optional<QString>(QStringLiteral("7")) << std::optional<int>(1);
}

// expectedFilms() uses the same function for the CSV's speeds, so a change of this rule also
// changes what other tests expect.
void tst_JetReader::speedValues()
{
    QFETCH(std::optional<QString>, value);
    QFETCH(std::optional<int>, speed);
    QCOMPARE(transfer::speedFromLegacy(value), speed);
}

// Runs without a display: the tests start processes but open no windows.
QTEST_GUILESS_MAIN(tst_JetReader)
#include "tst_jet_reader.moc"
