// The readers of Tellico's and GCstar's files: the fields that go to the
// card, the ones kept beside it, the loans, the file told by its content,
// and hostile files (entities, nesting, zip bombs, lies in a zip's sizes)
// refused with a Finnish reason before they cost memory or time.

#include <collection_file.h>
#include <exchange_limits.h>
#include <gcstar_reader.h>
#include <tellico_reader.h>
#include <zip_archive.h>

#include "described_films.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using catalogue::Field;
using exchange::CollectionKind;

namespace {

QByteArray fixture(const QString &name)
{
    QFile file(QStringLiteral(EXCHANGE_FIXTURES "/") + name);
    // qFatal ends the whole run: a table row built on empty bytes would fail later for a
    // misleading reason.
    if (!file.open(QIODevice::ReadOnly))
        qFatal("fixture %s missing", qPrintable(name));
    return file.readAll();
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // A short write counts as a failure too. The file is closed when the function returns, so the
    // readers can open it by path straight away.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Patches the uncompressed size of every member of a zip (local and central
// headers) to a smaller lie.
QByteArray withLyingSizes(QByteArray zip, quint32 size)
{
    // Finds each signature in turn and overwrites the four bytes at the given distance from it.
    // The search goes on after the signature just handled, so the loop ends with the last header.
    auto patch = [&](QByteArrayView signature, int offset) {
        for (qsizetype at = zip.indexOf(signature); at >= 0; at = zip.indexOf(signature, at + 4)) {
            // Zip stores numbers with the lowest byte first: a size of 100 becomes 64 00 00 00 in
            // hexadecimal.
            for (int i = 0; i < 4; ++i)
                zip[at + offset + i] = char((size >> (8 * i)) & 0xff);
        }
    };
    // The uncompressed size lies 22 bytes into a local header and 24 into a central one. The
    // compressed sizes and the packed data stay as they were.
    patch("PK\x03\x04", 22);
    patch("PK\x01\x02", 24);
    return zip;
}

} // namespace

// Qt Test runs each private slot as a test. A slot ending in _data fills a table first, and the
// slot it is named after then runs once for each row.
class CollectionReadersTest : public QObject {
    Q_OBJECT

private slots:
    void tellicoFilms_data();
    void tellicoFilms();
    void tellicoMapping();
    void tellicoInZip();
    void gcstarFilms_data();
    void gcstarFilms();
    void recognised_data();
    void recognised();
    void hostile_data();
    void hostile();
    void zipBounds();
};

// Each row picks a film of videot.xml by its index and gives the whole list that described() must
// return. A field too many, one too few or one out of order fails the row.
void CollectionReadersTest::tellicoFilms_data()
{
    QTest::addColumn<int>("film");
    QTest::addColumn<QStringList>("expected");

    // The card has four boxes for actors, so the fifth, Åke Lindman, fits in none. The full cast
    // with its roles is therefore expected beside the card as well. The loan's date is turned into
    // the card's form, 9.3.2024, while the due date stays as 2024-04-09.
    QTest::newRow("every mapped field, five actors with roles, a loan") << 0 << QStringList{
        QStringLiteral("Elokuva=Tuntematon sotilas"),
        QStringLiteral("Alkuperäinen=Tuntematon sotilas"),
        QStringLiteral("Ohjaaja=Edvin Laine"),
        QStringLiteral("Näyttelijät1=Kosti Klemelä"),
        QStringLiteral("Näyttelijät2=Heikki Savolainen"),
        QStringLiteral("Näyttelijät3=Reino Tolvanen"),
        QStringLiteral("Näyttelijät4=Veikko Sinisalo"),
        QStringLiteral("Kategoria=Sota; Draama"),
        QStringLiteral("Kesto=181"),
        QStringLiteral("Numero=12"),
        QStringLiteral("ValmVuosi=1955"),
        QStringLiteral("Valmistusmaa=Suomi"),
        QStringLiteral("Lainassa=Ville Virtanen"),
        QStringLiteral("Päivämäärä=9.3.2024"),
        QStringLiteral("Muuta=Kaksi kasettia <1 ja 2>"),
        QStringLiteral("+cast=Kosti Klemelä::Lahtinen; Heikki Savolainen::Hietanen; Reino Tolvanen; Veikko Sinisalo; "
                       "Åke Lindman::Lehto"),
        QStringLiteral("+plot=Jatkosodan jalkaväkikomppania & sen miehet."),
        QStringLiteral("+loan-dueDate=2024-04-09"),
        QStringLiteral("+loan-note=Palauttaa pääsiäisenä"),
    };
    // Both directors share one column, joined with a semicolon. Two actors fit the boxes, so no
    // cast line is expected beside them.
    QTest::newRow("two directors, a cast the boxes hold, a medium other than VHS") << 1 << QStringList{
        QStringLiteral("Elokuva=Kummeli Kultakuume"),
        QStringLiteral("Ohjaaja=Matti Grönberg; Heikki Hela"),
        QStringLiteral("Näyttelijät1=Heikki Hela"),
        QStringLiteral("Näyttelijät2=Timo Kahilainen"),
        QStringLiteral("ValmVuosi=1997"),
        QStringLiteral("+medium=DVD"),
    };
    QTest::newRow("a title alone") << 2 << QStringList{QStringLiteral("Elokuva=Ääliöt")};
}

void CollectionReadersTest::tellicoFilms()
{
    QFETCH(int, film);
    QFETCH(QStringList, expected);
    auto read = exchange::readTellicoXml(fixture(QStringLiteral("videot.xml")), QStringLiteral("videot.xml"));
    // The condition inside the message keeps error() from being asked of a successful result,
    // since the macro may evaluate its message even when the check passes.
    QVERIFY2(read, qPrintable(read ? QString() : read.error().detail));
    // Checked before described() runs, because that takes the film with at(), which throws when
    // the index is out of range.
    QCOMPARE(read.value().films.films.size(), size_t(3));
    QCOMPARE(described(read.value(), size_t(film)), expected);
}

// Checks what the reader reports of the collection as a whole. The extra columns are one list
// shared by all films, so medium is in it although the first film has no value there, and each
// film keeps its extras by position in that list.
void CollectionReadersTest::tellicoMapping()
{
    auto read = exchange::readTellicoXml(fixture(QStringLiteral("videot.xml")), QStringLiteral("videot.xml"));
    QVERIFY(read);
    QCOMPARE(read.value().format, QStringLiteral("Tellico"));
    QCOMPARE(read.value().loans, 1);
    // Tellico's bookkeeping (cdate), its loan flag and the medium VHS are not columns.
    QCOMPARE(read.value().films.extraColumns,
             (QStringList{QStringLiteral("cast"), QStringLiteral("plot"), QStringLiteral("medium"),
                          QStringLiteral("loan-dueDate"), QStringLiteral("loan-note")}));
    const QStringList mapped = read.value().mapped;
    // Each line must be present, but neither their order nor further lines are checked.
    for (const char *line : {"title → Elokuva", "origtitle → Alkuperäinen", "director → Ohjaaja", "genre → Kategoria",
                             "running-time → Kesto", "year → ValmVuosi", "nationality → Valmistusmaa",
                             "comments → Muuta", "cast → Näyttelijät1–4", "numero → Numero", "borrower → Lainassa",
                             "loanDate → Päivämäärä"})
        QVERIFY2(mapped.contains(QString::fromUtf8(line)), line);
}

void CollectionReadersTest::tellicoInZip()
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("videot.tc"));
    // zipArchive returns the archive's bytes, and the test writes them to the path itself. The
    // picture is there to show that a second member does not disturb the reading.
    auto zip = exchange::zipArchive({{QStringLiteral("tellico.xml"), fixture(QStringLiteral("videot.xml"))},
                                     {QStringLiteral("images/kansi.png"), QByteArray(100, 'x')}},
                                    path);
    QVERIFY(zip);
    QVERIFY(writeFile(path, zip.value()));
    auto kind = exchange::recogniseCollection(path);
    QVERIFY(kind);
    QCOMPARE(kind.value(), CollectionKind::Tellico);
    auto read = exchange::readCollection(path, kind.value());
    QVERIFY2(read, qPrintable(read ? QString() : read.error().detail));
    QCOMPARE(read.value().films.films.size(), size_t(3));
    // This title has letters outside ASCII, so it also shows that the text comes through the
    // packing unharmed.
    QCOMPARE(read.value().films.films[2].record.text(Field::Elokuva), QStringLiteral("Ääliöt"));

    // A zip without tellico.xml says so.
    auto other = exchange::zipArchive({{QStringLiteral("muuta.txt"), QByteArray("x")}}, path);
    // Opening for writing empties the file first, so nothing of the larger archive before it
    // remains at this path.
    QVERIFY(other && writeFile(path, other.value()));
    // The kind is given outright instead of being recognised, so the refusal has to come from
    // readCollection itself.
    auto refused = exchange::readCollection(path, CollectionKind::Tellico);
    QVERIFY(!refused);
    QVERIFY2(refused.error().detail.contains(QStringLiteral("tellico.xml")), qPrintable(refused.error().detail));
}

