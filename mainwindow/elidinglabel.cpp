/*
 * Draws a one-line label elided in the middle when its text is wider than textRoom, the contents
 * rect less the label's margin on each side. isElided compares the text's advance with that room's
 * width. paintEvent and the tooltip handler both call it, so both follow the label's present
 * width.
 */
#include "mainwindow/elidinglabel.h"

#include <QHelpEvent>
#include <QPainter>
#include <QStyle>
#include <QToolTip>

ElidingLabel::ElidingLabel(QWidget* parent)
    : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
}

QSize ElidingLabel::minimumSizeHint() const
{
    QSize size = QLabel::minimumSizeHint();
    const QMargins margins = contentsMargins();
    // The minimum width is capped at the advance of "W…W" plus margins, so the label can shrink to
    // one wide letter on each side of the ellipsis. It never asks for more than QLabel's own
    // minimum.
    const int least = fontMetrics().horizontalAdvance(QStringLiteral("W\u2026W")) + margins.left() + margins.right()
        + 2 * margin();
    size.setWidth(qMin(size.width(), least));
    return size;
}

QRect ElidingLabel::textRoom() const
{
    return contentsRect().adjusted(margin(), margin(), -margin(), -margin());
}

bool ElidingLabel::isElided() const
{
    return fontMetrics().horizontalAdvance(text()) > textRoom().width();
}

void ElidingLabel::paintEvent(QPaintEvent* event)
{
    if (!isElided()) {
        QLabel::paintEvent(event);
        return;
    }
    QPainter painter(this);
    drawFrame(&painter);
    const QRect room = textRoom();
    const QString shown = fontMetrics().elidedText(text(), Qt::ElideMiddle, room.width());
    style()->drawItemText(&painter, room, int(alignment()), palette(), isEnabled(), shown, foregroundRole());
}

bool ElidingLabel::event(QEvent* event)
{
    // This applies only while no tooltip has been set by hand. When the text fits, any shown
    // tooltip is hidden, and the event counts as handled either way.
    if (event->type() == QEvent::ToolTip && toolTip().isEmpty()) {
        if (isElided())
            QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), text(), this);
        else
            QToolTip::hideText();
        return true;
    }
    return QLabel::event(event);
}
