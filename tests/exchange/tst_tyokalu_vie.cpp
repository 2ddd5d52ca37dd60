// filmikortisto-tyokalu vie: a Tellico collection that reads back into the
// same films both ways round (Tellico → catalogue → Tellico keeps every
// mapped field and the fields kept beside the card; catalogue → Tellico →
// catalogue keeps every column), written as Tellico's DTD (version 11) and
// namespace have it, and the catalogue's own XML with its films, cassettes
// and loans; an existing file is replaced only with --korvaa.

#include "described_films.h"
#include "tool_runs.h"

#include <tellico_reader.h>
#include <zip_archive.h>

#include <QSet>

#include <algorithm>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

using namespace exchange_tests;
using catalogue::Field;

namespace {

// A collection's films, each described, its extra columns in name order
// (the order they first appear in may differ between the two files).
QList<QStringList> describedFilms(const exchange::ExchangedCollection &collection)
{
    QList<QStringList> films;
    for (size_t i = 0; i < collection.films.films.size(); ++i) {
        QStringList lines = described(collection, i);
        // Card lines move to the front in their old order and the "+" lines to the back, where
        // they alone are sorted. For example "Elokuva=X", "+plot=c", "+cast=a" becomes
        // "Elokuva=X", "+cast=a", "+plot=c". A plain sort would hide a change in the order of the
        // card lines.
        const auto extras = std::stable_partition(lines.begin(), lines.end(), [](const QString &line) { return !line.startsWith(u'+'); });
        std::sort(extras, lines.end());
        films << lines;
    }
    return films;
}

// The columns catalogueBackToCatalogue() compares one by one. A card column missing from this list
// would go unchecked there.
const QStringList cardColumns{
    QStringLiteral("Elokuva"),      QStringLiteral("Alkuperäinen"), QStringLiteral("Ohjaaja"),
    QStringLiteral("Näyttelijät1"), QStringLiteral("Näyttelijät2"), QStringLiteral("Näyttelijät3"),
    QStringLiteral("Näyttelijät4"), QStringLiteral("Kategoria"),    QStringLiteral("Kesto"),
    QStringLiteral("Kuvanlaatu"),   QStringLiteral("Numero"),       QStringLiteral("Laskuri"),
    QStringLiteral("ValmVuosi"),    QStringLiteral("Valmistusmaa"), QStringLiteral("Lainassa"),
    QStringLiteral("Päivämäärä"),   QStringLiteral("Muuta"),        QStringLiteral("sp"),
};

} // namespace

// A test fills a catalogue with tuo or tuo-csv, exports it with vie and inspects the written file
// from outside. Depending on what is at stake, it reads the file with the library's Tellico
// reader, imports it into a second catalogue, or walks the raw XML with QXmlStreamReader. Folders
// are temporary and made per test, so the tests do not depend on one another.
class TyokaluVieTest : public QObject {
    Q_OBJECT

private slots:
    void tellicoBackToTellico();
    void catalogueBackToCatalogue();
    void tellicoAsItsDtdHasIt();
    void plainXml();
    void columnsTellicoCannotTake();
    void existingFileKept();
};

// Compares the two collections as parsed films, not as bytes, so layout and the order of extra
// fields may differ while a lost or altered value fails.
void TyokaluVieTest::tellicoBackToTellico()
{
    QTemporaryDir folder;
    const QString source = folder.filePath(QStringLiteral("videot.tc"));
    const QByteArray original = fixture(QStringLiteral("videot.xml"));
    auto zip = exchange::zipArchive({{QStringLiteral("tellico.xml"), original}}, source);
    QVERIFY(zip && writeFile(source, zip.value()));
    QCOMPARE(tool(folder.path(), {QStringLiteral("tuo"), source}).exitCode, 0);

    const QString target = folder.filePath(QStringLiteral("takaisin.tc"));
    const Run run = tool(folder.path(), {QStringLiteral("vie"), QStringLiteral("--muoto"), QStringLiteral("tellico"), target});
    QVERIFY2(run.exitCode == 0, qPrintable(run.err));
    QVERIFY2(run.out.contains(QStringLiteral("Tellico-kokoelmaksi %1: 3 elokuvaa, lainassa 1.").arg(target)),
             qPrintable(run.out));

    // The original is parsed directly from the fixture bytes, without passing through the
    // catalogue, so it is an independent yardstick for the exported file.
    auto before = exchange::readTellicoXml(original, source);
    auto after = exchange::readTellicoFile(target);
    QVERIFY(before);
    // The message may be built even when the check passes, so error() is asked for only after a
    // failed read.
    QVERIFY2(after, qPrintable(after ? QString() : after.error().detail));
    QCOMPARE(describedFilms(after.value()), describedFilms(before.value()));
}

