/*
 * Restores the horizontal scroll value after scrollTo, so only vertical scrolling follows the
 * current cell.
 */
#include "devices/nohscrolltablewidget.h"

#include <QScrollBar>

NoHScrollTableWidget::NoHScrollTableWidget(QWidget* parent)
    : QTableWidget(parent)
{
    setTabKeyNavigation(false);
}

void NoHScrollTableWidget::scrollTo(const QModelIndex& index, ScrollHint hint)
{
    const int horizontal = horizontalScrollBar()->value();
    QTableWidget::scrollTo(index, hint);
    horizontalScrollBar()->setValue(horizontal);
}
