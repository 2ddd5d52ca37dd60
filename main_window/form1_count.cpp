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

#include <cstdlib>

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
        knownPlace_ = {};
        data1_->describePosition(QStringLiteral("Ei elokuvia"));
        return;
    }
    const auto described = [](qint64 place, qint64 films) {
        return QStringLiteral("Elokuva %1 / %2").arg(QString::number(place), QString::number(films));
    };
    if (state != State::OnRow) {
        data1_->describePosition(QStringLiteral("Elokuvia %1").arg(QString::number(count.value())));
        return;
    }
    const qint64 id = data1_->recordset().position();
    if (const qint64 place = nearbyPlace(*films, id, count.value()); place > 0) {
        knownPlace_ = {id, place, count.value()};
        data1_->describePosition(described(place, count.value()));
        return;
    }
    // A jump far into a large catalogue (a search, the film list): counted
    // only when a screen reader or the tooltip asks.
    knownPlace_ = {};
    data1_->describePositionWhenAsked([this, id, described]() -> QString {
        catalogue::FilmCounter *films = counter_.get();
        const auto place = films->placeOf(id);
        const auto count = films->recordCount();
        if (!place.ok() || !count.ok())
            return QString();
        knownPlace_ = {id, place.value(), count.value()};
        return described(place.value(), count.value());
    });
}

qint64 Form1::nearbyPlace(catalogue::FilmCounter &films, qint64 id, qint64 count)
{
    // Films counted one by one at a move: a few milliseconds at most.
    constexpr qint64 nearIds = 20000;
    const auto ends = films.firstAndLastId();
    if (!ends.ok())
        return -1;
    const auto [firstId, lastId] = ends.value();
    const auto between = [&films](qint64 after, qint64 upTo) -> qint64 {
        const auto passed = films.filmsBetween(after, upTo);
        return passed.ok() ? passed.value() : -1;
    };
    if (id - firstId <= nearIds) {
        const qint64 passed = between(firstId, id);
        return passed < 0 ? -1 : 1 + passed;
    }
    if (lastId - id <= nearIds) {
        const qint64 passed = between(id, lastId);
        return passed < 0 ? -1 : count - passed;
    }
    // Films added since are at the end and move no film before them; a film
    // deleted moves those after it, so a count that fell tells nothing.
    const KnownPlace known = knownPlace_;
    if (known.count < 0 || count < known.count || std::abs(id - known.id) > nearIds)
        return -1;
    const qint64 passed = id > known.id ? between(known.id, id) : between(id, known.id);
    if (passed < 0)
        return -1;
    return id > known.id ? known.place + passed : known.place - passed;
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