// Exports a catalogue and imports the result into an empty folder, then compares the two
// catalogues column by column.
void TyokaluVieTest::catalogueBackToCatalogue()
{
    QTemporaryDir folder;
    const QString catalogue = folder.filePath(QStringLiteral("videotietokanta.mdb"));
    const QString csv = folder.filePath(QStringLiteral("elokuvat.csv"));
    // Every column, in the forms people type: a running time Tellico's
    // minutes do not say, a loan day with leading zeros, an extra column.
    QVERIFY(writeFile(csv, QStringLiteral(
        "Elokuva,Alkuperäinen,Ohjaaja,Näyttelijät1,Näyttelijät2,Näyttelijät3,Näyttelijät4,Kategoria,Kesto,"
        "Kuvanlaatu,Numero,Laskuri,ValmVuosi,Valmistusmaa,Lainassa,Päivämäärä,Muuta,sp,Arvio\r\n"
        "Ääliöt,Idiots,Juho Kuosmanen,Pekka,Liisa,Matti,Maija,Komedia; Draama,1 h 45 min,Hyvä,12,0345,2001,Suomi,"
        "Ville Virtanen,09.03.2024,\"Kaksi <osaa> & \"\"lisää\"\"\",1,viisi tähteä\r\n"
        "Kummeli,,,,,,,,97,,12,,,,,,,0,\r\n"
        "Lainattu ilman päivää,,,,,,,,,,13,,,,Liisa,,,,\r\n").toUtf8()));
    QCOMPARE(tool(folder.path(), {QStringLiteral("tuo-csv"), csv}).exitCode, 0);
    const QString target = folder.filePath(QStringLiteral("kokoelma.tc"));
    // No --muoto here: the .tc extension is enough to choose the Tellico format.
    const Run run = tool(folder.path(), {QStringLiteral("vie"), target});
    QVERIFY2(run.exitCode == 0, qPrintable(run.err));

    // The catalogue has the same file name in both folders, so a second folder keeps the import
    // from adding to the first one.
    QTemporaryDir other;
    QCOMPARE(tool(other.path(), {QStringLiteral("tuo"), target}).exitCode, 0);
    const QString back = other.filePath(QStringLiteral("videotietokanta.mdb"));
    // Expected values come from the first catalogue, with one exception: index 2 of Päivämäärä,
    // the film lent to Liisa without a day, is replaced by today's date in the card's form without
    // leading zeros.
    for (const QString &column : cardColumns) {
        QStringList expected = columnOf(catalogue, column);
        // Tellico needs a day for a loan: the export's.
        if (column == QStringLiteral("Päivämäärä"))
            expected[2] = QDate::currentDate().toString(QStringLiteral("d.M.yyyy"));
        QCOMPARE(columnOf(back, column), expected);
    }
    // Arvio is an extra column and so not in cardColumns; it needs its own comparison.
    QCOMPARE(columnOf(back, QStringLiteral("Arvio")), columnOf(catalogue, QStringLiteral("Arvio")));
    // Tellico's medium, VHS, is what every cassette is: no column of its own.
    QCOMPARE(columnOf(back, QStringLiteral("medium")), QStringList{QStringLiteral("(no column)")});
}