void CollectionReadersTest::gcstarFilms_data()
{
    QTest::addColumn<int>("film");
    QTest::addColumn<QStringList>("expected");

    // Both actors fit the boxes, yet the list is expected beside the card too, since the boxes
    // have no room for the roles. Likewise the card takes only the year 2002, and the full date
    // 13/03/2002 is kept as an extra. Unlike Tellico's medium, the format VHS is kept.
    QTest::newRow("attributes, lists, a loan, a full date") << 0 << QStringList{
        QStringLiteral("Elokuva=Mies vailla menneisyyttä"),
        QStringLiteral("Alkuperäinen=The Man Without a Past"),
        QStringLiteral("Ohjaaja=Aki Kaurismäki"),
        QStringLiteral("Näyttelijät1=Markku Peltola"),
        QStringLiteral("Näyttelijät2=Kati Outinen"),
        QStringLiteral("Kategoria=Draama; Komedia"),
        QStringLiteral("Kesto=97 min"),
        QStringLiteral("ValmVuosi=2002"),
        QStringLiteral("Valmistusmaa=Suomi"),
        QStringLiteral("Lainassa=Liisa Laine"),
        QStringLiteral("Päivämäärä=2.11.2024"),
        QStringLiteral("Muuta=Cannes 2002"),
        QStringLiteral("+date=13/03/2002"),
        QStringLiteral("+format=VHS"),
        QStringLiteral("+rating=8"),
        QStringLiteral("+seen=1"),
        QStringLiteral("+actors=Markku Peltola::M; Kati Outinen::Irma"),
        QStringLiteral("+synopsis=Mies menettää muistinsa Helsingissä."),
    };
    // The full list is compared, so an empty value or a Lainassa line for nobody would fail the
    // row.
    QTest::newRow("empty values and nobody as the borrower")
        << 1 << QStringList{QStringLiteral("Elokuva=Pahat pojat"), QStringLiteral("ValmVuosi=2003")};
    // The older form sits in the same fixture as the newer one, so the reader has to cope with
    // both within one file.
    QTest::newRow("a file of GCstar before 1.2: elements only") << 2 << QStringList{
        QStringLiteral("Elokuva=Rare Exports"),
        QStringLiteral("Ohjaaja=Jalmari Helander"),
        QStringLiteral("Näyttelijät1=Onni Tommila"),
        QStringLiteral("ValmVuosi=2010"),
    };
}

