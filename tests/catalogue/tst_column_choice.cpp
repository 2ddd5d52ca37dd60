// The film list's column choice as text: what a saved search and the list
// window's settings keep, read back as the same columns in the same order.

#include <column_choice.h>

#include <QTest>

using namespace Qt::StringLiterals;
using catalogue::ColumnChoice;

using Columns = std::vector<int>;
// Lets a list of column numbers be a column of test data.
Q_DECLARE_METATYPE(Columns)

class tst_ColumnChoice : public QObject {
    Q_OBJECT
private slots:
    void standardChoice();
    void fromText_data();
    void fromText();
    void backFromItsText_data();
    void backFromItsText();
};

// The list opens with the eight columns it has always shown, in that order.
void tst_ColumnChoice::standardChoice()
{
    // The numbers are positions in the list of available columns, so this also pins which number
    // each heading has: 0 is Elokuva, 6 Kasetin numero.
    QCOMPARE(ColumnChoice::standard().columns, (Columns{0, 1, 2, 3, 4, 5, 6, 7}));
    QCOMPARE(ColumnChoice::standard().toText(),
             u"Elokuva, Alkuperäinen nimi, Ohjaaja, Näyttelijät, Kategoria, Valmistumisvuosi, Kasetin numero, "
             "Lainattu"_s);
    QVERIFY(ColumnChoice::standard().shows(6));
}

void tst_ColumnChoice::fromText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<Columns>("columns");

    // Ohjaaja is column 2, counted from 0.
    QTest::newRow("one heading") << u"Ohjaaja"_s << true << Columns{2};
    QTest::newRow("headings in the user's order") << u"Kasetin numero, Elokuva, Lainattu"_s << true
                                                  << Columns{6, 0, 7};
    QTest::newRow("no spaces after commas") << u"Elokuva,Ohjaaja"_s << true << Columns{0, 2};
    QTest::newRow("letter case and spaces around") << u"  kasetin NUMERO ,elokuva "_s << true << Columns{6, 0};
    // A column answers to its stored field name as well as its heading: Numero and Kasetin numero
    // both give 6.
    QTest::newRow("stored field names") << u"Numero, Alkuperäinen, ValmVuosi"_s << true << Columns{6, 1, 5};
    // The actor fields share one column in the list, so the number at the end of the name is lost
    // in the reading.
    QTest::newRow("an actor's field names the actors' column") << u"Näyttelijät3"_s << true << Columns{3};

    // Text naming no column gives no choice at all, not a choice of zero columns.
    QTest::newRow("empty") << QString() << false << Columns{};
    QTest::newRow("only commas") << u", ,"_s << false << Columns{};
    // One bad name refuses the whole text; the good names before it are not kept.
    QTest::newRow("unknown heading") << u"Elokuva, Tuottaja"_s << false << Columns{};
    QTest::newRow("a column twice") << u"Elokuva, Ohjaaja, elokuva"_s << false << Columns{};
    // Repeats are found by column, not by spelling: both names mean 6.
    QTest::newRow("a column twice by two names") << u"Kasetin numero, Numero"_s << false << Columns{};
    QTest::newRow("empty name between") << u"Elokuva,,Ohjaaja"_s << false << Columns{};
}

void tst_ColumnChoice::fromText()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QFETCH(Columns, columns);
    const std::optional<ColumnChoice> choice = ColumnChoice::fromText(text);
    QCOMPARE(choice.has_value(), valid);
    // Refused texts have no columns to compare, so their empty list in the data is never looked
    // at.
    if (choice)
        QCOMPARE(choice->columns, columns);
}

void tst_ColumnChoice::backFromItsText_data()
{
    QTest::addColumn<Columns>("columns");
    QTest::newRow("standard") << ColumnChoice::standard().columns;
    QTest::newRow("one column") << Columns{7};
    // An order unlike the standard one shows that the text carries the order, not just the set of
    // columns.
    QTest::newRow("reversed") << Columns{7, 6, 5, 4, 3, 2, 1, 0};
}

void tst_ColumnChoice::backFromItsText()
{
    QFETCH(Columns, columns);
    const ColumnChoice choice{columns};
    const std::optional<ColumnChoice> read = ColumnChoice::fromText(choice.toText());
    // Checked first, because the next line reads the value inside.
    QVERIFY(read);
    QCOMPARE(*read, choice);
}

QTEST_GUILESS_MAIN(tst_ColumnChoice)
#include "tst_column_choice.moc"
