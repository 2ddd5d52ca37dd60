// The menus of the main window, from one table: the bar's Tiedosto, Etsi and
// Ohje, and Tyyli, which never shows on the bar and opens only as a pop-up.

#include "form1.h"

#include "bound_text_box.h"
#include "search_fields.h"
#include "style_menu.h"
#include "window_shortcuts.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>
#include <QMenuBar>

namespace main_window {

namespace {

// One row of a menu table. The name becomes the item's object name, and buildMenus passes the same
// string to action() when it connects the item, so a name changed in a row must be changed there
// too.
struct MenuItemDesign {
    const char16_t *name;
    const char16_t *caption; // "-" is a separator
    QKeyCombination shortcut;
    bool enabledAtStart;
};

// Marks a row without a key: addItem compares the row's shortcut with this value and then sets
// none.
constexpr QKeyCombination noKey{};

} // namespace

// The order matters: the items are made and named first, then looked up by name for their
// connections, and their keys are gathered last. The text boxes must exist before this runs, as
// the final loop hands the keys to them.
void Form1::buildMenus()
{
    auto addItem = [](QMenu *menu, const MenuItemDesign &row) -> QAction * {
        QAction *item = nullptr;
        if (QStringView(row.caption) == u"-")
            item = menu->addSeparator();
        else
            item = menu->addAction(QString::fromUtf16(row.caption));
        item->setObjectName(QString::fromUtf16(row.name));
        if (row.shortcut != noKey) {
            item->setShortcut(QKeySequence(row.shortcut));
            item->setShortcutContext(Qt::WindowShortcut);
        }
        // Seuraava alone starts disabled, and its F4 does nothing until searchCommand has been
        // given a text that is not empty and enables it.
        item->setEnabled(row.enabledAtStart);
        return item;
    };

    QMenu *tiedosto = menuBar()->addMenu(QStringLiteral("Tiedosto"));
    tiedosto->setObjectName(QStringLiteral("tiedosto"));
    // The size must follow the rows: one row too many does not compile, while a size set too high
    // leaves an empty row that becomes a blank, disabled item.
    constexpr std::array<MenuItemDesign, 8> tiedostoItems{{
        {u"kirjoittimenasetukset", u"Kirjoittimen Asetukset", noKey, true},
        {u"elokuvaluettelo", u"Elokuvaluettelo…", Qt::CTRL | Qt::Key_F, true},
        {u"kasetit", u"Kasetit…", Qt::CTRL | Qt::Key_T, true},
        {u"lainat", u"Lainat…", Qt::CTRL | Qt::Key_B, true},
        {u"tilastot", u"Tilastot…", Qt::CTRL | Qt::Key_I, true},
        {u"palauta", u"Palauta poistettu tai muutettu…", Qt::CTRL | Qt::Key_R, true},
        {u"null1", u"-", noKey, true},
        {u"lopeta", u"Lopeta", Qt::CTRL | Qt::Key_Q, true},
    }};
    for (const auto &row : tiedostoItems)
        addItem(tiedosto, row);

    etsi_ = menuBar()->addMenu(QStringLiteral("Etsi"));
    etsi_->setObjectName(QStringLiteral("etsi"));
    auto *fieldGroup = new QActionGroup(etsi_);
    fieldGroup->setExclusive(false); // the field handlers set the marks themselves
    for (const search::SearchField &field : search::searchFields) {
        QAction *item = addItem(etsi_, {field.itemName, field.caption, field.shortcut, true});
        item->setCheckable(true);
        // One field is marked from the start, because searchCommand reads its field from the
        // marks, also before the user has picked one.
        item->setChecked(QStringView(field.itemName) == u"elokuva");
        fieldGroup->addAction(item);
        // A click toggles a checkable item before triggered is sent, so the handler gets the item
        // itself and sets every mark anew from it.
        connect(item, &QAction::triggered, this, [this, item] { searchField_Click(item); });
    }
    // These follow the field items in the same menu but are not checkable, which is how
    // searchField_Click passes over them.
    constexpr std::array<MenuItemDesign, 3> etsiItems{{
        {u"null2", u"-", noKey, true},
        {u"etsi2", u"Etsi", Qt::Key_F3, true},
        {u"seuraava", u"Seuraava", Qt::Key_F4, false},
    }};
    for (const auto &row : etsiItems)
        addItem(etsi_, row);

    QMenu *ohje = menuBar()->addMenu(QStringLiteral("Ohje"));
    ohje->setObjectName(QStringLiteral("ohje"));
    constexpr std::array<MenuItemDesign, 3> ohjeItems{{
        {u"ohjetiedosto", u"Ohjetiedosto", Qt::CTRL | Qt::Key_H, true},
        {u"null5", u"-", noKey, true},
        {u"tietojaohjelmasta", u"Tietoja ohjelmasta", noKey, true},
    }};
    for (const auto &row : ohjeItems)
        addItem(ohje, row);

    // Tyyli is kept off the bar; a double click on the window opens it.
    tyyli_ = new QMenu(QStringLiteral("Tyyli"), this);
    tyyli_->setObjectName(QStringLiteral("tyyli"));
    styles::addStyleMenuItems(*tyyli_, [this](styles::Style style) { styleItem_Click(style); });

    connect(action(QStringLiteral("kirjoittimenasetukset")), &QAction::triggered, this,
            &Form1::kirjoittimenasetukset_Click);
    connect(action(QStringLiteral("elokuvaluettelo")), &QAction::triggered, this, &Form1::elokuvaluettelo_Click);
    connect(action(QStringLiteral("kasetit")), &QAction::triggered, this, &Form1::kasetit_Click);
    connect(action(QStringLiteral("lainat")), &QAction::triggered, this, &Form1::lainat_Click);
    connect(action(QStringLiteral("tilastot")), &QAction::triggered, this, &Form1::tilastot_Click);
    connect(action(QStringLiteral("palauta")), &QAction::triggered, this, &Form1::palauta_Click);
    connect(action(QStringLiteral("lopeta")), &QAction::triggered, this, &Form1::lopeta_Click);
    connect(action(QStringLiteral("etsi2")), &QAction::triggered, this, &Form1::etsi2_Click);
    connect(action(QStringLiteral("seuraava")), &QAction::triggered, this, &Form1::seuraava_Click);
    connect(action(QStringLiteral("ohjetiedosto")), &QAction::triggered, this, &Form1::ohjetiedosto_Click);
    connect(action(QStringLiteral("tietojaohjelmasta")), &QAction::triggered, this,
            &Form1::tietojaohjelmasta_Click);

    // The menu's keys win over the text boxes' own editing keys.
    QList<QKeyCombination> keys;
    // The search goes through all levels below the window, so it finds the items inside the menus,
    // disabled ones too: F4 is gathered although Seuraava is still disabled. Only the first
    // combination of a shortcut is taken, which is enough for the single keys addItem sets.
    for (QAction *item : findChildren<QAction *>())
        if (!item->shortcut().isEmpty())
            keys.append(item->shortcut()[0]);
    for (int number = 1; number <= 17; ++number)
        yieldKeysToWindow(text(number), keys);
}

} // namespace main_window
