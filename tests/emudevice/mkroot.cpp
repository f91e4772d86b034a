// Makes a device root for starting emudevice by hand:
//   emudevice_mkroot DIR && emudevice --root DIR
#include "emulateddevice.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: emudevice_mkroot DIR\n");
        return 2;
    }
    EmulatedDevice device;
    if (!device.buildRoot(QString::fromLocal8Bit(argv[1]))) {
        std::fprintf(stderr, "emudevice_mkroot: %s\n", qPrintable(device.errorString()));
        return 1;
    }
    return 0;
}
