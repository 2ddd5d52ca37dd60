#pragma once
// A statistic's bar chart in the window. It takes the keyboard as a list
// does: Up and Down (Home, End) choose a bar, Enter or Space opens its
// films; a click on a bar opens them too. A screen reader hears the chosen
// bar's group and films as the chart's description.

#include <catalogue_statistics.h>

#include <QWidget>

namespace statistics {

class BarChartView final : public QWidget {
    Q_OBJECT
public:
    BarChartView(catalogue::Statistic statistic, QWidget *parent);

    void setGroups(const QList<catalogue::StatisticGroup> &groups);
    const QList<catalogue::StatisticGroup> &groups() const { return groups_; }
    catalogue::Statistic statistic() const { return statistic_; }

    int chosen() const { return chosen_; }
    void choose(int index);
    // The centre of a group's bar band, for a click.
    QPoint bandCentre(int index) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void chosenChanged(int index);
    void groupActivated(int index);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;

private:
    QRectF chartArea() const;
    void describe();

    catalogue::Statistic statistic_;
    QList<catalogue::StatisticGroup> groups_;
    int chosen_ = -1;
};

} // namespace statistics
