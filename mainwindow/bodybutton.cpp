#include "mainwindow/bodybutton.h"

#include <QFontMetricsF>
#include <QStringList>
#include <QStyle>
#include <QStyleOptionButton>
#include <QtMath>

QSize BodyButton::sizeHint() const
{
    if (minimumSize() == maximumSize())
        return minimumSize();
    return QPushButton::sizeHint();
}

QSize BodyButton::sizeForTexts(const QStringList& texts) const
{
    ensurePolished();
    QStyleOptionButton option;
    initStyleOption(&option);
    const QRect room = style()->subElementRect(QStyle::SE_PushButtonContents, &option, this);
    const QSize frame = size() - room.size();

    const QFontMetricsF advances(font());
    qreal width = 0;
    for (const QString& text : texts)
        width = qMax(width, advances.horizontalAdvance(text));
    // The ink of all the texts at once, from the top of the line box, which
    // the style centres in the room.
    const QFontMetrics metrics(font());
    const QRect ink = metrics.tightBoundingRect(texts.join(QLatin1Char(' ')));
    const int inkTop = metrics.ascent() + ink.top();
    const int inkBottom = metrics.ascent() + ink.bottom() + 1;
    const int height = qMax(metrics.height() - 2 * inkTop, 2 * inkBottom - metrics.height());
    return QSize(qCeil(width), height) + frame;
}
