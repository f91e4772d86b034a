/*
 * Runs one New or Edit of a device record. It reads adb's serial list for the editor's device
 * list, then fills the dialog with defaults or with the selected row's database record. After Save
 * it checks the description, address, port and description uniqueness before inserting or
 * updating. Each failed check ends with a box and no write, and a successful write reloads the
 * table. A failed write is logged with its statement and bound values, and a parameter-count
 * mismatch becomes ReinitializeAsked if the user agrees.
 */
#include "devices/recordeditor.h"

#include "core/actioncontext.h"
#include "core/appinfo.h"
#include "core/devices/devicelist.h"
#include "core/devices/deviceserials.h"
#include "core/devices/recordfields.h"
#include "core/programlog.h"
#include "core/prompt.h"
#include "devices/devicedatabase.h"
#include "devices/devicetablerows.h"
#include "devices/recordeditordialog.h"

#include <QDialog>
#include <QTableWidget>

namespace {

// Written only to the log after a failed write: isusb appears as true or false, and disableroot as
// 1 or 0.
QString boundValuesLine(const DeviceRecord& r)
{
    // Joined piece by piece: a value holding "%2" must not be substituted.
    return QStringLiteral("Bound values: description=") + r.description + QStringLiteral(", daddr=") + r.daddr
        + QStringLiteral(", port=") + r.port + QStringLiteral(", isusb=")
        + (r.isusb ? QStringLiteral("true") : QStringLiteral("false")) + QStringLiteral(", ostype=") + r.ostype
        + QStringLiteral(", data_root=") + r.data_root + QStringLiteral(", xbmcpackage=") + r.xbmcpackage
        + QStringLiteral(", pulldir=") + r.pulldir + QStringLiteral(", disableroot=")
        + QString::number(r.disableroot ? 1 : 0) + QStringLiteral(", filepath=") + r.filepath
        + QStringLiteral(", scrcpy=") + r.flag5;
}

} // namespace

RecordEditor::RecordEditor(ActionContext& context, QTableWidget* table)
    : m_context(context)
    , m_table(table)
{
}

RecordEditor::Outcome RecordEditor::edit(bool isNewRecord, bool kodiView)
{
    QWidget* parent = m_context.dialogParent();
    DeviceRecord record;
    // Bounded: a silent adb server must not keep the editor from opening.
    const QStringList serials = serialsFromDevicesOutput(readDeviceList().run.output);

    QString oldDescription;
    // A new record starts with only the media-center file path and port 5555 set, and no row needs
    // to be selected.
    if (isNewRecord) {
        record.filepath = QStringLiteral("/files/.kodi");
        record.port = QStringLiteral("5555");
    } else {
        QTableWidgetItem* item = DeviceTableRows::selectedNameItem(m_table, parent);
        if (!item)
            return Outcome::Done;
        // The description as the table shows it is the key for the lookup, for the update below
        // and for the rename check.
        oldDescription = item->text();
        record = DeviceDatabase::queryDeviceRecord(oldDescription);
    }
    record.ostype = QStringLiteral("0"); // the editor always opens on Android

    preferencesDialog dialog(parent, kodiView);
    dialog.setWindowModality(Qt::WindowModal);
    dialog.setVersion(programVersion);
    dialog.setDeviceList(serials);
    dialog.setRecord(record);
    // Cancel writes nothing but still lists the table afresh before ending with Done.
    if (Prompt::instance().execDialog(&dialog) != QDialog::Accepted) {
        m_context.reloadDeviceTable();
        return Outcome::Done;
    }

    const DeviceRecord edited = dialog.editedRecord();
    if (edited.description.isEmpty()) {
        Prompt::critical(parent, QString(), QStringLiteral("Description cannot be empty."));
        return Outcome::Done;
    }
    // The address and the port become adb arguments: each must stay one plain value.
    if (!isPlainAddress(edited.daddr)) {
        Prompt::critical(parent, QString(),
                         QStringLiteral("The address must be one word, without blanks or quotes, "
                                        "and must not start with \"-\"."));
        return Outcome::Done;
    }
    if (!isValidPort(edited.port)) {
        Prompt::critical(parent, QString(), QStringLiteral("The port must be a number from 1 to 65535, or empty."));
        return Outcome::Done;
    }
    // A rename onto another record's description is refused the same way.
    const bool takesADescription = isNewRecord || edited.description != oldDescription;
    // Editing "Box" and saving it still as "Box" skips the lookup, so a record never collides with
    // itself; saving it as "TV" while "TV" exists is refused.
    if (takesADescription && DeviceDatabase::descriptionExists(edited.description)) {
        Prompt::critical(parent, QString(), QStringLiteral("A device with this description already exists."));
        return Outcome::Done;
    }

    const DeviceDatabase::WriteResult written = isNewRecord ? DeviceDatabase::insertRecord(edited)
                                                            : DeviceDatabase::updateRecord(oldDescription, edited);
    // Only a successful write reloads the table; a failed one leaves the rows as they were.
    if (written.ok) {
        logfile(QStringLiteral("Query executed successfully for ")
                + (isNewRecord ? QStringLiteral("INSERT") : QStringLiteral("UPDATE")));
        m_context.reloadDeviceTable();
        return Outcome::Done;
    }

    logfile(QStringLiteral("Query error: ") + written.error);
    logfile(QStringLiteral("SQL statement: ") + written.statement);
    logfile(boundValuesLine(edited));
    if (written.error.contains(QLatin1String("Parameter count mismatch"))) {
        int answer = Prompt::NoButton;
        // The question repeats until the answer is Yes or No, so closing the box some other way
        // asks again.
        do {
            answer = Prompt::destructiveQuestion(
                parent, QStringLiteral("Parameter Mismatch Error"),
                QStringLiteral("Parameter count mismatch detected. Would you like to re-initialize morvane?"));
        } while (answer != Prompt::Yes && answer != Prompt::No);
        return answer == Prompt::Yes ? Outcome::ReinitializeAsked : Outcome::Done;
    }
    // Any other failure shows the database's error text, prefixed by whether an insert or an
    // update failed.
    Prompt::critical(parent, QString(),
                     (isNewRecord ? QStringLiteral("Failed to insert into database: ")
                                  : QStringLiteral("Failed to update database: "))
                         + written.error);
    return Outcome::Done;
}
