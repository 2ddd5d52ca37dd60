// The About box: its text for fixed dates, times and regional settings (two
// blanks, the short date, three blanks, the time with seconds), and the
// command itself: a beep, then the box with code 64 and the program's title,
// showing the time of the user's zone (the suite runs under TZ=UTC and again
// under TZ=Europe/Helsinki).

#include "about_command.h"
#include "fake_desktop.h"

#include <QDateTime>
#include <QLocale>
#include <QRegularExpression>
#include <QTest>

using testing::DesktopCall;

class TestAboutCommand : public QObject {
    Q_OBJECT

private slots:
    void aboutText_data();
    void aboutText();
    void timesSecondsApartDiffer();
    void beepThenBox();
    void eachUseShowsItsOwnBox();
};

void TestAboutCommand::aboutText_data()
{
    QTest::addColumn<QDateTime>("now");
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("expected");

    const QDate winter(2026, 12, 20);
    const QDate january(2026, 1, 5);
    // Finnish settings: dots in the time, no leading zero in the hour.
    QTest::newRow("fi, night: one-digit hour") << QDateTime(winter, QTime(1, 38, 51)) << "fi_FI" << "  20.12.2026   1.38.51";
    QTest::newRow("fi, afternoon") << QDateTime(winter, QTime(13, 5, 9)) << "fi_FI" << "  20.12.2026   13.05.09";
    QTest::newRow("fi, one-digit day and month") << QDateTime(january, QTime(23, 59, 59)) << "fi_FI" << "  5.1.2026   23.59.59";
    QTest::newRow("fi, midnight") << QDateTime(january, QTime(0, 0, 0)) << "fi_FI" << "  5.1.2026   0.00.00";
    // Other settings keep their own order and separators, and never a zone.
    QTest::newRow("en_US, 12-hour clock") << QDateTime(january, QTime(13, 5, 9)) << "en_US" << "  1/5/26   1:05:09 PM";
    QTest::newRow("de_DE") << QDateTime(january, QTime(13, 5, 9)) << "de_DE" << "  05.01.26   13:05:09";
    QTest::newRow("sv_SE") << QDateTime(january, QTime(13, 5, 9)) << "sv_SE" << "  2026-01-05   13:05:09";
    QTest::newRow("ca_ES, zone in brackets") << QDateTime(january, QTime(13, 5, 9)) << "ca_ES" << "  5/1/26   13:05:09";
    QTest::newRow("be_BY, zone after a comma") << QDateTime(january, QTime(13, 5, 9)) << "be_BY" << "  5.01.26   13:05:09";
}

void TestAboutCommand::aboutText()
{
    QFETCH(QDateTime, now);
    QFETCH(QString, locale);
    QFETCH(QString, expected);
    QCOMPARE(help::aboutText(now, QLocale(locale)), expected);
}

void TestAboutCommand::timesSecondsApartDiffer()
{
    const QLocale finnish(QStringLiteral("fi_FI"));
    const QDateTime first(QDate(2026, 12, 20), QTime(1, 38, 51));
    const QString earlier = help::aboutText(first, finnish);
    const QString later = help::aboutText(first.addSecs(3), finnish);
    QVERIFY(earlier != later);
    QCOMPARE(later, QStringLiteral("  20.12.2026   1.38.54"));
}

void TestAboutCommand::beepThenBox()
{
    testing::FakeDesktop desktop;
    const QDateTime before = QDateTime::currentDateTime();
    help::aboutCommand(desktop);
    const QDateTime after = QDateTime::currentDateTime();

    QCOMPARE(desktop.calls.size(), 2);
    QCOMPARE(desktop.calls[0].kind, DesktopCall::Beep);
    const DesktopCall box = desktop.calls[1];
    QCOMPARE(box.kind, DesktopCall::Message);
    QCOMPARE(box.code, 64);
    QCOMPARE(box.title, QStringLiteral("Filmikortisto Versio 1.1"));
    // Finnish, though the user's locale is C here (set in main): not "20 Dec 2026".
    QCOMPARE(QLocale::system().name(), QStringLiteral("C"));
    static const QRegularExpression finnish(QStringLiteral("^  \\d{1,2}\\.\\d{1,2}\\.\\d{4}   \\d{1,2}\\.\\d\\d\\.\\d\\d$"));
    QVERIFY2(finnish.match(box.text).hasMatch(), qPrintable(box.text));
    const QLocale fi(QStringLiteral("fi_FI"));
    QVERIFY2(box.text == help::aboutText(before, fi) || box.text == help::aboutText(after, fi),
             qPrintable(box.text));
}

void TestAboutCommand::eachUseShowsItsOwnBox()
{
    testing::FakeDesktop desktop;
    help::aboutCommand(desktop);
    help::aboutCommand(desktop);
    QCOMPARE(desktop.callsOf(DesktopCall::Beep).size(), 2);
    QCOMPARE(desktop.callsOf(DesktopCall::Message).size(), 2);
    QVERIFY(desktop.everyBoxAfterBeep());
}

int main(int argc, char *argv[])
{
    // A user whose regional settings are not Finnish; set before Qt first
    // reads them. The box is Finnish all the same.
    qputenv("LC_ALL", "C");
    qputenv("LANG", "C");
    QCoreApplication app(argc, argv);
    TestAboutCommand test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_about_command.moc"
