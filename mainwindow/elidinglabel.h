#pragma once

#include <QLabel>

// A one-line plain-text label that never asks for more width than it is
// given: a text too long for its room is drawn elided in the middle, and
// its tooltip shows the whole text. text() stays the whole text.
//
// The status bar's label names jobs and how they ended, often with a
// folder; a QLabel would make the window as wide as the longest of them.
class ElidingLabel : public QLabel {
    Q_OBJECT

public:
    explicit ElidingLabel(QWidget* parent = nullptr);

    QSize minimumSizeHint() const override;
    // Whether the text is drawn elided at the label's present width.
    bool isElided() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;

private:
    QRect textRoom() const;
};
