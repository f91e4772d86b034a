#include "kodi/kodilog.h"

#include "core/actioncontext.h"
#include "core/adbline.h"
#include "core/devices/devicehelpers.h"
#include "core/files/devicelisting.h"
#include "core/kodi/kodifolders.h"
#include "core/programlog.h"
#include "core/prompt.h"
#include "core/runners.h"
#include "core/targetdevice.h"
#include "kodi/klogdialog.h"

#include <QStringList>

#include <algorithm>

KodiLog::KodiLog(ActionContext& context)
    : m_context(context)
{
}

void KodiLog::show()
{
    TargetDevice device;
    if (!m_context.selectDevice(&device))
        return;
    // The viewer reads the log with busybox from the work folder; without
    // it the shell's "not found" would read as a log.
    if (!DeviceHelpers(m_context).is_busybox(device))
        return;
    DeviceCheck read;
    const QString logFolder = KodiFolders(m_context).kodiDataPath(device, &read) + QStringLiteral("/temp/");
    if (!read.answered()) {
        Prompt::critical(m_context.dialogParent(), QString(), unreachableText(read.reason));
        return;
    }
    const QString found = runAdbCommand(busyboxFind(device, logFolder).arg("-maxdepth 1 -name kodi.log"));
    // Only a line naming the log counts: an adb error is no find result.
    const QStringList lines = found.split(QLatin1Char('\n'));
    const bool listed = std::any_of(lines.begin(), lines.end(),
                                    [](const QString& line) { return line.trimmed().endsWith(QLatin1String("/kodi.log")); });
    if (!listed) {
        Prompt::critical(m_context.dialogParent(), QString(), QStringLiteral("Kodi log not found"));
        logfile(found);
        logfile(QStringLiteral("Kodi log not found!"));
        return;
    }
    logfile(QStringLiteral("opening kodi log"));
    klogDialog dialog;
    dialog.showLog(device.prefix, logFolder);
    dialog.setModal(true);
    Prompt::instance().execDialog(&dialog);
}
