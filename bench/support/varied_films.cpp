// Word lists and the rules that combine them; every choice comes from the
// one seeded engine, in a fixed order, so the films never change.

#include "varied_films.h"

#include <QStringList>

#include <array>

namespace bench {
namespace {

using catalogue::Field;

// The array lengths are deduced, and next() passes them to below() as limits. Adding or removing a
// word in any of these lists therefore changes which films come out, and figures measured on the
// old films no longer compare.
constexpr std::array titleWords{
    u"Tuntematon", u"sotilas", u"Täällä", u"Pohjantähden", u"alla", u"Komisario", u"Palmun", u"erehdys",
    u"Rölli", u"ja", u"metsänhenki", u"Häjyt", u"Mies", u"vailla", u"menneisyyttä", u"Kauas", u"pilvet",
    u"karkaavat", u"Äideistä", u"parhain", u"Pahat", u"pojat", u"Lumikuningatar", u"Kesäyön", u"valssi",
    u"Ystävät", u"hyvät", u"Sininen", u"laulu", u"Yön", u"kuningatar", u"Jäähyväiset", u"meren", u"rannalla",
    u"Pieni", u"suuri", u"seikkailu", u"Syksyn", u"sävel", u"Öinen", u"kaupunki", u"Ääretön", u"rakkaus",
    u"Talvisota", u"Rukajärven", u"tie", u"Helmiä", u"ja", u"sikoja", u"Vares", u"Napapiirin", u"sankarit",
    u"Kulkurin", u"tyttö", u"Pessi", u"Illusia", u"Onnen", u"maa", u"Juha", u"Lapualaismorsian", u"Elokuu",
    u"Hella", u"W", u"Kotirauha", u"Kaurismäen", u"Varjoja", u"paratiisissa", u"Ariel", u"Tulitikkutehtaan",
};
constexpr std::array originalWords{
    u"The", u"Unknown", u"Soldier", u"Man", u"Without", u"a", u"Past", u"Drifting", u"Clouds", u"Mother",
    u"of", u"Mine", u"Bad", u"Boys", u"Summer", u"Night", u"Waltz", u"Blue", u"Song", u"Queen", u"Winter",
    u"War", u"Road", u"to", u"Rukajärvi", u"Heroes", u"Lapland", u"Odyssey", u"Shadows", u"in", u"Paradise",
    u"Le", u"Havre", u"Den", u"bästa", u"av", u"mödrar", u"Die", u"Reise", u"nach", u"Hause",
};
constexpr std::array firstNames{
    u"Edvin", u"Aki", u"Mika", u"Pirjo", u"Rauni", u"Åke", u"Ülle", u"Tauno", u"Matti", u"Liisa", u"Ville",
    u"Kati", u"Jussi", u"Eeva", u"Pekka", u"Ritva", u"Ismo", u"Aino", u"Heikki", u"Elina", u"Ansa", u"Kosti",
    u"Tuija", u"Jörn", u"Ödön", u"Zacharias", u"Outi", u"Kari", u"Irma", u"Hannu", u"Sakari", u"Marja",
};
constexpr std::array lastNames{
    u"Laine", u"Kaurismäki", u"Niskanen", u"Honkasalo", u"Mollberg", u"Lindholm", u"Palo", u"Louhimies",
    u"Härö", u"Savolainen", u"Klemelä", u"Lepistö", u"Outinen", u"Väänänen", u"Salminen", u"Pellonpää",
    u"Kärkkäinen", u"Åström", u"Öhman", u"Ylönen", u"Mäkelä", u"Björklund", u"Räsänen", u"Nyström",
    u"Pöysti", u"Tiilikainen", u"Jäppinen", u"Vuorela", u"Heiskanen", u"Sjöberg", u"Aaltonen", u"Ruohonen",
    u"Ekström", u"Hämäläinen", u"Korhonen", u"Virtanen",
};
constexpr std::array categories{
    u"Draama", u"Komedia", u"Sotaelokuva", u"Dokumentti", u"Jännitys", u"Kauhu", u"Lasten", u"Musikaali",
    u"Romantiikka", u"Scifi", u"Western", u"Rikos", u"Animaatio", u"Seikkailu", u"Fantasia", u"Historia",
    u"Elämäkerta", u"Urheilu", u"Mykkäelokuva", u"Lyhytelokuva",
};
constexpr std::array qualities{u"Hyvä", u"Erinomainen", u"Kohtalainen", u"Huono", u"Lumisee", u"Värit haalistuneet"};
constexpr std::array countries{
    u"Suomi", u"Ruotsi", u"Norja", u"Tanska", u"Viro", u"Saksa", u"Ranska", u"Italia", u"Yhdysvallat",
    u"Iso-Britannia", u"Neuvostoliitto", u"Japani", u"Espanja", u"Puola", u"Suomi/Ruotsi", u"Islanti",
};
// One note holds quotes and a comma, so the texts are not all plain words.
constexpr std::array notes{
    u"Nauhoitettu TV:stä.", u"Mainoskatkot leikattu.", u"Alussa puuttuu viisi minuuttia.",
    u"Tekstitys ruotsiksi.", u"Kasetti on kulunut, kuva välkkyy.", u"Lainattu naapurille kahdesti.",
    u"Saatu lahjaksi.", u"Toinen osa samalla kasetilla.", u"Uusinta, \"ohjaajan versio\".",
    u"Ääni hieman epätahdissa.", u"Katsottu jouluna.", u"Äänitetty stereona.",
};

// The index must lie within the list; callers draw it with the list's own size as the limit.
QString pick(const auto &list, int index) { return QString::fromUtf16(list[size_t(index)]); }

} // namespace

// Each call draws from the engine where the last one stopped, so a film depends on how many were
// made before it. Adding, removing or moving a draw changes the rest of that film and the films
// after it.
catalogue::FilmRecord VariedFilms::next()
{
    catalogue::FilmRecord film;
    const qint64 n = made_++;
    auto name = [this] {
        return pick(firstNames, below(int(firstNames.size()))) + u' ' + pick(lastNames, below(int(lastNames.size())));
    };
    // Joins one to most words, each drawn on its own, so a word can come twice. The list is a
    // template parameter because arrays of different lengths are different types.
    auto words = [this](const auto &list, int most) {
        QStringList chosen;
        for (int i = 1 + below(most); i > 0; --i)
            chosen << pick(list, below(int(list.size())));
        return chosen.join(u' ');
    };

    QString title = words(titleWords, 4);
    // About one title in eight gets a number from 2 to 5, like a sequel.
    if (below(8) == 0)
        title += QStringLiteral(" %1").arg(2 + below(4));
    // The cut comes after the number is added, so it can split a word or lose the number: 39
    // characters plus " 3" make 41, and the 3 goes.
    film.text(Field::Elokuva) = title.left(40);
    // About a third of the films have no original title; the field is then not touched.
    if (below(3) != 0)
        film.text(Field::Alkuperainen) = words(originalWords, 4).left(40);
    film.text(Field::Ohjaaja) = name();
    const int actors = below(5);
    // Steps through the enumerators from Nayttelijat1, so the fields for up to four actors must
    // stay next to each other in Field. With 0 drawn, none is set.
    for (int i = 0; i < actors; ++i)
        film.text(Field(int(Field::Nayttelijat1) + i)) = name();
    film.text(Field::Kategoria) = pick(categories, below(int(categories.size())));
    film.text(Field::Kesto) = QStringLiteral("%1 min").arg(60 + below(120));
    film.text(Field::Kuvanlaatu) = pick(qualities, below(int(qualities.size())));
    // Three films in a row share a number: n of 0, 1 and 2 gives 1, and 3 gives 2.
    film.text(Field::Numero) = QString::number(n / 3 + 1);
    // Padded to four digits, so 42 becomes "0042".
    film.text(Field::Laskuri) = QString::number(below(10000)).rightJustified(4, u'0');
    // Years run from 1920 to 2025.
    film.text(Field::ValmVuosi) = QString::number(1920 + below(106));
    film.text(Field::Valmistusmaa) = pick(countries, below(int(countries.size())));
    // About one film in ten is on loan. Borrower and date are set together, so neither appears
    // without the other.
    if (below(10) == 0) {
        film.text(Field::Lainassa) = name();
        // Drawn one by one: the order of a call's arguments is not fixed.
        const int day = 1 + below(28);
        const int month = 1 + below(12);
        const int year = 1990 + below(36);
        film.text(Field::Paivamaara) =
            QStringLiteral("%1.%2.%3").arg(QString::number(day), QString::number(month), QString::number(year));
    }
    if (below(3) == 0) {
        QString note = pick(notes, below(int(notes.size())));
        // A quarter of the notes get a second line, which may repeat the first, as both come from
        // the same list.
        if (below(4) == 0)
            note += QStringLiteral("\r\n") + pick(notes, below(int(notes.size())));
        film.text(Field::Muuta) = note;
    }
    // About one film in twenty has no value here; the others get 0 or 1. The second draw happens
    // only for those. The explicit optional is needed because nullopt and a plain int share no
    // common type.
    film.sp = below(20) == 0 ? std::nullopt : std::optional<int>(below(2));
    return film;
}

} // namespace bench
