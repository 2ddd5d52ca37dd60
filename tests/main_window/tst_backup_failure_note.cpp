// The note of a failed backup over the card window: what it says (the time
// in the user's time zone; the suite runs under UTC and Europe/Helsinki), that
// it is no modal box, one at a time, closed from the keyboard, named for a
// screen reader, and shown where the user left it.

#include "backup_failure_note.h"

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QPointer>
#include <QTimeZone>

using main_window::BackupFailureNote;

namespace {

// The moment is fixed in UTC so the expected texts can be written out by hand: in December
// Helsinki is two hours ahead, so 21.05 here must read 23.05 there.
backups::BackupFailure failure(const QString &reason)
{
    return {QDateTime(QDate(2026, 12, 20), QTime(21, 5), QTimeZone::utc()), reason};
}

// Any TZ other than this exact name, or none at all, counts as UTC when the expected text is
// chosen.
bool inHelsinki()
{
    return qgetenv("TZ") == "Europe/Helsinki";
}

} // namespace

class tst_BackupFailureNote : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void saysSinceWhenAndWhy_data();
    void saysSinceWhenAndWhy();
    void isNoModalBox();
    void oneNoteAtATime();
    void remembersItsPlace();

private:
    std::unique_ptr<QTemporaryDir> settings_;
    std::unique_ptr<QWidget> card_;
};

void tst_BackupFailureNote::init()
{
    settings_ = std::make_unique<QTemporaryDir>();
    // setPath reaches only QSettings objects created after it, so it precedes the card and its
    // notes. A fresh directory for each test keeps a place saved by one from moving the note in
    // the next.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings_->path());
    card_ = std::make_unique<QWidget>();
    card_->resize(600, 400);
    card_->show();
}

void tst_BackupFailureNote::cleanup()
{
    // A note is a child of the card and goes with it, so a test may leave its note open, as
    // saysSinceWhenAndWhy does.
    card_.reset();
    QVERIFY(QApplication::topLevelWidgets().isEmpty());
}

void tst_BackupFailureNote::saysSinceWhenAndWhy_data()
{
    QTest::addColumn<QString>("reason");
    QTest::newRow("a full disk") << QStringLiteral("Levy on täynnä.");
    // Markers in the reason must come out as written; chained arg() calls would fill in a %1 or %2
    // that an earlier call had just inserted.
    QTest::newRow("a reason holding %1, %2 and %%") << QStringLiteral("Kansio %1 ja %2 (%%) ei kelpaa.");
}

void tst_BackupFailureNote::saysSinceWhenAndWhy()
{
    QFETCH(QString, reason);
    const QString when = inHelsinki() ? QStringLiteral("20.12.2026 klo 23.05") : QStringLiteral("20.12.2026 klo 21.05");
    const QString expected = QStringLiteral("Kortistosta ei ole voitu tehdä varmuuskopiota ") + when
                             + QStringLiteral(" jälkeen.\n\n") + reason
                             + QStringLiteral("\n\nOhjelma yrittää uudelleen aina käynnistyessään; tämä ilmoitus näkyy, "
                                              "kunnes varmuuskopio onnistuu.");
    QCOMPARE(BackupFailureNote::text(failure(reason)), expected);
    BackupFailureNote *note = BackupFailureNote::showOver(failure(reason), *card_);
    QCOMPARE(note->shownText(), expected);
    QCOMPARE(note->windowTitle(), QStringLiteral("Varmuuskopio puuttuu"));
}

void tst_BackupFailureNote::isNoModalBox()
{
    BackupFailureNote *note = BackupFailureNote::showOver(failure(QStringLiteral("Levy on täynnä.")), *card_);
    QVERIFY(QTest::qWaitForWindowExposed(note));
    QVERIFY(note->isVisible());
    QVERIFY(!note->isModal());
    // Looks at the whole application, so a modal box other than the note would be caught as well.
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
    QVERIFY(!card_->isHidden() && card_->isEnabled());

    // Every control is named, and the focus is on Sulje; Esc closes the note.
    auto *label = note->findChild<QLabel *>();
    auto *close = note->findChild<QPushButton *>();
    QVERIFY(label && close);
    QCOMPARE(label->accessibleName(), QStringLiteral("Varmuuskopio puuttuu"));
    QCOMPARE(close->text(), QStringLiteral("Sulje"));
    QCOMPARE(close->accessibleName(), QStringLiteral("Sulje"));
    // focusWidget() is null while no window of the application is active, and activation arrives
    // through the event loop, hence the retrying comparison.
    note->activateWindow();
    QTRY_COMPARE(QApplication::focusWidget(), close);
    // The pointer turns null only when the note is destroyed, so a note merely hidden by Esc would
    // fail here.
    QPointer<BackupFailureNote> alive(note);
    QTest::keyClick(note, Qt::Key_Escape);
    QTRY_VERIFY(!alive);
}

void tst_BackupFailureNote::oneNoteAtATime()
{
    BackupFailureNote *first = BackupFailureNote::showOver(failure(QStringLiteral("Levy on täynnä.")), *card_);
    BackupFailureNote *second = BackupFailureNote::showOver(failure(QStringLiteral("Levy on täynnä.")), *card_);
    QCOMPARE(second, first);
    QCOMPARE(card_->findChildren<BackupFailureNote *>().size(), 1);
    QPointer<BackupFailureNote> alive(first);
    first->findChild<QPushButton *>()->click();
    QTRY_VERIFY(!alive);
}

void tst_BackupFailureNote::remembersItsPlace()
{
    BackupFailureNote *note = BackupFailureNote::showOver(failure(QStringLiteral("Levy on täynnä.")), *card_);
    QVERIFY(QTest::qWaitForWindowExposed(note));
    // The size is changed along with the position, so a note reopened at its original size would
    // not match.
    note->setGeometry(QRect(QPoint(140, 120), note->size() + QSize(40, 30)));
    const QRect placed = note->geometry();
    QPointer<BackupFailureNote> alive(note);
    note->close();
    // The first note must be gone before the next showOver, which would otherwise hand back the
    // same note and prove nothing about the saved place.
    QTRY_VERIFY(!alive);

    BackupFailureNote *again = BackupFailureNote::showOver(failure(QStringLiteral("Levy on täynnä.")), *card_);
    QVERIFY(QTest::qWaitForWindowExposed(again));
    QCOMPARE(again->geometry(), placed);
    again->close();
}

QTEST_MAIN(tst_BackupFailureNote)
#include "tst_backup_failure_note.moc"
