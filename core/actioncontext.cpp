/*
 * Builds the status-bar texts that report a job's end and judges a proven long job through
 * judgeDone; everything else of ActionContext is left to its subclasses.
 */
#include "core/actioncontext.h"

#include "core/targetdevice.h"

ActionContext::~ActionContext() = default;

void ActionContext::showJobDone(const QString& job, const TargetDevice& device, const QString& detail)
{
    // For example job "Backup" with detail "3 files" gives "Backup of DESCRIPTION done: 3 files".
    QString text = job + QStringLiteral(" of ") + device.record.description + QStringLiteral(" done");
    if (!detail.isEmpty())
        text += QStringLiteral(": ") + detail;
    showJobEnding(text);
}

void ActionContext::showJobFailed(const QString& job, const TargetDevice& device)
{
    showJobEnding(job + QStringLiteral(" of ") + device.record.description + QStringLiteral(" failed. See log."));
}

DeviceProof ActionContext::runProvenLongJob(const AdbLine& line, const QString& jobName)
{
    // Stays -1 when runLongJob does not set it, which judgeDone then receives.
    int exitCode = -1;
    const QString output = runLongJob(line, jobName, &exitCode);
    return judgeDone(exitCode, output);
}
