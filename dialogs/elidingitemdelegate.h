#pragma once

#include <QStyledItemDelegate>

class QListView;

// Draws each item of a list on one line as wide as the list, its text
// elided where it does not fit, and shows the whole text as the item's
// tooltip when it is elided. The items keep their texts: drags and the
// operations read them.
//
// Device paths are elided at the left (Qt::ElideLeft), so that the end, the
// name that tells the entries of a folder apart, stays in view.
class ElidingItemDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    // Gives the list this delegate and the elide mode.
    static void install(QListView* list, Qt::TextElideMode mode);

    explicit ElidingItemDelegate(QObject* parent = nullptr);

    // An item asks for no width of its own: a list lays its items out as
    // wide as its viewport, so no horizontal scroll bar hides their ends.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;
};
