#pragma once

#include <QString>

// One row of the table "device" in memory.
struct DeviceRecord {
    int Id = 0;
    QString daddr;
    QString pulldir;
    QString xbmcpackage = QStringLiteral("org.xbmc.kodi");
    QString data_root = QStringLiteral("/sdcard/");
    int buffermode = 1;
    QString buffersize;
    QString bufferfactor;
    QString description;
    QString filepath = QStringLiteral("files/.kodi");
    QString port;
    bool isusb = false;
    bool disableroot = false;
    bool flag1 = false;
    bool flag2 = false;
    QString ostype = QStringLiteral("0");
    QString flag5;
};

// The value of adb's -s option: the address of a USB device, address:port of
// a network device ("5555" when the port is empty).
QString deviceSerial(const DeviceRecord& record);

// The address:port that "adb connect" and "adb disconnect" name: the serial
// of the record as a network device, also when it is marked USB. Empty when
// the record has no address.
QString connectTarget(const DeviceRecord& record);
