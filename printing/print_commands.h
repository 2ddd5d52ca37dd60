#pragma once
// The two printing commands of the main window: printing the current film
// as its record card (the Click of Command7) and the printer setup (the Click
// of the menu item kirjoittimenasetukset). Both go through the desktop
// services, so that tests can script them.

#include <QString>
#include <Qt>

class QWidget;

namespace platform {
class Desktop;
}

namespace printing {

class RecordCard;

// What the user is told. Lines are joined by one carriage return.
inline constexpr const char16_t *emptyCatalogueMessage = u"Tietokannassa ei ole elokuvia.\rTulostus peruutettu.";
inline constexpr const char16_t *printFailedFirstLine = u"Kortin tulostus epäonnistui.";
inline constexpr const char16_t *messageTitle = u"Huom!";

// The recording-speed marks of the card: ticked half speed is long play.
inline constexpr const char16_t *longPlayMark = u"LP";
inline constexpr const char16_t *standardPlayMark = u"SP";

// Prints the card of the current film. filmCountCaption is the caption of
// the main window's film counter; check2 the state of its half-speed box.
// With no films it refuses with a message; otherwise it writes the speed mark
// (a greyed box leaves the last one), shows the card, prints it and hides it
// again. A printing failure is reported in a message.
void printCommand(const QString &filmCountCaption, Qt::CheckState check2, RecordCard &card,
                  platform::Desktop &desktop);

// Opens the modal printer setup dialog; its choices are used by the next
// prints. Nothing is read back.
void printerSetupCommand(platform::Desktop &desktop, QWidget *mainWindow);

} // namespace printing