// Walks the exported XML as a stream and checks each start element against its parent, gathering
// the declared field names on the way. The flags and the loan count at the end prove that the
// parts were met at all, since a check inside a branch says nothing if the branch is not reached.
void TyokaluVieTest::tellicoAsItsDtdHasIt()
{
    QTemporaryDir folder;
    const QString source = folder.filePath(QStringLiteral("videot.xml"));
    QVERIFY(writeFile(source, fixture(QStringLiteral("videot.xml"))));
    QCOMPARE(tool(folder.path(), {QStringLiteral("tuo"), source}).exitCode, 0);
    const QString target = folder.filePath(QStringLiteral("kokoelma.tc"));
    QCOMPARE(tool(folder.path(), {QStringLiteral("vie"), QStringLiteral("--muoto"), QStringLiteral("tellico"), target}).exitCode, 0);

    // Taken raw from the zip, so the checks judge the XML as written and not what readTellicoFile
    // would accept.
    auto xml = exchange::readZipMember(target, QStringLiteral("tellico.xml"), 1 << 20);
    QVERIFY(xml);
    QXmlStreamReader reader(xml.value());
    // The elements of an entry that Tellico's DTD (version 11) declares and
    // this collection holds; any other must be a field the collection declares.
    const QSet<QString> dtdEntryElements{
        QStringLiteral("title"), QStringLiteral("directors"), QStringLiteral("casts"), QStringLiteral("genres"),
        QStringLiteral("running-time"), QStringLiteral("year"), QStringLiteral("nationalitys"),
        QStringLiteral("comments"), QStringLiteral("medium"), QStringLiteral("loaned"), QStringLiteral("plot")};
    // Filled while reading, so a field must be declared before the first entry that uses it,
    // unless its element is in the list above.
    QSet<QString> declared;
    // Names of the open elements, outermost first. While a start element is being checked its own
    // name is not there yet, so the last one is its parent.
    QStringList path;
    bool doctype = false, defaults = false, borrowers = false;
    int loans = 0;
    while (!reader.atEnd()) {
        const auto token = reader.readNext();
        if (token == QXmlStreamReader::DTD) {
            doctype = true;
            QCOMPARE(reader.dtdName().toString(), QStringLiteral("tellico"));
            QCOMPARE(reader.dtdPublicId().toString(), QStringLiteral("-//Robby Stephenson/DTD Tellico V11.0//EN"));
            QCOMPARE(reader.dtdSystemId().toString(), QStringLiteral("http://periapsis.org/tellico/dtd/v11/tellico.dtd"));
        } else if (token == QXmlStreamReader::StartElement) {
            const QString name = reader.name().toString();
            QCOMPARE(reader.namespaceUri().toString(), QStringLiteral("http://periapsis.org/tellico/"));
            // value() gives an empty string for an index out of range, so the root element, whose
            // index here is -1, needs no special case.
            const QString parent = path.value(path.size() - 1);
            // The first matching branch wins. For a director the path is tellico, collection,
            // entry, directors: "directors" is checked as a child of entry, then "director" as the
            // singular inside it. An actor goes one level deeper, with "column" inside "cast"
            // inside "casts".
            if (path.isEmpty()) {
                QCOMPARE(name, QStringLiteral("tellico"));
                QCOMPARE(reader.attributes().value(QStringLiteral("syntaxVersion")).toString(), QStringLiteral("11"));
            } else if (name == QLatin1String("collection")) {
                QCOMPARE(reader.attributes().value(QStringLiteral("type")).toString(), QStringLiteral("3"));
            } else if (parent == QLatin1String("fields")) {
                const QString field = reader.attributes().value(QStringLiteral("name")).toString();
                defaults = defaults || field == QLatin1String("_default");
                // The _default entry is exempt from the attribute check, as it is a marker and not
                // a field with a title and type of its own.
                if (field != QLatin1String("_default")) {
                    for (const char *attribute : {"title", "category", "type"})
                        QVERIFY2(reader.attributes().hasAttribute(QLatin1String(attribute)), attribute);
                }
                declared << field;
            } else if (parent == QLatin1String("entry")) {
                QVERIFY2(dtdEntryElements.contains(name) || declared.contains(name), qPrintable(name));
            } else if (parent.endsWith(u's') && path.value(path.size() - 2) == QLatin1String("entry")) {
                // The plural form holds its singular.
                QCOMPARE(name + u's', parent);
            } else if (parent == QLatin1String("cast")) {
                QCOMPARE(name, QStringLiteral("column"));
            } else if (name == QLatin1String("borrowers")) {
                // The borrowers belong directly under the root, beside the collection and not
                // inside it.
                QCOMPARE(parent, QStringLiteral("tellico"));
                borrowers = true;
            } else if (name == QLatin1String("loan")) {
                for (const char *attribute : {"uid", "entryRef", "loanDate"})
                    QVERIFY2(reader.attributes().hasAttribute(QLatin1String(attribute)), attribute);
                ++loans;
            }
            // Added only after the checks, which need the parent to be last. The end element
            // removes it again, so the path stays in step with the nesting.
            path << name;
        } else if (token == QXmlStreamReader::EndElement) {
            path.removeLast();
        }
    }
    // atEnd() is also true after a parse error, so without this check a document broken off midway
    // could look fully read.
    QVERIFY2(!reader.hasError(), qPrintable(reader.errorString()));
    QVERIFY(doctype && defaults && borrowers);
    QCOMPARE(loans, 1);
}

