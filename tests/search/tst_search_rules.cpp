// The rules search and find next share, where the window cannot reach them
// on its own: which field a stored key names (find next trusts the key, not
// the menu), which item wins when several carry a mark, and what the
// trimming of the entry removes.

#include "search_rules.h"

#include <QTest>

// Qt Test runs each test slot once per row of the slot with the same name plus _data. The columns
// are fetched by name, so a column and its QFETCH must agree on name and type.
class SearchRules : public QObject {
    Q_OBJECT
private slots:
    void fieldByKey_data();
    void fieldByKey();
    void checkedField_data();
    void checkedField();
    void withoutEndSpaces_data();
    void withoutEndSpaces();
};

void SearchRules::fieldByKey_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("item");

    QTest::newRow("numero names the cassette number") << "numero" << "kasetinnumero";
    QTest::newRow("valmvuosi names the year") << "valmvuosi" << "valmistumisvuosi";
    QTest::newRow("lainattu names the lending field") << "lainattu" << "lainattu";
    QTest::newRow("näyttelijä names the actors") << "näyttelijä" << "näyttelijä";
    // This item's own key is numero. A key that matches no field gives elokuva rather than an
    // error, and the rows below rely on the same fallback.
    QTest::newRow("an item name is not a key") << "kasetinnumero" << "elokuva";
    QTest::newRow("letter case counts") << "Numero" << "elokuva";
    QTest::newRow("the design caption before any search") << "mistä etsitään" << "elokuva";
    QTest::newRow("empty") << "" << "elokuva";
}

void SearchRules::fieldByKey()
{
    QFETCH(QString, key);
    QFETCH(QString, item);
    // fromUtf16 gets no length here, so itemName has to end in a zero character.
    QCOMPARE(QString::fromUtf16(search::fieldByKey(key).itemName), item);
}

void SearchRules::checkedField_data()
{
    QTest::addColumn<QStringList>("checked");
    QTest::addColumn<QString>("item");

    QTest::newRow("none checked") << QStringList{} << "elokuva";
    QTest::newRow("one checked") << QStringList{"valmistusmaa"} << "valmistusmaa";
    // The order within the list has no effect, as the test only asks whether a name is in it; the
    // winner comes from the order in which checkedField tries the fields.
    QTest::newRow("elokuva wins over the item above it") << QStringList{"alkuperäinen", "elokuva"} << "elokuva";
    QTest::newRow("ohjaaja is tested before näyttelijä") << QStringList{"näyttelijä", "ohjaaja"} << "ohjaaja";
}

void SearchRules::checkedField()
{
    QFETCH(QStringList, checked);
    QFETCH(QString, item);
    // The lambda stands in for the menu: it answers whether the item of a given name carries a
    // mark.
    const search::SearchField &field
        = search::checkedField([&](QStringView name) { return checked.contains(name.toString()); });
    QCOMPARE(QString::fromUtf16(field.itemName), item);
}

void SearchRules::withoutEndSpaces_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("text");

    QTest::newRow("spaces at both ends") << "  Alien   " << "Alien";
    QTest::newRow("spaces inside stay") << " Tähtien  sota " << "Tähtien  sota";
    QTest::newRow("spaces alone") << "    " << "";
    // Only the space character is trimmed. The space before the last tab stays too, because the
    // tab shields it from the end.
    QTest::newRow("tab at an end stays") << "\tAlien \t" << "\tAlien \t";
    QTest::newRow("no-break space stays") << QString::fromUtf16(u"\u00a0Alien ") << QString::fromUtf16(u"\u00a0Alien");
}

void SearchRules::withoutEndSpaces()
{
    QFETCH(QString, entry);
    QFETCH(QString, text);
    QCOMPARE(search::withoutEndSpaces(entry), text);
}

// The rules are called without a window, so no GUI application is created.
QTEST_GUILESS_MAIN(SearchRules)
#include "tst_search_rules.moc"
