#pragma once

#include <QTableWidgetItem>

// A cell of the "IP" column. Addresses sort by their dotted numbers, "N/A"
// after everything else.
class IpTableWidgetItem : public QTableWidgetItem {
public:
    explicit IpTableWidgetItem(const QString& text);

    bool operator<(const QTableWidgetItem& other) const override;
};
