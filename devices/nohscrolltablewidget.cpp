#include "devices/nohscrolltablewidget.h"

#include <QScrollBar>

void NoHScrollTableWidget::scrollTo(const QModelIndex& index, ScrollHint hint)
{
    const int horizontal = horizontalScrollBar()->value();
    QTableWidget::scrollTo(index, hint);
    horizontalScrollBar()->setValue(horizontal);
}
