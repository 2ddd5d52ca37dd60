// Finding the catalogue's file in a folder without regard to letter case: the
// exact spelling first, another spelling when it is the only one, the other
// spellings named so that the user can be told, and nothing created.

#include "catalogue_location.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using catalogue::locateCatalogue;

// Each data row describes a folder, and the one test function builds it afresh in a temporary
// directory, calls locateCatalogue on it and compares the chosen path, the list of other spellings
// and the folder's listing afterwards. A new case therefore needs only a new row. The rows with
// several spellings need a file system that tells letter case apart, since otherwise their names
// would fall on one file.
class tst_CatalogueLocation : public QObject {
    Q_OBJECT
private slots:
    void findsTheNameInAnyCase_data();
    void findsTheNameInAnyCase();
};

void tst_CatalogueLocation::findsTheNameInAnyCase_data()
{
    QTest::addColumn<QStringList>("files");   // files in the folder
    QTest::addColumn<QStringList>("folders"); // subfolders in the folder
    // The name expected in the returned path, which need not exist: an empty folder still yields
    // the lower-case name.
    QTest::addColumn<QString>("opened");
    QTest::addColumn<QStringList>("others");

    // One spelling
    QTest::newRow("empty folder: the new catalogue's name")
        << QStringList{} << QStringList{} << "videotietokanta.mdb" << QStringList{};
    QTest::newRow("exact spelling") << QStringList{"videotietokanta.mdb"} << QStringList{} << "videotietokanta.mdb"
                                    << QStringList{};
    QTest::newRow("copied from the old machine")
        << QStringList{"Videotietokanta.MDB"} << QStringList{} << "Videotietokanta.MDB" << QStringList{};
    QTest::newRow("capitals") << QStringList{"VIDEOTIETOKANTA.MDB"} << QStringList{} << "VIDEOTIETOKANTA.MDB"
                              << QStringList{};
    // Several spellings
    QTest::newRow("exact spelling wins over a stray copy")
        << QStringList{"Videotietokanta.MDB", "videotietokanta.mdb"} << QStringList{} << "videotietokanta.mdb"
        << QStringList{"Videotietokanta.MDB"};
    // Capitals sort before small letters, so "VIDEO…" precedes "Video…" at the second letter and
    // "video…" at the first. The two left over are expected in that same order.
    QTest::newRow("without the exact spelling, the first in name order")
        << QStringList{"Videotietokanta.MDB", "VIDEOTIETOKANTA.MDB", "videotietokanta.MDB"} << QStringList{}
        << "VIDEOTIETOKANTA.MDB" << QStringList{"Videotietokanta.MDB", "videotietokanta.MDB"};
    // Other names are not the catalogue
    QTest::newRow("backups and near names are ignored")
        << QStringList{"videotietokanta.mdb.jet", "Videotietokanta2.MDB", "videotietokanta.md"} << QStringList{}
        << "videotietokanta.mdb" << QStringList{};
    // The folder is not reported among the other spellings either.
    QTest::newRow("a folder spelled like the catalogue is not it")
        << QStringList{} << QStringList{"Videotietokanta.MDB"} << "videotietokanta.mdb" << QStringList{};
}

void tst_CatalogueLocation::findsTheNameInAnyCase()
{
    QFETCH(QStringList, files);
    QFETCH(QStringList, folders);
    QFETCH(QString, opened);
    QFETCH(QStringList, others);

    QTemporaryDir dir;
    QDir folder(dir.path());
    for (const QString &name : files) {
        QFile file(folder.filePath(name));
        // Opening for writing creates the file, which stays empty, so the lookup has only names to
        // go by.
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    for (const QString &name : folders)
        QVERIFY(folder.mkdir(name));
    // Taken after the setup and before the call, so that any entry the lookup added, removed or
    // renamed would show.
    const QStringList before = folder.entryList(QDir::AllEntries | QDir::NoDotAndDotDot);

    const auto location = locateCatalogue(dir.path());
    QCOMPARE(location.path, folder.filePath(opened));
    QStringList otherPaths;
    for (const QString &name : others)
        otherPaths << folder.filePath(name);
    // Lists compare element by element, so the order of the spellings counts too.
    QCOMPARE(location.otherSpellings, otherPaths);
    QCOMPARE(folder.entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
}

QTEST_GUILESS_MAIN(tst_CatalogueLocation)
#include "tst_catalogue_location.moc"
