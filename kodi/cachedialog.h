#pragma once

#include "core/kodi/kodicache.h"

#include <QDialog>
#include <QString>

namespace Ui {
class cacheDialog;
}

// "Cache settings": Kodi's cache mode, memory size and read factor, with
// three presets and a reset. Write XML accepts; the caller writes the file.
class cacheDialog : public QDialog {
    Q_OBJECT

public:
    explicit cacheDialog(QWidget* parent = nullptr);
    ~cacheDialog() override;

    int bufferMode() const;
    QString memorySize() const;
    QString readFactor() const;
    bool legacyFormat() const;
    void setBufferMode(const int& index);
    void setMemorySize(const QString& size);
    void setReadFactor(const QString& factor);
    void setLegacyFormat(const bool& legacy);

    // 2 once Write XML was clicked (it stays 2).
    static int resultCode();

    // The dialog's values as the file takes them.
    CacheSettings settings() const;

private slots:
    void on_cpreset1_clicked();
    void on_cpreset2_clicked();
    void on_cpreset3_clicked();
    void on_writecxml_clicked();
    void on_resetcxml_clicked();
    void on_copyxml_clicked();

private:
    void apply(CachePreset preset);

    Ui::cacheDialog* ui;
};
