// The window's writes with the disk failing under them. The catalogue's file
// operations go through a VFS that fails the Nth write, sync, read or lock
// with a full disk, an I/O error or a busy lock; each command runs once for
// every N from 1 until it runs without meeting the failure (faulty_vfs::Trials).
// After each run:
//   - a failed command said so in Finnish, after a beep;
//   - the file holds the films as they were or as the command left them, never
//     anything between, and passes SQLite's integrity check;
//   - what the user typed and the command did not store is still in the boxes;
//   - a command that said nothing stored its change.

#include "written_catalogues.h"
#include "faulty_vfs.h"
#include "form1_harness.h"

#include <QTest>

#include <sqlite3.h>

using catalogue::Field;
using faulty_vfs::Operation;
using namespace Qt::StringLiterals;
using testing::DesktopCall;
using testing::film;
using testing::Form1Harness;

Q_DECLARE_METATYPE(faulty_vfs::Fault)

namespace {

// The films of the catalogue as "title/director", in record order, then
// those kept aside as "kept: title/director", newest first.
QStringList filmsIn(const QString &path)
{
    QStringList films;
    for (const catalogue::FilmRecord &record : testing::readCatalogue(path))
        films.append(record.shown(Field::Elokuva) + u'/' + record.shown(Field::Ohjaaja));
    for (const catalogue::DeletedFilm &kept : testing::readDeletedFilms(path))
        films.append(u"kept: "_s + kept.record.shown(Field::Elokuva) + u'/' + kept.record.shown(Field::Ohjaaja));
    return films;
}

const QStringList filmsBefore = {QStringLiteral("Aaltoja/Ohjaaja A"), QStringLiteral("Bändi/Ohjaaja B"),
                                 QStringLiteral("Cello/Ohjaaja C")};

} // namespace

class Form1WriteFaults : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { faulty_vfs::installForTest(); }
    void cleanup()
    {
        faulty_vfs::disarm();
        QCOMPARE(testing::windowsLeftOpen(), QStringList());
    }
    void failedWriteKeepsFileAndTyping_data();
    void failedWriteKeepsFileAndTyping();
};

void Form1WriteFaults::failedWriteKeepsFileAndTyping_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<faulty_vfs::Fault>("fault");
    QTest::addColumn<QStringList>("filmsAfter");
    QTest::addColumn<QStringList>("typed"); // "N text": box N must still show text after a failure

    for (const faulty_vfs::Fault &fault : faulty_vfs::standardFaults()) {
        QTest::addRow("add, %s", fault.name)
            << QStringLiteral("add") << fault
            << (filmsBefore + QStringList{QStringLiteral("Dyyni/Uusi ohjaaja")})
            << QStringList{QStringLiteral("1 Dyyni"), QStringLiteral("12 Uusi ohjaaja")};
        QTest::addRow("edit stored by a move, %s", fault.name)
            << QStringLiteral("edit by a move") << fault
            << QStringList{QStringLiteral("Aaltoja/Muutettu ohjaaja"), filmsBefore[1], filmsBefore[2]}
            << QStringList{QStringLiteral("1 Aaltoja"), QStringLiteral("12 Muutettu ohjaaja")};
        QTest::addRow("delete, %s", fault.name)
            << QStringLiteral("delete") << fault
            << QStringList{filmsBefore[0], filmsBefore[2], QStringLiteral("kept: Bändi/Ohjaaja B")}
            << QStringList{QStringLiteral("1 Bändi")};
        QTest::addRow("cancel of a typed new film, %s", fault.name)
            << QStringLiteral("cancel") << fault
            << (filmsBefore + QStringList{QStringLiteral("kept: Dyyni/Uusi ohjaaja")})
            << QStringList{QStringLiteral("1 Dyyni"), QStringLiteral("12 Uusi ohjaaja")};
    }
}

