#pragma once

#include <QTableWidget>

// The device table: selecting or focusing a cell scrolls it only vertically,
// and Tab leaves it as it leaves any other widget: the keys that move the
// selection are the arrows, so Tab never changes which device an action
// then works on.
class NoHScrollTableWidget : public QTableWidget {
    Q_OBJECT

public:
    explicit NoHScrollTableWidget(QWidget* parent = nullptr);

    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;
};
