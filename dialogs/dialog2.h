#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

// The About dialog: name and version, the maker's web site and a donate button.
class Dialog2 : public QDialog {
    Q_OBJECT

public:
    explicit Dialog2(QWidget* parent = nullptr);

    void setVersionText(const QString& text);

private slots:
    void on_donate_clicked();

private:
    QLabel* versionLabel = nullptr;
    QLabel* linkLabel = nullptr;
    QLabel* fundLabel = nullptr;
    QPushButton* donateButton = nullptr;
    QPushButton* closeButton = nullptr;
};
