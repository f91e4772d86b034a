#include "mainwindow/bodybutton.h"

QSize BodyButton::sizeHint() const
{
    if (minimumSize() == maximumSize())
        return minimumSize();
    return QPushButton::sizeHint();
}
