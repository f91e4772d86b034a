#include "kodi/kodicachesettings.h"

#include "core/actioncontext.h"
#include "core/adbline.h"
#include "core/files/devicefilepush.h"
#include "core/files/devicepathcheck.h"
#include "core/kodi/kodicache.h"
#include "core/kodi/kodifolders.h"
#include "core/programlog.h"
#include "core/prompt.h"
#include "core/runners.h"
#include "core/targetdevice.h"
#include "core/wholefile.h"
#include "kodi/cachedialog.h"


KodiCacheSettings::KodiCacheSettings(ActionContext& context)
    : m_context(context)
{
}

void KodiCacheSettings::edit()
{
    TargetDevice device;
    if (!m_context.selectDevice(&device))
        return;
    QWidget* parent = m_context.dialogParent();
    const QString dataFolder = KodiFolders(m_context).kodiDataPath(device);
    const QString userdata = dataFolder + QStringLiteral("/userdata/");
    if (!devicePathExists(device.line(), dataFolder)) {
        Prompt::critical(parent, QString(), QStringLiteral("Cache folder missing. Run Kodi to create it."));
        return;
    }

    cacheDialog dialog(parent);
    dialog.setWindowModality(Qt::WindowModal);
    dialog.setLegacyFormat(false);
    dialog.setBufferMode(1);
    dialog.setMemorySize(QString());
    dialog.setReadFactor(QString());
    if (Prompt::instance().execDialog(&dialog) != QDialog::Accepted || cacheDialog::resultCode() != 2)
        return;
    const QString xml = cacheSettingsText(dialog.settings());

    logfile(QStringLiteral("write advancedsettings.xml"));
    if (!devicePathExists(device.line(), dataFolder)) {
        Prompt::critical(parent, QString(), QStringLiteral("Destination path missing"));
        return;
    }
    const QString deviceFile = userdata + QStringLiteral("advancedsettings.xml");
    if (devicePathExists(device.line(), deviceFile)) {
        logfile(QStringLiteral("advancedsettings.xml exists"));
        if (Prompt::destructiveQuestion(parent, QStringLiteral("XML"),
                                        QStringLiteral("advancedsettings.xml exists. Overwrite?\n(will backup original)"))
            != Prompt::Yes) {
            logfile(QStringLiteral("abort xml write"));
            return;
        }
        logfile(QStringLiteral("continue xml write"));
        logfile(QStringLiteral("backup advancedsettings.xml"));
        // cp prints nothing when it worked; without the copy the user's own
        // file would be lost by the push.
        const QString backup = runAdbCommand(
            device.line().shell("cp").word(deviceFile).word(deviceFile + QStringLiteral(".old")));
        if (!backup.trimmed().isEmpty()) {
            logfile(backup);
            Prompt::critical(parent, QString(),
                             QStringLiteral("advancedsettings.xml could not be backed up, so it was not replaced. See log."));
            return;
        }
    }

    const QString localFile = m_context.scriptsFolder() + QStringLiteral("advancedsettings.xml");
    QString reason;
    if (!writeWholeFile(localFile, xml.toUtf8(), &reason)) {
        logfile(QStringLiteral("error creating advancedsettings.xml. ") + reason);
        Prompt::critical(parent, QString(), QStringLiteral("Unknown error creating xml file!\n") + reason);
        return;
    }

    QString pushLine;
    const DeviceFilePush push =
        pushDeviceFile(device.line(), localFile, deviceFile, [&pushLine](const AdbLine& line, int* exitCode) {
            pushLine = line.text();
            return runAdbCommand(line, exitCode);
        });
    logfile(QStringLiteral("PUSH ") + push.output);
    if (push.done) {
        Prompt::information(parent, QString(), QStringLiteral("advancedsettings.xml written"));
        return;
    }
    logfile(QStringLiteral("error pushing xml script to device!"));
    logfile(pushLine);
    logfile(push.output);
    logfile(QStringLiteral("============="));
    Prompt::critical(parent, QString(),
                     notPushedText(QStringLiteral("See log: error pushing xml from PC to device"), {deviceFile}));
}
