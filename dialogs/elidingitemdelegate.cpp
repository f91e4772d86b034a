/*
 * A list delegate that gives items no width of their own. It shows a tooltip with the full text
 * only when the style has actually elided that text.
 */
#include "dialogs/elidingitemdelegate.h"

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QListView>
#include <QStyle>
#include <QToolTip>

void ElidingItemDelegate::install(QListView* list, Qt::TextElideMode mode)
{
    list->setItemDelegate(new ElidingItemDelegate(list));
    list->setTextElideMode(mode);
    list->setWordWrap(false);
}

ElidingItemDelegate::ElidingItemDelegate(QObject* parent)
    : QStyledItemDelegate(parent)
{
}

QSize ElidingItemDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    size.setWidth(0);
    return size;
}

bool ElidingItemDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                                    const QModelIndex& index)
{
    // Other help events, and items that carry a tooltip of their own, keep the base behaviour.
    if (!event || event->type() != QEvent::ToolTip || !index.isValid() || !view
        || index.data(Qt::ToolTipRole).isValid())
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    QStyleOptionViewItem item = option;
    initStyleOption(&item, index);
    // The style draws the text this far inside the item's text rectangle.
    const int margin = view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1;
    const QRect textRect = view->style()->subElementRect(QStyle::SE_ItemViewItemText, &item, view);
    // Room is the text rectangle less the margin on both sides: a 200 px rectangle with a 3 px
    // margin leaves 194 px.
    const int room = textRect.width() - 2 * margin;
    if (item.fontMetrics.elidedText(item.text, item.textElideMode, room) == item.text)
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    // Passing the item's rectangle hides the tooltip once the mouse leaves that item.
    QToolTip::showText(event->globalPos(), item.text, view->viewport(), option.rect);
    return true;
}
