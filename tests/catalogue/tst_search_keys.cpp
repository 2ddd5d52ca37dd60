// The search keys a catalogue file stores are made by the program's SQL
// folding function, which takes a short way for text of Latin-1 letters; the
// keys must be what the search folds its text to, whichever way was taken,
// for every Latin-1 letter.

#include <catalogue_schema.h>
#include <film_record.h>

#include <QTest>

#include <sqlite3.h>

class tst_SearchKeys : public QObject {
    Q_OBJECT
private slots:
    void storedKeyIsTheSearchFolding_data();
    void storedKeyIsTheSearchFolding();
};

void tst_SearchKeys::storedKeyIsTheSearchFolding_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("key");
    // Latin-1 text, folded byte by byte.
    QTest::newRow("ASCII capitals") << QStringLiteral("Tuntematon SOTILAS 2") << QStringLiteral("tuntematon sotilas 2");
    QTest::newRow("Finnish letters") << QStringLiteral("ÄIDEISTÄ Öhman, Åsa") << QStringLiteral("äideistä öhman, åsa");
    QTest::newRow("other Latin-1 capitals") << QStringLiteral("ÀÉÎÕÜÝÞ") << QStringLiteral("àéîõüýþ");
    QTest::newRow("multiplication sign is no letter") << QStringLiteral("2×3") << QStringLiteral("2×3");
    QTest::newRow("small letters stay") << QStringLiteral("ÿäöå") << QStringLiteral("ÿäöå");
    QTest::newRow("empty text") << QString(QLatin1String("")) << QString(QLatin1String(""));
    // Text that takes the full way.
    QTest::newRow("micro sign folds to mu") << QStringLiteral("µm") << QStringLiteral("μm");
    QTest::newRow("sharp s stays") << QStringLiteral("STRAßE") << QStringLiteral("straße");
    QTest::newRow("decomposed letter is composed") << QStringLiteral("A\u030Ake") << QStringLiteral("åke");
    QTest::newRow("beyond Latin-1") << QStringLiteral("ŠKODA Ελλάδα") << QStringLiteral("škoda ελλάδα");
    QTest::newRow("Latin-1 then more") << QStringLiteral("Äiti ŠKODA") << QStringLiteral("äiti škoda");
    QTest::newRow("leading U+FEFF is kept") << QStringLiteral("\uFEFFAbc") << QStringLiteral("\uFEFFabc");

    // Every Latin-1 letter: each capital with its small letter, then the
    // letters that have no capital of their own in Latin-1.
    const QString capitals = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZÀÁÂÃÄÅÆÇÈÉÊËÌÍÎÏÐÑÒÓÔÕÖØÙÚÛÜÝÞ");
    const QString smalls = QStringLiteral("abcdefghijklmnopqrstuvwxyzàáâãäåæçèéêëìíîïðñòóôõöøùúûüýþ");
    QCOMPARE(capitals.size(), smalls.size());
    for (qsizetype i = 0; i < capitals.size(); ++i) {
        const QString pair = capitals.mid(i, 1) + smalls.mid(i, 1);
        QTest::addRow("letter %s", qPrintable(pair)) << pair << smalls.mid(i, 1).repeated(2);
    }
    QTest::newRow("letter ß") << QStringLiteral("ß") << QStringLiteral("ß");
    QTest::newRow("letter ÿ") << QStringLiteral("ÿ") << QStringLiteral("ÿ");
    QTest::newRow("letter ª") << QStringLiteral("ª") << QStringLiteral("ª");
    QTest::newRow("letter º") << QStringLiteral("º") << QStringLiteral("º");
    QTest::newRow("letter µ") << QStringLiteral("µ") << QStringLiteral("μ");
    QTest::newRow("signs beside the letters stay") << QStringLiteral("@[`{×÷¿") << QStringLiteral("@[`{×÷¿");
}

void tst_SearchKeys::storedKeyIsTheSearchFolding()
{
    QFETCH(QString, text);
    QFETCH(QString, key);
    QCOMPARE(catalogue::foldForSearch(text), key);

    sqlite3 *db = nullptr;
    QCOMPARE(sqlite3_open(":memory:", &db), SQLITE_OK);
    catalogue::registerFunctions(db);
    sqlite3_stmt *fold = nullptr;
    QCOMPARE(sqlite3_prepare_v2(db, "SELECT filmikortisto_fold(?1)", -1, &fold, nullptr), SQLITE_OK);
    const QByteArray utf8 = text.toUtf8();
    sqlite3_bind_text(fold, 1, utf8.constData(), int(utf8.size()), SQLITE_STATIC);
    QCOMPARE(sqlite3_step(fold), SQLITE_ROW);
    const QString stored = catalogue::textFromUtf8(
        QByteArrayView(reinterpret_cast<const char *>(sqlite3_column_text(fold, 0)), sqlite3_column_bytes(fold, 0)));
    sqlite3_finalize(fold);
    sqlite3_close(db);
    QCOMPARE(stored, key);
}

QTEST_GUILESS_MAIN(tst_SearchKeys)
#include "tst_search_keys.moc"