// Flattens the export into one list of strings in document order, so a single comparison covers
// values, order and surplus elements of the four kinds picked out below.
void TyokaluVieTest::plainXml()
{
    QTemporaryDir folder;
    const QString catalogue = folder.filePath(QStringLiteral("videotietokanta.mdb"));
    const QString csv = folder.filePath(QStringLiteral("elokuvat.csv"));
    // Muuta is a quoted empty value in the first row and plain blank in the second. The expected
    // list keeps them apart: "Muuta=" appears for the first film, while the second film has no
    // line for it.
    QVERIFY(writeFile(csv, QStringLiteral("Elokuva,Numero,Kesto,Lainassa,Päivämäärä,Muuta,Oma\r\n"
                                          "Ääliöt,12,90,Ville,9.3.2024,\"\",x\r\nKummeli,12,,,,,\r\n").toUtf8()));
    QCOMPARE(tool(folder.path(), {QStringLiteral("tuo-csv"), csv}).exitCode, 0);
    // Names the cassette that both films share, so that the export has a name to carry.
    QCOMPARE(tool(folder.path(), {QStringLiteral("kasetti"), QStringLiteral("12"), QStringLiteral("--nimi"),
                                  QStringLiteral("Kotimaiset")}).exitCode, 0);
    const QString target = folder.filePath(QStringLiteral("kortisto.xml"));
    // The .xml extension selects the catalogue's own format, again without --muoto.
    const Run run = tool(folder.path(), {QStringLiteral("vie"), target});
    QVERIFY2(run.exitCode == 0, qPrintable(run.err));
    QVERIFY2(run.out.contains(QStringLiteral("2 elokuvaa, kasetteja 1, lainassa 1.")), qPrintable(run.out));

    QXmlStreamReader reader(readFile(target));
    QStringList seen;
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement)
            continue;
        const auto attributes = reader.attributes();
        if (reader.name() == QLatin1String("sarake")) {
            // A plus sign marks a column whose lisa attribute is not empty, so Oma with the value
            // x becomes "Oma+=x" while Kesto becomes "Kesto=90".
            const QString extra = attributes.value(QStringLiteral("lisa")).toString();
            seen << QStringLiteral("%1%2=%3").arg(attributes.value(QStringLiteral("nimi")).toString(),
                                                  extra.isEmpty() ? QString() : QStringLiteral("+"), reader.readElementText());
        } else if (reader.name() == QLatin1String("elokuva")) {
            seen << QStringLiteral("elokuva %1").arg(attributes.value(QStringLiteral("tunnus")).toString());
        } else if (reader.name() == QLatin1String("kasetti")) {
            // Both films are on cassette 12, but Kummeli has no running time and adds nothing, so
            // the expected line has 2 films and 90 used.
            seen << QStringLiteral("kasetti %1 elokuvia %2 käytetty %3 nimi %4")
                        .arg(attributes.value(QStringLiteral("numero")).toString(),
                             attributes.value(QStringLiteral("elokuvia")).toString(),
                             attributes.value(QStringLiteral("kaytetty")).toString(),
                             attributes.value(QStringLiteral("nimi")).toString());
        } else if (reader.name() == QLatin1String("laina")) {
            // The loan carries its day twice, as typed on the card and in ISO form: 9.3.2024 and
            // 2024-03-09.
            seen << QStringLiteral("laina %1 %2 %3 %4")
                        .arg(attributes.value(QStringLiteral("elokuva")).toString(),
                             attributes.value(QStringLiteral("lainaaja")).toString(),
                             attributes.value(QStringLiteral("paivamaara")).toString(),
                             attributes.value(QStringLiteral("paiva")).toString());
        }
    }
    QVERIFY2(!reader.hasError(), qPrintable(reader.errorString()));
    // Films come first with their columns, then cassettes, then loans. Kesto stands before Numero
    // although the CSV file had them the other way round, so the order is the catalogue's and not
    // the source's.
    QCOMPARE(seen, (QStringList{
                       QStringLiteral("elokuva 1"), QStringLiteral("Elokuva=Ääliöt"), QStringLiteral("Kesto=90"),
                       QStringLiteral("Numero=12"), QStringLiteral("Lainassa=Ville"), QStringLiteral("Päivämäärä=9.3.2024"),
                       QStringLiteral("Muuta="), QStringLiteral("Oma+=x"),
                       QStringLiteral("elokuva 2"), QStringLiteral("Elokuva=Kummeli"), QStringLiteral("Numero=12"),
                       QStringLiteral("kasetti 12 elokuvia 2 käytetty 90 nimi Kotimaiset"),
                       QStringLiteral("laina 1 Ville 9.3.2024 2024-03-09"),
                   }));
}

