// The chart widget: drawing, the keys and the clicks.

#include "bar_chart_view.h"
#include "bar_chart.h"
#include "statistics_texts.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>

namespace statistics {

namespace {
constexpr int margin = 8;
}

BarChartView::BarChartView(catalogue::Statistic statistic, QWidget *parent) : QWidget(parent), statistic_(statistic)
{
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(QStringLiteral("%1 kaaviona").arg(tableTitle(statistic)));
    // Qt fills the widget with the Base colour before paintEvent runs, so the drawing only adds
    // text and bars.
    setBackgroundRole(QPalette::Base);
    setAutoFillBackground(true);
}

void BarChartView::setGroups(const QList<catalogue::StatisticGroup> &groups)
{
    groups_ = groups;
    // The choice keeps its index, not its group, when the figures change: index 7 becomes 4 when
    // five groups remain, and -1 becomes 0 once there are groups. chosenChanged is not emitted
    // here, so a listener that follows the choice must read chosen() after setGroups.
    chosen_ = groups_.isEmpty() ? -1 : std::clamp(chosen_, 0, int(groups_.size()) - 1);
    // The size hint depends on the number of groups, so the layout has to ask for it again.
    updateGeometry();
    describe();
    update();
}

void BarChartView::choose(int index)
{
    if (groups_.isEmpty())
        return;
    // The key handler relies on this clamp: it passes indexes beyond either end, and the choice
    // stops at the first or last bar. A choice that does not move emits nothing.
    index = std::clamp(index, 0, int(groups_.size()) - 1);
    if (index == chosen_)
        return;
    chosen_ = index;
    describe();
    update();
    emit chosenChanged(chosen_);
}

QRectF BarChartView::chartArea() const
{
    // Half the margin above and half below add up to the one margin that sizeHint adds to the
    // chart's height.
    return QRectF(rect().adjusted(margin, margin / 2, -margin, -margin / 2));
}

QPoint BarChartView::bandCentre(int index) const
{
    return chartBand(chartArea(), font(), int(groups_.size()), index).center().toPoint();
}

QSize BarChartView::sizeHint() const
{
    return QSize(360, int(chartHeight(font(), int(groups_.size()))) + margin);
}

QSize BarChartView::minimumSizeHint() const
{
    // The minimum height equals the hinted one, so a layout that respects it leaves the bands at
    // full height; only the width may shrink.
    return QSize(200, sizeHint().height());
}

void BarChartView::describe()
{
    if (chosen_ < 0) {
        setAccessibleDescription(QStringLiteral("Ei elokuvia"));
        return;
    }
    const catalogue::StatisticGroup &group = groups_[chosen_];
    const QString films = group.films == 1 ? QStringLiteral("1 elokuva")
                                           : QStringLiteral("%1 elokuvaa").arg(numberText(group.films));
    // The position is counted from 1 for the listener, so index 2 of 9 groups reads "3 / 9". All
    // four texts go into one arg call, so a percent sign in a group's name is not taken for a
    // placeholder.
    setAccessibleDescription(QStringLiteral("%1: %2, %3 / %4")
                                 .arg(groupName(statistic_, group), films, QString::number(chosen_ + 1),
                                      QString::number(groups_.size())));
    setToolTip(accessibleDescription());
}

void BarChartView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    ChartColours colours;
    colours.text = palette().color(QPalette::Text);
    colours.background = palette().color(QPalette::Base);
    // The ordinary bars keep the default colour of ChartColours; the other colours follow the
    // palette.
    colours.chosenBar = palette().color(QPalette::Highlight);
    // The chosen bar stands out while the chart has the keyboard.
    drawBarChart(painter, chartArea(), font(), statistic_, groups_, hasFocus() ? chosen_ : -1, colours);
    if (hasFocus() && chosen_ >= 0) {
        QStyleOptionFocusRect option;
        option.initFrom(this);
        option.rect = chartBand(chartArea(), font(), int(groups_.size()), chosen_).toAlignedRect();
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, this);
    }
}

void BarChartView::mousePressEvent(QMouseEvent *event)
{
    const int index = chartBandAt(chartArea(), font(), int(groups_.size()), event->position());
    // Other buttons and clicks outside the bands go to the base class, which lets the parent have
    // them.
    if (event->button() != Qt::LeftButton || index < 0) {
        QWidget::mousePressEvent(event);
        return;
    }
    setFocus(Qt::MouseFocusReason);
    // The choice moves before groupActivated is emitted, so its receivers already see the new
    // chosen(). The signal also goes out when the bar was chosen before.
    choose(index);
    emit groupActivated(index);
}

void BarChartView::keyPressEvent(QKeyEvent *event)
{
    // Keys on the numeric pad carry KeypadModifier and count as plain ones; a key with Ctrl, Shift
    // or Alt is left to the base class.
    if (groups_.isEmpty() || event->modifiers() & ~Qt::KeypadModifier) {
        QWidget::keyPressEvent(event);
        return;
    }
    // A page is the number of full-height bands that fit in the widget: a height of 300 with a
    // font height of 20 gives 300 / 30 = 10. The two floors avoid a division by zero and a page of
    // no bars.
    const int page = std::max(1, height() / std::max(1, fontMetrics().height() * 3 / 2));
    switch (event->key()) {
    case Qt::Key_Up:
        choose(chosen_ - 1);
        break;
    case Qt::Key_Down:
        choose(chosen_ + 1);
        break;
    case Qt::Key_PageUp:
        choose(chosen_ - page);
        break;
    case Qt::Key_PageDown:
        choose(chosen_ + page);
        break;
    case Qt::Key_Home:
        choose(0);
        break;
    case Qt::Key_End:
        choose(int(groups_.size()) - 1);
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        if (chosen_ >= 0)
            emit groupActivated(chosen_);
        break;
    default:
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
}

void BarChartView::focusInEvent(QFocusEvent *event)
{
    if (chosen_ < 0 && !groups_.isEmpty())
        choose(0);
    QWidget::focusInEvent(event);
}

} // namespace statistics
