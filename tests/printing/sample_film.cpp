#include "sample_film.h"

#include <QDir>
#include <QStringList>

#include <array>

namespace testing {

const QString &sampleFilmText(int textBox)
{
    static const std::array<QString, 18> texts{
        QString(),
        QStringLiteral("Tuntematon sotilas"),        // Text1 Elokuva
        QStringLiteral("180 min"),                   // Text2 Kesto
        QStringLiteral("K-17"),                      // Text3 Numero
        QStringLiteral("Hyvä"),                      // Text4 Kuvanlaatu
        QStringLiteral("Sota"),                      // Text5 Kategoria
        QStringLiteral("0123"),                      // Text6 Laskuri
        QStringLiteral("Kosti Klemelä"),             // Text7 Näyttelijät1
        QStringLiteral("Heikki Savolainen"),         // Text8 Näyttelijät2
        QStringLiteral("Reino Tolvanen"),            // Text9 Näyttelijät3
        QStringLiteral("Åke Lindman"),               // Text10 Näyttelijät4
        QStringLiteral("1955"),                      // Text11 ValmVuosi
        QStringLiteral("Edvin Laine"),               // Text12 Ohjaaja
        QStringLiteral("Matti Meikäläinen"),         // Text13 Lainassa
        QStringLiteral("Nauhoitettu TV1:stä\r\nmainoksitta"), // Text14 Muuta
        QStringLiteral("1.2.1996"),                  // Text15 Päivämäärä
        QStringLiteral("Okänd soldat"),              // Text16 Alkuperäinen
        QStringLiteral("Suomi"),                     // Text17 Valmistusmaa
    };
    return texts.at(textBox);
}

void mirrorSampleFilm(printing::RecordCard &card)
{
    for (int box = 1; box <= 17; ++box)
        card.mirror(box, sampleFilmText(box));
}

QString artefactPath(const QString &name)
{
    const QString folder = qEnvironmentVariable("FILMIKORTISTO_ARTEFACTS");
    if (folder.isEmpty())
        return {};
    QDir().mkpath(folder);
    return QDir(folder).filePath(name);
}

} // namespace testing