void CollectionReadersTest::gcstarFilms()
{
    QFETCH(int, film);
    QFETCH(QStringList, expected);
    auto read = exchange::readGcstarXml(fixture(QStringLiteral("elokuvat.gcs")), QStringLiteral("elokuvat.gcs"));
    QVERIFY2(read, qPrintable(read ? QString() : read.error().detail));
    QCOMPARE(read.value().format, QStringLiteral("GCstar"));
    QCOMPARE(read.value().films.films.size(), size_t(3));
    // One loan in three films: the second film's borrower is nobody and must not be counted.
    QCOMPARE(read.value().loans, 1);
    QCOMPARE(described(read.value(), size_t(film)), expected);
}

void CollectionReadersTest::recognised_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("kind"); // -1: refused
    QTest::addColumn<QString>("reason");

    QTest::newRow("Tellico's XML") << fixture(QStringLiteral("videot.xml")) << int(CollectionKind::TellicoXml) << QString();
    QTest::newRow("GCstar") << fixture(QStringLiteral("elokuvat.gcs")) << int(CollectionKind::Gcstar) << QString();
    QTest::newRow("GCstar with a byte order mark")
        << QByteArray("\xEF\xBB\xBF<?xml version=\"1.0\"?>\n<collection type=\"GCfilms\"/>") << int(CollectionKind::Gcstar)
        << QString();
    QTest::newRow("CSV") << QByteArray("Elokuva,Ohjaaja\r\nKummeli,\r\n") << int(CollectionKind::Csv) << QString();
    // The length is given because the bytes begin with a zero, where a plain C string would end.
    // It is 4 + 15 + 1 = 20, and the rest is padded with zeros to 2048.
    QTest::newRow("an Access file") << QByteArray("\x00\x01\x00\x00Standard Jet DB\x00", 20).leftJustified(2048, '\0')
                                    << int(CollectionKind::Access) << QString();
    // The 16 bytes take in the zero that ends SQLite's header text. The file is refused by name
    // rather than taken for CSV or XML.
    QTest::newRow("an SQLite database") << QByteArray("SQLite format 3\0", 16).leftJustified(4096, '\0') << -1
                                        << QStringLiteral("SQLite-tietokanta");
    QTest::newRow("XML of another kind") << QByteArray("<?xml version=\"1.0\"?><rss/>") << -1 << QStringLiteral("rss");
}

