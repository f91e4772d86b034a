#pragma once

#include <QPushButton>

// A button of the window body. Its size is fixed, so the layouts need no
// measure of its text: the size hint is that size, which spares shaping every
// label once more before the first paint. Without a meta object of its own it
// stays a QPushButton to style sheets and to findChild.
class BodyButton : public QPushButton
{
public:
    using QPushButton::QPushButton;

    QSize sizeHint() const override;
};
