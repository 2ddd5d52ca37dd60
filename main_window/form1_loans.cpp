// Lainat (Ctrl+B) opens the loan window beside the card, or raises it when
// it is open. A film lent or returned there is written through Data1, so
// that the card shows it at once and the other windows follow as they do
// every write of the card window. At start, a note at the foot of the window
// says once a day how many loans are late.

#include "form1.h"

#include "bound_text_box.h"
#include "data_control.h"
#include "loan_window.h"

#include <loan_dates.h>
#include <loan_settings.h>
#include <loan_source.h>

#include <QAccessible>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>
#include <QToolButton>

namespace main_window {

void Form1::lainat_Click()
{
    closeLateLoansNote();
    if (!loans_) {
        auto source = catalogue::LoanSource::open(data1_->recordset().path());
        if (!succeeded(source.status()))
            return;
        loans_ = new loans::LoanWindow(std::move(source.value()), *this, desktop_, this);
    }
    loans_->show();
    loans_->raise();
    loans_->activateWindow();
}

std::optional<loans::LoanCard::CardFilm> Form1::cardFilm() const
{
    if (data1_->state() != catalogue::CatalogueStore::State::OnRow)
        return std::nullopt;
    // What the card shows, typed or stored.
    return CardFilm{data1_->recordset().position(), text_[1]->fieldText(), text_[13]->fieldText()};
}

catalogue::Status Form1::changeLoan(const catalogue::LoanChange &change)
{
    return data1_->ChangeLoan(change);
}

namespace {

// The loans late on today, by a connection of the count's own; none when the
// file cannot be read: the reminder is no reason to trouble the user.
qint64 lateLoans(const QString &path, const QDate &today, int periodDays)
{
    auto source = catalogue::LoanSource::open(path);
    if (!source)
        return 0;
    auto films = source.value()->filmsOnLoan();
    if (!films)
        return 0;
    qint64 late = 0;
    for (const catalogue::FilmOnLoan &film : films.value()) {
        if (catalogue::isLate(catalogue::daysAway(film.date, today), periodDays))
            ++late;
    }
    return late;
}

} // namespace

void Form1::remindOfLateLoans(const QDate &given)
{
    const QDate today = given.isValid() ? given : QDate::currentDate();
    if (!loans::remindsOfLateLoans() || loans::lastReminded() == today)
        return;
    const int period = loans::loanPeriodDays();
    const QString path = data1_->recordset().path();
    // Counted beside the window once the first film has been painted, so
    // that neither the start nor the first keystrokes wait for the loans of
    // a large catalogue; the note comes once the count is known.
    QTimer::singleShot(lateLoansDelay, this, [this, path, today, period] {
        lateLoansCount_ = std::jthread([this, path, today, period](const std::stop_token &stop) {
            const qint64 late = lateLoans(path, today, period);
            if (late == 0 || stop.stop_requested())
                return;
            QMetaObject::invokeMethod(
                this, [this, late, period, today] { lateLoansCounted(late, period, today); }, Qt::QueuedConnection);
        });
    });
}

void Form1::lateLoansCounted(qint64 late, int periodDays, const QDate &today)
{
    // Shown once a day, also when another start of the program showed it meanwhile.
    if (ended_ || loans::lastReminded() == today)
        return;
    loans::setLastReminded(today);
    showLateLoansNote(late, periodDays);
}

void Form1::showLateLoansNote(qint64 late, int periodDays)
{
    closeLateLoansNote();
    const QString text = late == 1
                             ? QStringLiteral("1 laina on myöhässä (yli %1 päivää). Avaa Lainat (Ctrl+B)…").arg(periodDays)
                             : QStringLiteral("%1 lainaa on myöhässä (yli %2 päivää). Avaa Lainat (Ctrl+B)…")
                                   .arg(QString::number(late), QString::number(periodDays));
    // A note at the foot of the window, never a box: typing in the card goes
    // on, and the note takes no focus from it.
    auto *note = new QWidget(this);
    note->setObjectName(QStringLiteral("lainamuistutus"));
    auto *row = new QHBoxLayout(note);
    row->setContentsMargins(4, 0, 4, 0);
    auto *open = new QPushButton(text, note);
    open->setObjectName(QStringLiteral("avaa_lainat"));
    open->setFlat(true);
    open->setFocusPolicy(Qt::NoFocus);
    open->setAccessibleName(text);
    auto *close = new QToolButton(note);
    close->setObjectName(QStringLiteral("sulje_muistutus"));
    close->setText(QStringLiteral("×"));
    close->setToolTip(QStringLiteral("Sulje muistutus"));
    close->setAccessibleName(QStringLiteral("Sulje muistutus"));
    close->setFocusPolicy(Qt::NoFocus);
    close->setAutoRaise(true);
    row->addWidget(open, 1, Qt::AlignLeft);
    row->addWidget(close);
    statusBar()->addWidget(note, 1);
    statusBar()->setSizeGripEnabled(false);
    statusBar()->show();
    note->show();
    lateNote_ = note;
    connect(open, &QPushButton::clicked, this, &Form1::lainat_Click);
    connect(close, &QToolButton::clicked, this, &Form1::closeLateLoansNote);
    // A screen reader hears the note as it comes.
    QAccessibleEvent said(open, QAccessible::Alert);
    QAccessible::updateAccessibility(&said);
}

void Form1::closeLateLoansNote()
{
    if (!lateNote_)
        return;
    lateNote_ = nullptr;
    // The bar goes with its note, so that the card has its room again.
    setStatusBar(nullptr);
}

} // namespace main_window
