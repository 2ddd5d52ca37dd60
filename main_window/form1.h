#pragma once
// The main window Form1: the film card of framed, labelled boxes bound to the
// current film, the button column, the half-speed box, the film counter, the
// record navigator Data1 and the menus. The window is a set of event
// handlers, one per control and event, named after them (Command3_Click,
// Text5_Change); a command offered by a button and a menu item is one
// function that both handlers call.

#include "card_access.h"
#include "loan_card.h"
#include "catalogue_store.h"
#include "film_group_opener.h"
#include "film_counter.h"
#include "style.h"

#include <QDate>
#include <QMainWindow>

#include <array>
#include <chrono>
#include <memory>
#include <optional>
#include <thread>

class QAction;
class QGroupBox;
class QLabel;
class QMenu;
class QPushButton;
class QScrollArea;
class QTimer;

namespace platform {
class Desktop;
}
namespace printing {
class RecordCard;
}
namespace film_list {
class FilmListWindow;
}
namespace cassettes {
class CassetteWindow;
}
namespace statistics {
class StatisticsWindow;
}
namespace restore_window {
class RestoreWindow;
}
namespace loans {
class LoanWindow;
}

namespace main_window {

class BoundTextBox;
struct FocusStop;
class ClientArea;
class DataControl;
class HalfSpeedBox;

class Form1 final : public QMainWindow,
                     private loans::LoanCard,
                     private statistics::FilmGroupOpener,
                     private restore_window::CardAccess {
    Q_OBJECT
public:
    // The window over an opened catalogue; desktop gives the message boxes,
    // the beep, printing and starting programs.
    Form1(std::unique_ptr<catalogue::CatalogueStore> store, platform::Desktop &desktop,
          QWidget *parent = nullptr);
    ~Form1() override;

    // Start-up after the window is shown: Data1 shows the first film, the
    // boxes' change handlers fill the card and the count, and the focus goes to
    // the first enabled control of the Tab order.
    void start();

    // The card window that mirrors the current film (hidden but while printing).
    printing::RecordCard &recordCard() { return *form3_; }

    // The film list window, once Elokuvaluettelo has opened it (null before).
    film_list::FilmListWindow *filmList() const { return list_; }
    // The cassette window, once Kasetit has opened it (null before).
    cassettes::CassetteWindow *cassetteWindow() const { return cassettes_; }
    // The statistics window, once Tilastot has opened it (null before).
    statistics::StatisticsWindow *statisticsWindow() const { return statistics_; }
    // The restore window, once Palauta poistettu tai muutettu… has opened it (null before).
    restore_window::RestoreWindow *restoreWindow() const { return restore_; }
    // The loan window, once Lainat has opened it (null before).
    loans::LoanWindow *loanWindow() const { return loans_; }

    // After start(), once the window shows its film: when loans are late and
    // the reminder is on, says so once a day in a note at the foot of the
    // window, which opens Lainat on a click; nothing modal, and the loans
    // are counted on a thread of their own. today is the system's date
    // unless a test gives one.
    void remindOfLateLoans(const QDate &today = {});
    // How long after that call the count of late loans begins.
    static constexpr std::chrono::milliseconds lateLoansDelay{500};
    // The note, while it shows (null otherwise).
    QWidget *lateLoansNote() const { return lateNote_; }

    // True once the program has been told to end (Quit, or a close that stored
    // the film).
    bool hasEnded() const { return ended_; }

protected:
    bool event(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // Building, in form1.cpp and form1_menus.cpp.
    void buildControls();
    void buildMenus();
    void buildKeys(); // in form1_keyboard.cpp
    void wireHandlers();
    void setTabOrder();
    QWidget *focusStop(const FocusStop &stop) const;
    // Scrolls the card so that the control with the focus shows, in its frame.
    void scrollIntoView(QWidget *control);

    // Change handlers.
    void Text1_Change();
    void mirrorToCard(int textBoxNumber); // the change handlers of Text2 to Text17
    void setLabel1Caption(const QString &caption);
    void nameFilmCount(); // Label1's name for screen readers, from its caption
    void Label1_Change();
    long long filmCount() const; // Label1's caption as a number
    // The second opening that reads the count, opened at its first use; null
    // (and reported) when it cannot be opened.
    catalogue::FilmCounter *counter();
    // The navigator's "Elokuva 25 / 493", after every move of the cursor.
    void describeCardPosition();
    // The film's place counted from the nearest film whose place is known
    // (the first, the last, the film described before), or -1 when all of
    // them are too far for a count at every move.
    qint64 nearbyPlace(catalogue::FilmCounter &films, qint64 id, qint64 count);

    // Editing commands.
    void Command1_Click(); // Uusi
    void Command4_Click(); // Lisää
    void Command6_Click(); // Peruuta
    void Command2_Click(); // Poista

    // Search.
    void Command3_Click();
    void etsi2_Click();
    void Command5_Click();
    void seuraava_Click();
    void searchCommand();
    void findNextCommand();
    void searchField_Click(QAction *item);
    void Form1_MouseDown(const QPoint &globalPosition);
    // The two pop-ups of the bare window from the keyboard, at the focused box.
    void popupKey_Activated(QMenu *menu);

    // Printing.
    void Command7_Click();
    void kirjoittimenasetukset_Click();

    // Styles.
    void Form1_DblClick(const QPoint &globalPosition);
    void styleItem_Click(styles::Style style);

    // Help.
    void ohjetiedosto_Click();
    void tietojaohjelmasta_Click();

    // The film list, in form1_list.cpp.
    void elokuvaluettelo_Click();
    // The cassettes, in form1_cassettes.cpp.
    void kasetit_Click();
    // The statistics, in form1_statistics.cpp.
    void tilastot_Click();
    void showFilmsOfGroup(const catalogue::FilmListSource::Group &group, const QString &caption) override;
    // The loans, in form1_loans.cpp.
    void lainat_Click();
    void lateLoansCounted(qint64 late, int periodDays, const QDate &today);
    void showLateLoansNote(qint64 late, int periodDays);
    void closeLateLoansNote();
    bool isEnteringNewFilm() const override;
    void goToFilm(qint64 filmId) override;
    // The restore window, in form1_restore.cpp.
    void palauta_Click();
    qint64 currentFilmId() const override;
    bool settleCard(QString *why) override;
    void catalogueWrittenElsewhere() override;
    void releaseCatalogue() override;
    bool reopenCatalogue() override;
    std::optional<CardFilm> cardFilm() const override;
    catalogue::Status changeLoan(const catalogue::LoanChange &change) override;

    // Ending.
    void lopeta_Click();
    bool storeOnTheWayOut();
    // A close asked by the window manager waits until the keys typed before it
    // have reached the boxes (see form1_lifecycle.cpp); true when it may go on.
    bool keysHaveSettled();
    void watchKeys(); // in the constructor: from the first key on

    // Other programs on the same catalogue, in form1_other_programs.cpp:
    // coming back to the window shows the film as stored, and a field typed
    // here that another program changed too is asked about before it is
    // written.
    void Form1_Activate();
    void reportFilmDeletedMeanwhile(const QString &title);
    std::optional<catalogue::CatalogueStore::Settle> askAboutConflict(const catalogue::EditConflict &conflict);
    catalogue::CatalogueStore::DeletedFilm askAboutDeletedFilm(const catalogue::FilmRecord &film);
    QString fieldLabel(catalogue::Field field) const; // as a screen reader names its box

    // Reports a failed store operation in Finnish; returns status.ok(). A
    // conflict that the user left unsettled was asked about already: it is
    // not reported again.
    bool succeeded(const catalogue::Status &status);

    QAction *action(const QString &name) const;
    QPushButton *command(int number) const { return command_[number]; }
    QWidget *text(int number) const;

    platform::Desktop &desktop_;
    std::unique_ptr<catalogue::FilmCounter> counter_;
    std::unique_ptr<printing::RecordCard> form3_;
    QScrollArea *scroller_ = nullptr; // shows the card, scrolled when the window is smaller
    ClientArea *client_ = nullptr;
    std::array<QGroupBox *, 15> frame_{};     // by number; [0] unused
    std::array<BoundTextBox *, 18> text_{};   // by number; [0] unused
    std::array<QPushButton *, 8> command_{};  // by number; [0] unused
    QLabel *label1_ = nullptr;
    QLabel *label3_ = nullptr;
    QLabel *label4_ = nullptr;
    HalfSpeedBox *check2_ = nullptr;
    DataControl *data1_ = nullptr;
    QMenu *etsi_ = nullptr;
    QMenu *tyyli_ = nullptr;
    film_list::FilmListWindow *list_ = nullptr;
    cassettes::CassetteWindow *cassettes_ = nullptr;
    statistics::StatisticsWindow *statistics_ = nullptr;
    restore_window::RestoreWindow *restore_ = nullptr;
    loans::LoanWindow *loans_ = nullptr;
    QWidget *lateNote_ = nullptr;
    bool ended_ = false;
    struct KnownPlace {
        qint64 id = 0;
        qint64 place = 0;
        qint64 count = -1; // the films when it was counted; -1: nothing known
    } knownPlace_;
    QObject *keyTraffic_ = nullptr;   // notes when the last key reached the program
    QTimer *closeWhenSettled_ = nullptr;
    qint64 closeAskedAtMs_ = -1;      // on the monotonic clock; -1 when no close waits
    // The late loans counted at start, on a thread of its own; last, so that
    // it has ended before anything else of the window goes.
    std::jthread lateLoansCount_;
};

} // namespace main_window
