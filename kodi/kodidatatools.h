#pragma once

#include <QString>

class ActionContext;
struct TargetDevice;

// The small actions of the Kodi menu on Kodi's data folder (thumbnails,
// keymap, splash screen, data size), and a package's all-files storage
// permission.
class KodiDataTools
{
public:
    explicit KodiDataTools(ActionContext& context);

    void deleteThumbnails();
    void pushRemote();
    void splashScreen();
    void dataSize();
    // The package field starts with the record's package when the Kodi page
    // is on view, empty otherwise.
    void setStoragePermission(bool kodiPageShown);

private:
    bool kodiInstalled(const TargetDevice& device);
    // folder, created when missing; false (and said) when the device did
    // not answer.
    bool makeFolder(const TargetDevice& device, const QString& folder);
    // The file chosen and confirmed, or an empty text.
    QString chooseFile(const QString& caption, const QString& filter);

    ActionContext& m_context;
};
