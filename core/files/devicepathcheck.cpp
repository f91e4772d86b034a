/*
 * Asks the device yes/no path questions and resolves links through shell lines that end in a
 * marker. An answer counts only when that marker comes back. The two existence checks share one
 * helper and differ only in the test operator.
 */
#include "core/files/devicepathcheck.h"

#include "core/adbline.h"

namespace {

DeviceCheck check(const AdbLine& head, FixedText test, const QString& path)
{
    AdbLine line = head;
    line.shell(test).word(path).answerYesNo();
    return runCheck(line);
}

} // namespace

DeviceCheck checkPathExists(const AdbLine& head, const QString& path)
{
    return check(head, "test -e", path);
}

DeviceCheck checkFolderExists(const AdbLine& head, const QString& path)
{
    return check(head, "test -d", path);
}

DeviceProof resolveLinkedFile(const AdbLine& head, const QString& path, QString* file)
{
    AdbLine line = head;
    line.shell("if [ -L")
        .word(path)
        .arg("]; then readlink -f")
        .word(path)
        .thenDone()
        .arg("; else")
        .echoDone()
        .arg("; fi");
    const DeviceProof proof = runProven(line);
    if (!proof.done())
        return proof;
    *file = proof.output.isEmpty() ? path : proof.output;
    return proof;
}
