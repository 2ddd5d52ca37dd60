#pragma once
// The statistics window "Tilastot": the collection at a glance. At the top
// the films, the cassettes, their running time together and the films on
// loan (a button that lists them); below, a page per statistic (category,
// decade, country, picture quality, speed, the most frequent directors and
// actors), each a table beside its bar chart. A row or a bar chosen (a
// click, or Enter) opens the film list on that group's films. Tulosta…
// prints every statistic, Vie… saves them as CSV or the page's chart as a
// PNG picture. The window follows the card window's writes, and remembers
// its place, size and page between runs.

#include "film_group_opener.h"
#include "statistics_export.h"

#include <catalogue_statistics.h>

#include <QWidget>

#include <array>
#include <memory>

class QLabel;
class QPushButton;
class QTabWidget;
class QTableView;

namespace platform {
class Desktop;
}

namespace statistics {

class BarChartView;
class StatisticTableModel;

class StatisticsWindow final : public QWidget {
    Q_OBJECT
public:
    StatisticsWindow(std::unique_ptr<catalogue::StatisticsSource> source, FilmGroupOpener &opener,
                     platform::Desktop &desktop, QWidget *parent);
    ~StatisticsWindow() override;

    // The catalogue was written: the figures are read again (when shown).
    void catalogueChanged();

    const catalogue::CatalogueStatistics &figures() const { return figures_; }
    QTabWidget &pages() const { return *pages_; }
    QTableView &table(catalogue::Statistic statistic) const;
    BarChartView &chart(catalogue::Statistic statistic) const;
    QString summaryText() const;

protected:
    void hideEvent(QHideEvent *event) override;
    bool event(QEvent *event) override;

private:
    struct Page {
        StatisticTableModel *model = nullptr;
        QTableView *table = nullptr;
        BarChartView *chart = nullptr;
    };

    void buildControls();
    void wireHandlers();
    void restoreSettings();
    void saveSettings() const;
    void placeOnScreen();
    void readFigures();
    void report(const QString &text);
    StatisticsPage currentPage() const;
    const Page &pageOf(catalogue::Statistic statistic) const;

    void lainassa_Click();
    void tulosta_Click();
    void vie_Click();
    void group_Choose(catalogue::Statistic statistic, int row);
    void chart_ChosenChange(catalogue::Statistic statistic, int row);
    void table_CurrentChange(catalogue::Statistic statistic, int row);

    std::unique_ptr<catalogue::StatisticsSource> source_;
    FilmGroupOpener &opener_;
    platform::Desktop &desktop_;
    catalogue::CatalogueStatistics figures_;
    qint64 dataVersion_ = 0; // the file as last read, to notice other programs' writes
    bool stale_ = false;     // written while hidden
    bool placed_ = false;
    QLabel *films_ = nullptr;
    QLabel *cassettes_ = nullptr;
    QLabel *duration_ = nullptr;
    QPushButton *lainassa_ = nullptr;
    QTabWidget *pages_ = nullptr;
    std::array<Page, catalogue::statisticTables.size()> tables_{};
    QPushButton *tulosta_ = nullptr;
    QPushButton *vie_ = nullptr;
    QPushButton *sulje_ = nullptr;
};

// "Kategoria: Draama", the group as the film list names it.
QString filmListCaption(catalogue::Statistic statistic, const catalogue::StatisticGroup &group);

} // namespace statistics
