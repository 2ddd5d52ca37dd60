// Choosing the file to write when its name is taken: the new name proposed
// beside it, and the user's answer (through the scripted desktop) deciding
// whether the file is replaced, the new name written, or nothing.

#include "file_to_write.h"
#include "fake_desktop.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using platform::ExistingFileAnswer;
using testing::DesktopCall;

// Qt Test calls each slot without the _data ending once per row that its _data twin adds. Every
// row makes its own temporary folder, so files left by one row cannot make a name look taken in
// the next.
class FileToWrite : public QObject {
    Q_OBJECT
private slots:
    void freeName_data();
    void freeName();
    void answer_data();
    void answer();
};

void FileToWrite::freeName_data()
{
    QTest::addColumn<QStringList>("taken");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("proposed");
    QTest::newRow("the first free number")
        << QStringList{"westernit.pdf"} << "westernit.pdf" << "westernit-2.pdf";
    // Numbering starts at 2 and goes on to the first gap: with 2 and 3 taken the answer is 4.
    QTest::newRow("past the numbers taken")
        << QStringList{"westernit.pdf", "westernit-2.pdf", "westernit-3.pdf"} << "westernit.pdf" << "westernit-4.pdf";
    // The number already in the name is raised, so westernit-2 gives westernit-3 and not
    // westernit-2-2, even though westernit.pdf itself is free here.
    QTest::newRow("a numbered name counts on")
        << QStringList{"westernit-2.pdf"} << "westernit-2.pdf" << "westernit-3.pdf";
    QTest::newRow("only the last suffix stays")
        << QStringList{"luettelo.2026.csv"} << "luettelo.2026.csv" << "luettelo.2026-2.csv";
    QTest::newRow("no suffix") << QStringList{"kortti"} << "kortti" << "kortti-2";
    // A leading dot starts no suffix, so the number goes at the very end; splitting ".pdf" at its
    // dot would give "-2.pdf".
    QTest::newRow("a name that is all suffix") << QStringList{".pdf"} << ".pdf" << ".pdf-2";
    // The slash at the end marks a folder for freeName() to make. A check that saw only plain
    // files would propose kortti-2.pdf, which could not be opened for writing.
    QTest::newRow("a folder of that name is taken too")
        << QStringList{"kortti.pdf", "kortti-2.pdf/"} << "kortti.pdf" << "kortti-3.pdf";
}

void FileToWrite::freeName()
{
    QFETCH(QStringList, taken);
    QFETCH(QString, name);
    QFETCH(QString, proposed);
    QTemporaryDir dir;
    for (const QString &each : taken) {
        if (each.endsWith(u'/')) {
            QVERIFY(QDir(dir.path()).mkdir(each.chopped(1)));
        } else {
            QFile file(dir.filePath(each));
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
    }
    QCOMPARE(platform::freeFileName(dir.filePath(name)), dir.filePath(proposed));
}

void FileToWrite::answer_data()
{
    QTest::addColumn<bool>("existing");
    QTest::addColumn<QList<ExistingFileAnswer>>("answers");
    QTest::addColumn<QString>("written"); // the file to write, or empty for none
    QTest::newRow("no file there: no question") << false << QList<ExistingFileAnswer>{} << "westernit.pdf";
    QTest::newRow("replace") << true << QList<ExistingFileAnswer>{ExistingFileAnswer::Replace} << "westernit.pdf";
    QTest::newRow("new name") << true << QList<ExistingFileAnswer>{ExistingFileAnswer::NewName} << "westernit-2.pdf";
    QTest::newRow("cancel") << true << QList<ExistingFileAnswer>{ExistingFileAnswer::Cancel} << "";
}

void FileToWrite::answer()
{
    QFETCH(bool, existing);
    QFETCH(QList<ExistingFileAnswer>, answers);
    QFETCH(QString, written);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("westernit.pdf"));
    if (existing) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write("vanha") == 5);
    }
    testing::FakeDesktop desktop;
    desktop.existingFileAnswers = answers;
    const QString chosen = platform::fileToWrite(desktop, path);
    // An empty row needs its own branch, because dir.filePath() of an empty name gives the folder
    // and not an empty string.
    QCOMPARE(chosen, written.isEmpty() ? QString() : dir.filePath(written));
    const auto asked = desktop.callsOf(DesktopCall::ExistingFile);
    // A mismatch makes QCOMPARE leave the function, so first() below is reached only when one
    // question was recorded.
    QCOMPARE(asked.size(), existing ? 1 : 0);
    if (existing) {
        QCOMPARE(asked.first().text, path);
        QCOMPARE(asked.first().title, dir.filePath(QStringLiteral("westernit-2.pdf")));
        QVERIFY(desktop.everyBoxAfterBeep());
    }
    // Asking writes nothing.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), existing ? QStringList{"westernit.pdf"} : QStringList{});
}

// No QApplication is made here, so nothing these tests call may create a widget.
QTEST_GUILESS_MAIN(FileToWrite)
#include "tst_file_to_write.moc"
