// The window beside other programs that write the same catalogue: a second
// window of the program, the tool, a restore. Two things keep them from
// undoing each other's work:
//
// - Coming back to the window (it is activated again) shows the current film
//   as the file now holds it, when nothing is typed into it, and the count as
//   it now is. A film deleted meanwhile is left for the next film, and the
//   user is told.
// - The store writes only the fields typed into here; a field that another
//   program changed too since the film was read is asked about first (keep
//   what was typed here, take the stored value, or leave both as they are).
//   A film deleted meanwhile is asked about once: what was typed is stored
//   as a new film or dropped, and the window goes on as asked.

#include "form1.h"

#include "bound_text_box.h"
#include "data_control.h"
#include "desktop.h"
#include "form1_design.h"
#include "half_speed_box.h"

#include <QEvent>
#include <QThread>

namespace main_window {

using catalogue::Field;
using Settle = catalogue::CatalogueStore::Settle;

namespace {

const QString conflictTitle = QStringLiteral("Elokuvaa on muutettu");

// The answers of the conflict question, in their order on the box.
const QStringList conflictAnswers{QStringLiteral("Pidä &omat"), QStringLiteral("Ota &tallennetut"),
                                  QStringLiteral("&Peruuta")};
constexpr int keepMineAnswer = 0;
constexpr int takeStoredAnswer = 1;
constexpr int leaveAnswer = 2;

const QString deletedFilmTitle = QStringLiteral("Elokuva on poistettu");
// The answers about a film deleted elsewhere. Either lets the window go on;
// Esc too keeps what was typed.
const QStringList deletedFilmAnswers{QStringLiteral("Tallenna &uutena"), QStringLiteral("&Hylkää")};
constexpr int storeAsNewAnswer = 0;

QString valueAsShown(const catalogue::FilmRecord &film, Field field)
{
    const QString empty = QStringLiteral("(tyhjä)");
    if (field == Field::Sp) {
        if (!film.sp)
            return empty;
        return *film.sp != 0 ? QStringLiteral("kyllä") : QStringLiteral("ei");
    }
    QString text = film.shown(field);
    if (text.isEmpty())
        return empty;
    // The notes' lines on one line of the message.
    text.replace(QStringLiteral("\r\n"), QStringLiteral(" / "));
    return u'”' + text + u'”';
}

} // namespace

bool Form1::event(QEvent *event)
{
    // After whatever activated the window has been handled: a command that
    // showed a message box is over by then.
    if (event->type() == QEvent::WindowActivate)
        QMetaObject::invokeMethod(this, &Form1::Form1_Activate, Qt::QueuedConnection);
    return QMainWindow::event(event);
}

void Form1::Form1_Activate()
{
    using State = catalogue::CatalogueStore::State;
    using Reread = catalogue::CatalogueStore::Reread;
    // Inside a modal box's own event loop a command of this window is still
    // running; it shows what it leaves itself. A new film being entered is
    // left alone.
    const State state = data1_->state();
    if (ended_ || QThread::currentThread()->loopLevel() > 1 || state == State::PendingNew || state == State::Closed)
        return;
    const QString title = text_[1]->fieldText();
    const auto reread = data1_->Reread();
    if (!succeeded(reread.status()))
        return;
    // The count too: films added or deleted elsewhere.
    Text1_Change();
    if (reread.value() == Reread::Deleted)
        reportFilmDeletedMeanwhile(title);
}

void Form1::reportFilmDeletedMeanwhile(const QString &title)
{
    const bool filmsLeft = data1_->state() == catalogue::CatalogueStore::State::OnRow;
    const QString text = filmsLeft ? QStringLiteral("Toinen ohjelma on poistanut elokuvan %1 kortistosta.\r"
                                                    "Kortissa on nyt seuraava elokuva.")
                                   : QStringLiteral("Toinen ohjelma on poistanut elokuvan %1 kortistosta.\r"
                                                    "Kortistossa ei ole enää elokuvia.");
    desktop_.beep();
    desktop_.messageBox(text.arg(title.isEmpty() ? QStringLiteral("(nimetön)") : u'”' + title + u'”'),
                        platform::InformationOk, QStringLiteral("Filmikortisto"));
}

std::optional<Settle> Form1::askAboutConflict(const catalogue::EditConflict &conflict)
{
    QStringList lines;
    for (const Field field : conflict.fields) {
        lines << QStringLiteral("%1: tässä ikkunassa %2, tallennettuna %3")
                     .arg(fieldLabel(field), valueAsShown(conflict.mine, field), valueAsShown(conflict.stored, field));
    }
    QString title = conflict.read.shown(Field::Elokuva);
    if (title.isEmpty())
        title = conflict.stored.shown(Field::Elokuva);
    const QString text =
        QStringLiteral("Toinen ohjelma on muuttanut elokuvan %1 tietoja sen jälkeen, kun elokuva luettiin tähän "
                       "ikkunaan. Samoja tietoja on muutettu tässä ikkunassa:\r\r%2\r\r"
                       "Pidetäänkö tämän ikkunan arvot vai otetaanko tallennetut? Peruuta jättää molemmat "
                       "ennalleen.")
            .arg(title.isEmpty() ? QStringLiteral("(nimetön)") : u'”' + title + u'”', lines.join(u'\r'));
    desktop_.beep();
    switch (desktop_.question(text, conflictTitle, conflictAnswers, leaveAnswer, leaveAnswer)) {
    case keepMineAnswer:
        return Settle::KeepMine;
    case takeStoredAnswer:
        return Settle::TakeStored;
    default:
        return std::nullopt;
    }
}

catalogue::CatalogueStore::DeletedFilm Form1::askAboutDeletedFilm(const catalogue::FilmRecord &film)
{
    using DeletedFilm = catalogue::CatalogueStore::DeletedFilm;
    const QString title = film.shown(Field::Elokuva);
    const QString text =
        QStringLiteral("Toinen ohjelma on poistanut elokuvan %1 kortistosta sen jälkeen, kun elokuva luettiin tähän "
                       "ikkunaan, joten siihen kirjoitettuja tietoja ei voi tallentaa.\r\r"
                       "Tallennetaanko kortin tiedot uutena elokuvana, vai hylätäänkö ne?")
            .arg(title.isEmpty() ? QStringLiteral("(nimetön)") : u'”' + title + u'”');
    desktop_.beep();
    const int answer =
        desktop_.question(text, deletedFilmTitle, deletedFilmAnswers, storeAsNewAnswer, storeAsNewAnswer);
    return answer == storeAsNewAnswer ? DeletedFilm::StoreAsNew : DeletedFilm::Discard;
}

QString Form1::fieldLabel(Field field) const
{
    if (field == Field::Sp)
        return check2_->text();
    for (const TextBoxDesign &row : textBoxes) {
        if (row.field == field)
            return text(row.number)->accessibleName();
    }
    return catalogue::columnName(field);
}

} // namespace main_window
