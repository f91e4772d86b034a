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

    // The smallest size at which the style's room holds each of the texts
    // whole in a button like this one (its font and style): its advance, and
    // its ink centred as the style centres the line. The room that the line
    // keeps above the letters for accents may be clipped unseen, as it is at
    // the modes' own sizes.
    QSize sizeForTexts(const QStringList& texts) const;
};