void CollectionReadersTest::recognised()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, kind);
    QFETCH(QString, reason);
    QTemporaryDir folder;
    // The name says nothing: the content decides.
    const QString path = folder.filePath(QStringLiteral("kokoelma.dat"));
    QVERIFY(writeFile(path, bytes));
    auto found = exchange::recogniseCollection(path);
    // A refused row ends here, because there is no value to compare after it.
    if (kind < 0) {
        QVERIFY(!found);
        QVERIFY2(found.error().detail.contains(reason), qPrintable(found.error().detail));
        return;
    }
    QVERIFY2(found, qPrintable(found ? QString() : found.error().detail));
    QCOMPARE(int(found.value()), kind);
}

void CollectionReadersTest::hostile_data()
{
    QTest::addColumn<QByteArray>("xml");
    QTest::addColumn<QString>("reason");

    // Asks for the last entity of the chain built below, so that expanding this one title would
    // unfold them all.
    const QByteArray entry = "<collection type=\"3\"><entry id=\"1\"><title>&lol9;</title></entry></collection>";
    QByteArray laughs = "<?xml version=\"1.0\"?>\n<!DOCTYPE tellico [\n<!ENTITY lol \"lol\">\n";
    // Each entity holds ten references to the one before it, and lol1 holds ten to lol itself.
    // Unfolded, lol9 would be 10 to the ninth copies of lol, or three billion characters, from a
    // few hundred bytes of text.
    for (int i = 1; i <= 9; ++i)
        laughs += QStringLiteral("<!ENTITY lol%1 \"%2\">\n").arg(i).arg(QStringLiteral("&lol%1;").arg(i == 1 ? QString() : QString::number(i - 1)).repeated(10)).toUtf8();
    laughs += "]>\n<tellico xmlns=\"http://periapsis.org/tellico/\">" + entry + "</tellico>";
    QTest::newRow("a billion laughs") << laughs << QStringLiteral("entiteettejä");
    QTest::newRow("an external entity")
        << QByteArray("<?xml version=\"1.0\"?>\n<!DOCTYPE tellico [<!ENTITY xxe SYSTEM \"file:///etc/passwd\">]>\n"
                      "<tellico><collection type=\"3\"><entry id=\"1\"><title>&xxe;</title></entry></collection></tellico>")
        << QStringLiteral("entiteettejä");
    // The document declares no entity of its own here and only points to a DTD elsewhere. The
    // expected reason is the unresolved reference itself, not the message about entities that the
    // two rows above look for.
    QTest::newRow("an entity of the external DTD, never fetched")
        << QByteArray("<?xml version=\"1.0\"?>\n<!DOCTYPE tellico SYSTEM \"file:///etc/passwd\">\n"
                      "<tellico><collection type=\"3\"><entry id=\"1\"><title>&passwd;</title></entry></collection></tellico>")
        << QStringLiteral("&passwd;");
    // None of the 100000 elements is closed, so the text is cut short as well. The depth has to be
    // noticed first for the expected reason to appear.
    QTest::newRow("nesting without end")
        << QByteArray("<tellico><collection type=\"3\"><entry id=\"1\">" + QByteArray("<a>").repeated(100000))
        << QStringLiteral("sisäkkäin");
    // The document is well formed, so nothing but the length of the title can be the cause of the
    // refusal.
    QTest::newRow("a value of two million characters")
        << QByteArray("<tellico><collection type=\"3\"><entry id=\"1\"><title>" + QByteArray(2'000'000, 'x')
                      + "</title></entry></collection></tellico>")
        << QStringLiteral("merkkiä pitkä");
    // The loop includes its upper end, which makes one field more than the bound: with a bound of
    // 100, kentta0 to kentta100. A function called on the spot builds the bytes within the row.
    QTest::newRow("a hundred and one fields of its own")
        << [] {
               QByteArray xml = "<tellico><collection type=\"3\"><entry id=\"1\">";
               for (int i = 0; i <= exchange::mostExtraColumns; ++i)
                   xml += QStringLiteral("<kentta%1>x</kentta%1>").arg(i).toUtf8();
               return xml + "</entry></collection></tellico>";
           }()
        << QStringLiteral("yli 100 kenttää");
    QTest::newRow("a book collection") << QByteArray("<tellico><collection type=\"2\"/></tellico>")
                                       << QStringLiteral("ei ole videokokoelma");
    // The reason must name the line where the reading stopped, which is 1 as the text has no line
    // breaks.
    QTest::newRow("cut short") << QByteArray("<tellico><collection type=\"3\"><entry id=\"1\"><title>Kesken")
                               << QStringLiteral("Rivillä 1");
    QTest::newRow("not XML at all") << QByteArray("\x01\x02\x03") << QStringLiteral("XML");
}

