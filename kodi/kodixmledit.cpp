/*
 * Lets the user pick one XML file directly inside Kodi's userdata folder on the selected device
 * and opens it in DeviceFileEdit. The userdata path comes from KodiFolders, which also reports
 * whether the device answered. The files are listed with busybox find, one level deep. Only paths
 * under userdata are offered in a list dialog.
 */
#include "kodi/kodixmledit.h"

#include "core/actioncontext.h"
#include "core/adbline.h"
#include "core/devices/devicehelpers.h"
#include "core/files/devicelisting.h"
#include "core/kodi/kodifolders.h"
#include "core/programlog.h"
#include "core/prompt.h"
#include "core/runners.h"
#include "core/targetdevice.h"
#include "editor/devicefileedit.h"
#include "editor/listfiledialog.h"

KodiXmlEdit::KodiXmlEdit(ActionContext& context)
    : m_context(context)
{
}

void KodiXmlEdit::edit()
{
    TargetDevice device;
    if (!m_context.selectDevice(&device))
        return;
    QWidget* parent = m_context.dialogParent();
    DeviceCheck read;
    // read says whether the device answered the path query; the path is only used after that
    // check.
    const QString userdata = KodiFolders(m_context).kodiDataPath(device, &read) + QStringLiteral("/userdata/");
    if (!read.answered()) {
        Prompt::critical(parent, QString(), unreachableText(read.reason));
        return;
    }
    // Without busybox the shell's "not found" line would pass for a file.
    if (!DeviceHelpers(m_context).is_busybox(device))
        return;
    // The pattern is find's, so it reaches find as one word instead of the
    // device shell, which would expand it in its own working folder.
    const QByteArray output = runAdbCommandBytes(busyboxFind(device, userdata)
                                                     .arg("-maxdepth 1 -name")
                                                     .word(QStringLiteral("*.xml"))
                                                     .arg(printedPathsEnd()));
    QStringList files;
    // Keeps only the listed paths under userdata, so any other line in the output is dropped.
    for (const QString& path : printedPaths(output)) {
        if (path.startsWith(userdata))
            files.append(path);
    }
    if (files.isEmpty()) {
        Prompt::critical(parent, QString(), QStringLiteral("No files found"));
        // The raw find output goes to the log to show why nothing matched.
        logfile(QString::fromUtf8(output));
        logfile(QStringLiteral("no files found!"));
        return;
    }

    listfileDialog chooser(parent);
    chooser.setList(files);
    chooser.setTitle(QStringLiteral("XML Files"));
    chooser.setWindowModality(Qt::WindowModal);
    if (Prompt::instance().execDialog(&chooser) != QDialog::Accepted)
        return;
    // The list can be accepted with no entry selected.
    if (chooser.selectedText().isEmpty()) {
        Prompt::critical(parent, QString(), QStringLiteral("No file selected"));
        logfile(QStringLiteral("no file selected"));
        return;
    }
    // Edits the chosen path on the same device whose folder was listed.
    DeviceFileEdit(device, parent, m_context.scriptsFolder()).edit(chooser.selectedText());
}
