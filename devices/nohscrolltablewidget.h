#pragma once

#include <QTableWidget>

// The device table: selecting or focusing a cell scrolls it only vertically.
class NoHScrollTableWidget : public QTableWidget {
    Q_OBJECT

public:
    using QTableWidget::QTableWidget;

    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;
};
