#pragma once

#include <QString>

class ActionContext;
class QWidget;
class usbfileDialog;

// Opens file-manager windows for the device selected in the main window.
class FileManager
{
public:
    explicit FileManager(ActionContext& context);

    // A new window for the selected device, listed and shown beside the main
    // window; null when there is no device, or busybox is missing on it and
    // the user did not get it installed.
    usbfileDialog* open(bool kodiView, int fontSize);

    // Remembers the geometry of a file-manager window for the next one.
    static void saveGeometry(const QWidget* window);

    // The PC folder that receives pulls: the record's pull folder when it
    // is set, else the "download" setting when that is set, else home. A
    // folder that is set but missing falls back to home, with a log line.
    static QString pullFolder(const QString& pulldir, const QString& download);

private:
    ActionContext& m_context;
};