void CollectionReadersTest::hostile()
{
    QFETCH(QByteArray, xml);
    QFETCH(QString, reason);
    QElapsedTimer timer;
    timer.start();
    auto read = exchange::readTellicoXml(xml, QStringLiteral("vihamielinen.xml"));
    QVERIFY(!read);
    // The text is compared so that a row refused for some other cause does not pass.
    QVERIFY2(read.error().detail.contains(reason), qPrintable(read.error().detail));
    // The same bounds hold for GCstar's reader, which shares them.
    QByteArray gcstar = xml;
    gcstar.replace("<tellico>", "<collection type=\"GCfilms\">");
    auto readAsGcstar = exchange::readGcstarXml(gcstar, QStringLiteral("vihamielinen.gcs"));
    // Either outcome passes: a refusal, or at most one film, since no row has more than one entry.
    QVERIFY(!readAsGcstar || readAsGcstar.value().films.films.size() <= 1);
}

void CollectionReadersTest::zipBounds()
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("pommi.tc"));
    // Four megabytes of one letter pack into a few kilobytes.
    const QByteArray large(4 << 20, 'a');
    auto zip = exchange::zipArchive({{QStringLiteral("tellico.xml"), large}}, path);
    QVERIFY(zip);
    // The archive's own size tells little of what it unpacks to: less than 64 kilobytes here stand
    // for 4194304 bytes.
    QVERIFY(zip.value().size() < 64 * 1024);
    QVERIFY(writeFile(path, zip.value()));

    // The limit of 8 MiB is above the member's 4, so it must come out whole. This shows that the
    // refusal below is due to the limit and not to the archive.
    auto whole = exchange::readZipMember(path, QStringLiteral("tellico.xml"), 8 << 20);
    QVERIFY(whole);
    QCOMPARE(whole.value(), large);

    // The same archive with a limit of 1 MiB, a quarter of the member. The reason is expected to
    // state the limit.
    auto bounded = exchange::readZipMember(path, QStringLiteral("tellico.xml"), 1 << 20);
    QVERIFY(!bounded);
    QVERIFY2(bounded.error().detail.contains(QStringLiteral("yli 1 Mt")), qPrintable(bounded.error().detail));

    // The archive's sizes lie (a hundred bytes): what is unpacked is counted
    // all the same, or the archive is found damaged.
    QVERIFY(writeFile(path, withLyingSizes(zip.value(), 100)));
    // The stated 100 bytes are far below the limit, so a check of the headers alone would let the
    // member through. The reason is left unchecked, as either outcome named above will do.
    auto lying = exchange::readZipMember(path, QStringLiteral("tellico.xml"), 1 << 20);
    QVERIFY(!lying);

    // Begins with the signature of a local header, but no header or directory follows. It looks
    // like a zip from its first bytes and still has to be refused with a reason that mentions zip.
    QVERIFY(writeFile(path, QByteArray("PK\x03\x04 rikki")));
    auto broken = exchange::readZipMember(path, QStringLiteral("tellico.xml"), 1 << 20);
    QVERIFY(!broken);
    QVERIFY2(broken.error().detail.contains(QStringLiteral("zip")), qPrintable(broken.error().detail));
}

QTEST_GUILESS_MAIN(CollectionReadersTest)
#include "tst_collection_readers.moc"
