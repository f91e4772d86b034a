#pragma once

#include <QProxyStyle>

// The application's widget style: the given base style (Fusion), with one
// icon made only when it is first drawn.
//
// A menu bar takes the icon of its extension button when it is made, and
// the common style reads that icon from a PNG without naming the format,
// which loads every image plugin, about a millisecond before the first
// frame. The button only shows when the menus do not fit the bar.
class ApplicationStyle : public QProxyStyle {
    Q_OBJECT

public:
    explicit ApplicationStyle(QStyle* base);

    QIcon standardIcon(StandardPixmap which, const QStyleOption* option = nullptr,
                       const QWidget* widget = nullptr) const override;
};
