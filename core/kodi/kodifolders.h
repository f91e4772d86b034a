#pragma once

#include "core/deviceproof.h"

#include <QString>
#include <QStringList>

class ActionContext;
struct TargetDevice;

// Where Kodi keeps its data on a device, found anew for every action (a
// relocation file written by one action counts for the next). The pure rules
// behind these lookups are in core/kodi/kodipaths.h.
//
// Which action takes which lookup:
//   kodiDataPath          cache settings, XML editing, log viewer, file manager
//   kodiDataPathInternal  thumbnails, keymap, splash screen
//   relocatedPackageFolder, else a fixed package folder:  data usage
//   relocatedPackageFolder, else a chosen volume:         restore
//   a chosen volume only (listStorageVolumes):            backup, move
//   kodiDataPathInternal (the data Kodi uses):             move
//
// Each lookup reads the relocation file so that the device answers either
// way. A device that did not answer is no "not relocated": the lookup then
// gives an empty path, logs why, and answer (when given) is Unreachable, so
// that the caller stops.
class KodiFolders
{
public:
    explicit KodiFolders(ActionContext& context);

    // Kodi's data folder: where the relocation file points when the device
    // has one, else on the record's data_root, in "kodi_data/" when the
    // device uses scoped storage and in "Android/data/" otherwise, followed
    // by the package and "/files/.kodi".
    QString kodiDataPath(const TargetDevice& device, DeviceCheck* answer = nullptr);
    // The same, but without a relocation file the fixed internal place
    // "/sdcard/Android/data/" + package + "/files/.kodi": the data Kodi
    // itself uses.
    QString kodiDataPathInternal(const TargetDevice& device, DeviceCheck* answer = nullptr);

    // The package folder that the relocation file names. *found tells whether the file exists; the result
    // is empty when it does not. fileValue, when given, receives the file's
    // value (its text after the first "=") for the caller's messages. The
    // result may name any folder: a caller that deletes it checks it with
    // isKodiPackageFolder first.
    QString relocatedPackageFolder(const TargetDevice& device, bool* found, QString* fileValue = nullptr,
                                   DeviceCheck* answer = nullptr);

    // The relocation file: Yes with its text in output when it points Kodi
    // somewhere, No when there is none. An empty or malformed file (no
    // absolute "xbmc.data=" value) counts as none, with a log line, since
    // Kodi then uses its default place. Unreachable when the device did not
    // answer (logged).
    DeviceCheck readRelocation(const TargetDevice& device);

    // The one writer of the relocation file, proven by the device's marker
    // (core/kodi/kodipaths.h: relocationWriteLine, relocationRemoveLine):
    // points Kodi at packageFolder + "/files/.kodi", or, with the file
    // removed, at its default place. A write that fails leaves the file as
    // it was.
    DeviceProof writeRelocation(const TargetDevice& device, const QString& packageFolder);
    DeviceProof removeRelocation(const TargetDevice& device);

    // The device's storage volumes, listed by busybox in the device work
    // folder and cleaned by storageVolumesFromFind. Busybox is installed
    // first when the device lacks it; when that fails (the user was told),
    // the list is empty.
    QStringList listStorageVolumes(const TargetDevice& device);

    // The package folder on a storage root: root + "kodi_data/" when the
    // device uses scoped storage, else root + "Android/data/", then the
    // record's package.
    QString packageFolderOnRoot(const TargetDevice& device, const QString& root);

private:
    // The relocation file's text; false when the device has no such file
    // (or did not answer: *answer tells).
    bool readRelocationFile(const TargetDevice& device, QString* text, DeviceCheck* answer);
    // The data folder the relocation file names; empty when there is none.
    QString relocatedDataFolder(const TargetDevice& device, DeviceCheck* answer);
    bool isScoped(const TargetDevice& device);

    ActionContext& m_context;
};