// Columns that cannot be written do not fail the export: it ends with 0, names them in the output
// and writes the rest.
void TyokaluVieTest::columnsTellicoCannotTake()
{
    QTemporaryDir folder;
    const QString csv = folder.filePath(QStringLiteral("elokuvat.csv"));
    // A name that is no XML name, and one the card's title is written as.
    QVERIFY(writeFile(csv, "Elokuva,kaksi sanaa,title,plot\r\nKummeli,a,b,c\r\n"));
    QCOMPARE(tool(folder.path(), {QStringLiteral("tuo-csv"), csv}).exitCode, 0);
    const QString target = folder.filePath(QStringLiteral("kokoelma.tc"));
    const Run run = tool(folder.path(), {QStringLiteral("vie"), target});
    QVERIFY2(run.exitCode == 0, qPrintable(run.err));
    QVERIFY2(run.out.contains(QStringLiteral("jätettiin pois: kaksi sanaa, title.")), qPrintable(run.out));
    auto read = exchange::readTellicoFile(target);
    QVERIFY(read);
    // The whole description is compared, so neither "a" nor "b" may turn up, and the title must be
    // the card's Kummeli and not the extra column's value.
    QCOMPARE(described(read.value(), 0), (QStringList{QStringLiteral("Elokuva=Kummeli"), QStringLiteral("+plot=c")}));
}

// Runs the same export without and with --korvaa, then one to an extension that decides no format.
void TyokaluVieTest::existingFileKept()
{
    QTemporaryDir folder;
    const QString csv = folder.filePath(QStringLiteral("elokuvat.csv"));
    QVERIFY(writeFile(csv, "Elokuva\r\nKummeli\r\n"));
    QCOMPARE(tool(folder.path(), {QStringLiteral("tuo-csv"), csv}).exitCode, 0);
    const QString target = folder.filePath(QStringLiteral("kokoelma.tc"));
    // Content no export would produce, so an untouched file is easy to tell from a replaced one.
    QVERIFY(writeFile(target, "vanha"));
    Run run = tool(folder.path(), {QStringLiteral("vie"), target});
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.err.contains(QStringLiteral("--korvaa")), qPrintable(run.err));
    QCOMPARE(readFile(target), QByteArray("vanha"));
    run = tool(folder.path(), {QStringLiteral("vie"), QStringLiteral("--korvaa"), target});
    QVERIFY2(run.exitCode == 0, qPrintable(run.err));
    // These four bytes open a zip archive's first entry, so the old text has been replaced by a
    // real archive.
    QVERIFY(readFile(target).startsWith("PK\x03\x04"));

    // The extension .dat names no format, and the error points to --muoto. Exit code 2 keeps this
    // apart from the 1 given above for a target that already exists.
    run = tool(folder.path(), {QStringLiteral("vie"), folder.filePath(QStringLiteral("kokoelma.dat"))});
    QCOMPARE(run.exitCode, 2);
    QVERIFY2(run.err.contains(QStringLiteral("--muoto tellico")), qPrintable(run.err));
}

// As the tests only start the tool and read files, an application object without a GUI is enough.
QTEST_GUILESS_MAIN(TyokaluVieTest)
#include "tst_tyokalu_vie.moc"
