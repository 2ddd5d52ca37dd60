// The film count in Label1 and the rule that enables the card's controls by it.
//
// The count is never kept by the window: every change of the title box reads
// it afresh from the file through a second opening of the catalogue, and a
// change of Label1's caption applies the enabling rule at once, inside
// whatever command changed the title. The command's own later settings then
// stand over the rule's.

#include "form1.h"
#include "form1_accessible_names.h"

#include "bound_text_box.h"
#include "data_control.h"
#include "half_speed_box.h"
#include "record_card.h"

#include <QAction>
#include <QLabel>
#include <QPushButton>

namespace main_window {

namespace {

// The second opening names the table as the program always did, matched
// without regard to letter case. Its file is the one the store opened: the
// catalogue's name was resolved once at start-up, so both read the same file.
constexpr const char16_t *countTableName = u"VIDEOtietokanta";

} // namespace

catalogue::FilmCounter *Form1::counter()
{
    if (!counter_) {
        auto opened = catalogue::FilmCounter::open(data1_->recordset().path(), QString::fromUtf16(countTableName));
        if (!succeeded(catalogue::during(catalogue::StoreError::Action::Opening, opened.status())))
            return nullptr;
        counter_ = std::move(opened.value());
    }
    return counter_.get();
}

void Form1::Text1_Change()
{
    catalogue::FilmCounter *films = counter();
    if (!films)
        return;
    auto count = films->recordCount();
    if (succeeded(count.status()))
        setLabel1Caption(QString::number(count.value()));
    form3_->mirror(1, text_[1]->fieldText());
}

// Read from the file like the count, so that it is right also when another
// program has added or deleted films meanwhile. A failed read has been
// reported by the count already; the description is then left as it was.
void Form1::describeCardPosition()
{
    using State = catalogue::CatalogueStore::State;
    const State state = data1_->state();
    if (state == State::Closed)
        return;
    if (state == State::PendingNew) {
        data1_->describePosition(QStringLiteral("Uusi elokuva"));
        return;
    }
    catalogue::FilmCounter *films = counter_.get();
    if (!films)
        return;
    const auto count = films->recordCount();
    if (!count.ok())
        return;
    if (count.value() == 0) {
        data1_->describePosition(QStringLiteral("Ei elokuvia"));
        return;
    }
    if (state != State::OnRow) {
        data1_->describePosition(QStringLiteral("Elokuvia %1").arg(QString::number(count.value())));
        return;
    }
    const auto place = films->placeOf(data1_->recordset().position());
    if (!place.ok())
        return;
    data1_->describePosition(QStringLiteral("Elokuva %1 / %2").arg(QString::number(place.value()), QString::number(count.value())));
}

void Form1::mirrorToCard(int textBoxNumber)
{
    form3_->mirror(textBoxNumber, text_[textBoxNumber]->fieldText());
}

void Form1::setLabel1Caption(const QString &caption)
{
    if (label1_->text() == caption)
        return;
    label1_->setText(caption);
    nameFilmCount();
    Label1_Change();
}

void Form1::nameFilmCount()
{
    label1_->setAccessibleName(QString::fromUtf16(filmCountNamePrefix) + label1_->text());
}

long long Form1::filmCount() const
{
    return label1_->text().toLongLong();
}

void Form1::Label1_Change()
{
    const bool films = filmCount() != 0;
    if (!films) {
        action(QStringLiteral("seuraava"))->setEnabled(false);
        command(5)->setEnabled(false);
    }
    command(2)->setEnabled(films);
    command(3)->setEnabled(films);
    action(QStringLiteral("etsi2"))->setEnabled(films);
    data1_->setEnabled(films);
    for (int number = 1; number <= 17; ++number)
        text(number)->setEnabled(films);
    check2_->setEnabled(films);
}

} // namespace main_window