void Form1WriteFaults::failedWriteKeepsFileAndTyping()
{
    QFETCH(QString, command);
    QFETCH(faulty_vfs::Fault, fault);
    QFETCH(QStringList, filmsAfter);
    QFETCH(QStringList, typed);

    // The films are written once; each run opens a window over a copy.
    QTemporaryDir made;
    const QString written = made.filePath(QStringLiteral("videotietokanta.mdb"));
    testing::writeCatalogue(written, {film(QStringLiteral("Aaltoja"), {{Field::Ohjaaja, QStringLiteral("Ohjaaja A")}}),
                                      film(QStringLiteral("Bändi"), {{Field::Ohjaaja, QStringLiteral("Ohjaaja B")}}),
                                      film(QStringLiteral("Cello"), {{Field::Ohjaaja, QStringLiteral("Ohjaaja C")}})});
    if (QTest::currentTestFailed())
        return;

    int failures = 0;
    int falseClaims = 0; // messages that said "unchanged" over a stored change
    faulty_vfs::Trials trials(fault);
    do {
        QVERIFY2(trials.runs() < 2000, "the command never ran past the failure");
        QList<DesktopCall> errors;
        QStringList typedNow;
        QTemporaryDir kept;
        const QString catalogue = kept.filePath(QStringLiteral("videotietokanta.mdb"));
        QString shownPath; // the file the window had open, as its messages name it
        [&] {
            Form1Harness h(Form1Harness::CopyOf{}, written, false);
            if (command == u"add" || command == u"cancel") {
                h.click(h.command(1));
                h.type(1, QStringLiteral("Dyyni"));
                h.type(12, QStringLiteral("Uusi ohjaaja"));
            } else if (command == u"edit by a move") {
                h.clearBox(12);
                h.type(12, QStringLiteral("Muutettu ohjaaja"));
            } else {
                h.click(h.navigatorButton("seuraava"));
                h.desktop.messageAnswers.append(platform::AnswerOk);
            }
            h.desktop.clear();

            trials.arm();
            if (command == u"add")
                h.click(h.command(4));
            else if (command == u"cancel")
                h.click(h.command(6));
            else if (command == u"edit by a move")
                h.click(h.navigatorButton("seuraava"));
            else
                h.click(h.command(2));
            trials.disarm();

            for (const DesktopCall &call : h.desktop.callsOf(DesktopCall::Message))
                if (call.title == u"Filmikortisto")
                    errors.append(call);
            if (!h.desktop.everyBoxAfterBeep())
                errors.append(DesktopCall{DesktopCall::Message, QStringLiteral("a box without a beep"), 0, {}, {}});
            for (const QString &box : typed)
                typedNow.append(box.section(u' ', 0, 0) + u' ' + h.textOf(box.section(u' ', 0, 0).toInt()));
            // The file as the command left it, with any journal of a write
            // that could not be rolled back.
            shownPath = h.catalogue();
            QFile::copy(h.catalogue(), catalogue);
            QFile::copy(h.catalogue() + QStringLiteral("-journal"), catalogue + QStringLiteral("-journal"));
        }();
        QVERIFY2(trials.fired() || trials.runs() > 1, "the failure never reached the command");
        const QString attempt = trials.attempt();

        // The file is looked at as the program would find it at its next
        // start, which rolls back a journal left behind.
        const QStringList films = filmsIn(catalogue);
        QCOMPARE(testing::integrityCheck(catalogue), QStringLiteral("ok"));
        QVERIFY2(films == filmsBefore || films == filmsAfter, qPrintable(attempt + films.join(u", ")));
        if (errors.isEmpty()) {
            QVERIFY2(films == filmsAfter, qPrintable(attempt + QStringLiteral("no message, and not stored")));
        } else {
            ++failures;
            for (const DesktopCall &error : errors) {
                const QStringList lines = error.text.split(u'\r');
                // What failed, naming the file; then why, and that the
                // catalogue is as it was.
                QVERIFY2(lines.value(0).contains(QStringLiteral("kortisto"), Qt::CaseInsensitive)
                             && lines.value(0).contains(shownPath),
                         qPrintable(attempt + error.text));
                QVERIFY2(lines.value(1).contains(QStringLiteral("kortisto on ennallaan"), Qt::CaseInsensitive),
                         qPrintable(attempt + error.text));
            }
            if (films == filmsAfter)
                ++falseClaims;
            else
                QVERIFY2(typedNow == typed, qPrintable(attempt + typedNow.join(u", ")));
        }
    } while (trials.fired());
    qInfo("%s: %d runs failed with a message, %d of them over a change that was stored", qPrintable(trials.summary()),
          failures, falseClaims);
    // Known fault: when the write itself is stored and a read right after it
    // fails (the row that becomes current, the film count), the message says
    // the change was not stored and the catalogue is unchanged.
    if (fault.operation == Operation::Read || (fault.operation == Operation::Lock && fault.sqliteResult != SQLITE_BUSY))
        QEXPECT_FAIL("", "a failing read after a stored write is reported as a write that was not stored", Continue);
    QCOMPARE(falseClaims, 0);
}

QTEST_MAIN(Form1WriteFaults)
#include "tst_form1_write_faults.moc"
