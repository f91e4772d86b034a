/*
 * Keyboard helpers for a finished dialog. Both walk the window's current child widgets, so they
 * act only on widgets created before the call.
 */
#include "dialogs/dialogkeys.h"

#include <QPushButton>
#include <QRect>

void makeEnterButton(QPushButton* button)
{
    for (QPushButton* other : button->window()->findChildren<QPushButton*>())
        other->setAutoDefault(false);
    button->setAutoDefault(true);
    button->setDefault(true);
}

void keepTabInside(QWidget* window)
{
    const QRect inside(QPoint(0, 0), window->size());
    for (QWidget* widget : window->findChildren<QWidget*>()) {
        if (widget->isWindow() || !(widget->focusPolicy() & Qt::TabFocus))
            continue;
        // Compared in window coordinates: a widget that touches the visible area at all keeps its
        // focus.
        if (!QRect(widget->mapTo(window, QPoint(0, 0)), widget->size()).intersects(inside))
            widget->setFocusPolicy(Qt::NoFocus);
    }
}
