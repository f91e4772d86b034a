/*
 * Feeds fixed adb answers and typed address text into the helpers that read them, and compares
 * each result with an expected value. Each pair follows the QtTest data pattern: a `_data` slot
 * declares columns and adds named rows, then the slot of the same name runs once per row, reading
 * values with `QFETCH` or comparing them with `QTEST`. No state passes between slots.
 * `connectVerdicts` fills an `AdbRun` and a `DeviceList` by hand, and `scopedProbes` stands in for
 * adb with a lambda that answers from a table and records every command asked, so that the order
 * and count of probes can be checked too.
 */
#include "core/adbanswers.h"
#include "core/adbhostproblem.h"
#include "core/devices/connectverdict.h"
#include "core/devices/devicelist.h"
#include "core/devices/batterystatus.h"
#include "core/devices/deviceaddress.h"
#include "core/devices/deviceinfo.h"
#include "core/devices/devicereach.h"
#include "core/devices/scopedstorage.h"
#include "devices/iptablewidgetitem.h"

#include <QHash>
#include <QRegularExpression>
#include <QtTest>

// Registers `DeviceInfo` as a metatype so that `addColumn<DeviceInfo>` and `QFETCH(DeviceInfo,
// ...)` in `deviceInfoBlock` can store and read it in the test table; those templates need the
// registration to compile.
Q_DECLARE_METATYPE(DeviceInfo)

// The small readers of adb's answers and of the user's address text.
class DeviceAnswersTest : public QObject {
    Q_OBJECT

private slots:
    // adb's refusals to reach a device, as adb 29 prints them, and the
    // device that a line names: the row that then shows "Unauthorized".
    void adbRefusalNamesTheState_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("output");
        QTest::addColumn<QString>("serial");
        QTest::addColumn<bool>("unauthorized");
        const QString line = QStringLiteral("\"/opt/my adb/adb\" -s \"192.168.1.50:5555\" shell getprop ro.product.cpu.abi");
        QTest::newRow("unauthorized")
            << line
            << "error: device unauthorized.\nThis adb server's $ADB_VENDOR_KEYS is not set\nTry 'adb kill-server' if "
               "that seems wrong.\nOtherwise check for a confirmation dialog on your device.\n"
            << "192.168.1.50:5555" << true;
        // The refusal need not open the output: the daemon's "* " start lines may come first. With
        // an unquoted serial, the word after -s still yields 10.0.0.7.
        QTest::newRow("unauthorized, after the server started")
            << "null -s 10.0.0.7 shell ls"
            << "* daemon not running; starting now at tcp:27001\n* daemon started successfully\nerror: device "
               "unauthorized.\n"
            << "10.0.0.7" << true;
        // Offline and not-found are refusals too, but only the unauthorized wording makes the
        // second check true.
        QTest::newRow("offline") << line << "error: device offline\n" << "192.168.1.50:5555" << false;
        QTest::newRow("not found") << line << "error: device '192.168.1.50:5555' not found\n" << "192.168.1.50:5555"
                                   << false;
        // The same refusal text, preceded by a line from the device rather than by daemon lines,
        // is expected to count as false.
        QTest::newRow("the device's own words") << line << "cat: x: No such file\nerror: device unauthorized.\n"
                                                << "192.168.1.50:5555" << false;
        // Here -s appears only after "shell", as a word of the device command, so no serial is
        // expected. The output alone still counts as an unauthorized refusal.
        QTest::newRow("a word of the command") << "null shell echo -s x" << "error: device unauthorized.\n" << ""
                                               << true;
    }
    void adbRefusalNamesTheState()
    {
        QFETCH(QString, line);
        QFETCH(QString, output);
        // `QTEST` looks up the expected value by column name, so the serial and the refusal
        // verdict are checked independently within one row.
        QTEST(serialOfCommandLine(line), "serial");
        QTEST(isUnauthorizedRefusal(output), "unauthorized");
    }

    // Maps each text that `adb connect` may print to the status word a device row shows.
    void connectOutcomes_data()
    {
        QTest::addColumn<QString>("output");
        QTest::addColumn<QString>("status");
        QTest::newRow("connected") << "connected to 192.168.1.5:5555\n" << "Connected";
        QTest::newRow("already connected") << "already connected to 192.168.1.5:5555\n" << "Connected";
        // "connected to" is still found when other lines, such as the daemon's start message, come
        // before it.
        QTest::newRow("connected after other words") << "* daemon started successfully\nconnected to 1.2.3.4:5555"
                                                     << "Connected";
        QTest::newRow("failed to authenticate") << "failed to authenticate to 192.168.1.5:5555\n"
                                                << "Unauthorized";
        QTest::newRow("offline") << "192.168.1.5:5555: device offline\n" << "Offline";
        // When a line says both that authentication failed and that the device is offline, the
        // rows expect Unauthorized, not Offline.
        QTest::newRow("authenticate and offline") << "failed to authenticate to x:5555 (device offline)"
                                                  << "Unauthorized";
        // An offline error anywhere in the output outranks an earlier "connected to".
        QTest::newRow("offline wins over connected") << "connected to x:5555\nerror: device offline" << "Offline";
        QTest::newRow("refused") << "cannot connect to 192.168.1.5:5555: Connection refused (111)\n" << "NA";
        QTest::newRow("failed to connect") << "failed to connect to '192.168.1.5:5555': No route to host" << "NA";
        // A run cut off by the watchdog leaves no output, which maps to NA, the same as a refusal.
        QTest::newRow("watchdog, no answer") << "" << "NA";
        // Matching is case-sensitive, so different capitals give NA rather than Connected.
        QTest::newRow("case matters") << "Connected To 1.2.3.4:5555" << "NA";
        // Keywords inside the host name must not count. A name holding "offline" or
        // "failed-to-authenticate" still gives the outcome of the phrase around it.
        QTest::newRow("offline inside the name") << "connected to kodi-offline.lan:5555\n" << "Connected";
        QTest::newRow("offline inside the name, already") << "already connected to kodi-offline.lan:5555\n"
                                                           << "Connected";
        QTest::newRow("offline inside the name, failed") << "failed to connect to kodi-offline.lan:5555\n" << "NA";
        QTest::newRow("authenticate inside the name") << "connected to failed-to-authenticate.lan:5555\n"
                                                       << "Connected";
        // A server version clash ends in "cannot connect to daemon", which maps to NA like any
        // other failure to reach a device.
        QTest::newRow("version clash") << "adb server version (32) doesn't match this client (41); killing...\n"
                                          "error: cannot connect to daemon\n"
                                       << "NA";
    }
    void connectOutcomes()
    {
        QFETCH(QString, output);
        QFETCH(QString, status);
        // `connectOutcome` yields a value, and `connectStatusText` turns it into the word compared
        // here, so each row covers both functions together.
        QCOMPARE(connectStatusText(connectOutcome(output)), status);
    }

    // Splits what the user types for an ad hoc device into address and port, and judges only the
    // port.
    void adhocText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("port");
        QTest::addColumn<bool>("portValid");
        // Without a colon, the port defaults to 5555 and counts as valid.
        QTest::newRow("address only") << "192.168.1.50" << "192.168.1.50" << "5555" << true;
        QTest::newRow("address and port") << "192.168.1.50:5556" << "192.168.1.50" << "5556" << true;
        // Blanks are trimmed from each part separately, both outside and around the colon.
        QTest::newRow("blanks around each part") << "  192.168.1.50 :  5556 " << "192.168.1.50" << "5556" << true;
        QTest::newRow("host name and port") << "tv.local:7000" << "tv.local" << "7000" << true;
        QTest::newRow("port 1") << "10.0.0.1:1" << "10.0.0.1" << "1" << true;
        QTest::newRow("port 65535") << "10.0.0.1:65535" << "10.0.0.1" << "65535" << true;
        // The valid range is 1 to 65535: the neighbouring rows accept both ends, and this row and
        // the next reject 0 and 65536.
        QTest::newRow("port 0") << "10.0.0.1:0" << "10.0.0.1" << "0" << false;
        QTest::newRow("port 65536") << "10.0.0.1:65536" << "10.0.0.1" << "65536" << false;
        QTest::newRow("port abc") << "10.0.0.1:abc" << "10.0.0.1" << "abc" << false;
        QTest::newRow("empty port") << "10.0.0.1:" << "10.0.0.1" << "" << false;
        // A plus sign is rejected even though 5556 itself is in range, so the port must be digits
        // only.
        QTest::newRow("signed port") << "10.0.0.1:+5556" << "10.0.0.1" << "+5556" << false;
        QTest::newRow("port with a blank inside") << "10.0.0.1:55 56" << "10.0.0.1" << "55 56" << false;
        QTest::newRow("port with a quote") << "10.0.0.1:5555\"" << "10.0.0.1" << "5555\"" << false;
        // Only the first colon splits the text. Everything after it, including a second colon,
        // becomes the port text and is rejected.
        QTest::newRow("second colon") << "10.0.0.1:55:66" << "10.0.0.1" << "55:66" << false;
        // A number far beyond the range must come out invalid rather than wrap into range.
        QTest::newRow("huge port") << "10.0.0.1:99999999999" << "10.0.0.1" << "99999999999" << false;
        // Leading zeros are allowed while the port stays within five digits, so 05556 passes and
        // the nine-digit form below does not.
        QTest::newRow("leading zeros in five digits") << "10.0.0.1:05556" << "10.0.0.1" << "05556" << true;
        // The editor's rule, which the ad hoc row shares: at most five digits.
        QTest::newRow("leading zeros beyond five digits") << "10.0.0.1:000005555" << "10.0.0.1" << "000005555"
                                                          << false;
        // Blank input gives an empty address while the default port stays valid, because
        // `portValid` speaks only of the port.
        QTest::newRow("blanks only") << "   " << "" << "5555" << true;
        // The address is passed through unjudged here; `addressRule` below checks it.
        QTest::newRow("junk") << "hello world" << "hello world" << "5555" << true;
    }
    void adhocText()
    {
        QFETCH(QString, text);
        QFETCH(QString, address);
        QFETCH(QString, port);
        QFETCH(bool, portValid);
        // All three fields of the parsed result are compared per row, so a wrong split shows up
        // even when `portValid` happens to match.
        const AdhocAddress parsed = parseAdhocAddress(text);
        QCOMPARE(parsed.address, address);
        QCOMPARE(parsed.port, port);
        QCOMPARE(parsed.portValid, portValid);
    }

    // The rule for a typed device address. It takes dotted names only, with no port and no range
    // check on numbers.
    void addressRule_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::newRow("dotted IPv4") << "192.168.1.50" << true;
        QTest::newRow("leading zeros") << "010.001.000.255" << true;
        QTest::newRow("blanks around") << "  192.168.1.50 " << true;
        QTest::newRow("host name") << "tv.local" << true;
        QTest::newRow("upper case host") << "TV.LOCAL" << true;
        // A hyphen may end a label that is not the last one; only the last label rejects hyphens,
        // as the row "hyphen in last label" shows.
        QTest::newRow("label ending in hyphen") << "a-.b" << true;
        QTest::newRow("numbers beyond 255 pass as a name") << "256.1.1.1" << true;
        QTest::newRow("three numbers") << "1.2.3" << true;
        QTest::newRow("empty") << "" << false;
        // At least one dot is required, so a single-label name such as localhost fails.
        QTest::newRow("no dot") << "localhost" << false;
        QTest::newRow("leading hyphen") << "-a.b" << false;
        QTest::newRow("empty label") << "a..b" << false;
        QTest::newRow("trailing dot") << "a.b." << false;
        QTest::newRow("hyphen in last label") << "a.b-c" << false;
        QTest::newRow("underscore") << "a_b.c" << false;
        // A port suffix makes the text invalid; ports are handled by the ad hoc parser.
        QTest::newRow("with port") << "192.168.1.50:5555" << false;
        QTest::newRow("IPv6") << "::1" << false;
        // Outer blanks are tolerated, as the row "blanks around" shows, but a blank inside the
        // text is not.
        QTest::newRow("blank inside") << "192.168. 1.50" << false;
    }
    void addressRule()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QCOMPARE(isValidDeviceAddress(text), valid);
    }

    // Checks the sort order of the address column. Each pair is compared both ways so that equal
    // items give false in both directions, as a strict weak ordering requires.
    void ipOrdering_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::addColumn<bool>("firstSortsBefore");
        QTest::addColumn<bool>("secondSortsBefore");
        // Parts compare as numbers, so 9 sorts before 10 even though the text "9" sorts after "1".
        QTest::newRow("first part numeric") << "9.1.1.1" << "10.0.0.1" << true << false;
        QTest::newRow("last part numeric") << "192.168.1.9" << "192.168.1.10" << true << false;
        // When one address is a prefix of the other, the one with fewer parts comes first.
        QTest::newRow("fewer parts first") << "1.2" << "1.2.3" << true << false;
        // The expected ranking across rows is USB first, then host names, then numeric addresses,
        // with N/A last.
        QTest::newRow("USB before addresses") << "USB" << "1.2.3.4" << true << false;
        QTest::newRow("host name after USB") << "USB" << "tv.local" << true << false;
        QTest::newRow("host name before numbers") << "tv.local" << "1.2.3.4" << true << false;
        QTest::newRow("N/A last") << "255.255.255.255" << "N/A" << true << false;
        QTest::newRow("N/A after USB") << "USB" << "N/A" << true << false;
        QTest::newRow("two N/A equal") << "N/A" << "N/A" << false << false;
        // These are expected to compare equal both ways, so a fifth part does not decide the
        // order.
        QTest::newRow("five parts equal") << "1.2.3.4.5" << "1.2.3.4.6" << false << false;
        QTest::newRow("same address") << "10.0.0.1" << "10.0.0.1" << false << false;
    }
    void ipOrdering()
    {
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(bool, firstSortsBefore);
        QFETCH(bool, secondSortsBefore);
        // The items are compared with `operator<`, the comparison a `QTableWidget` uses when it
        // sorts a column.
        const IpTableWidgetItem a(first);
        const IpTableWidgetItem b(second);
        QCOMPARE(a < b, firstSortsBefore);
        QCOMPARE(b < a, secondSortsBefore);
    }

    // The state column of "adb devices" decides, for exactly the serial.
    void listedStatus_data()
    {
        QTest::addColumn<QString>("output");
        QTest::addColumn<QString>("serial");
        QTest::addColumn<QString>("state");
        QTest::addColumn<QString>("status");
        // The listing mixes LF and CRLF line ends and separates serial and state with a tab. It
        // has a state that holds blanks and punctuation, and ends with an empty line.
        const QString listing = QStringLiteral("List of devices attached\nR58M123ABC\tdevice\n127.0.0.1:5556\toffline\n"
                                               "10.0.0.2:5555\tunauthorized\r\nZX1G22\trecovery\n"
                                               "HT7A\tno permissions (user in plugdev group; are your udev rules wrong?)"
                                               "; see [http://developer.android.com/tools/device.html]\n\n");
        QTest::newRow("device") << listing << "R58M123ABC" << "device" << "Connected";
        QTest::newRow("offline") << listing << "127.0.0.1:5556" << "offline" << "Offline";
        // The carriage return before the line end must not stay in the returned state.
        QTest::newRow("unauthorized, CRLF") << listing << "10.0.0.2:5555" << "unauthorized" << "Unauthorized";
        QTest::newRow("recovery") << listing << "ZX1G22" << "recovery" << "NA";
        // The state is the whole rest of the line after the tab, blanks and all.
        QTest::newRow("no permissions") << listing << "HT7A"
                                        << "no permissions (user in plugdev group; are your udev rules wrong?); "
                                           "see [http://developer.android.com/tools/device.html]"
                                        << "NA";
        // A serial must match a listed one whole and with the same case. A substring, an address
        // without its port, another port or a word of the header all give an empty state.
        QTest::newRow("not listed") << listing << "ABCDEF" << "" << "Disconnected";
        QTest::newRow("part of a serial") << listing << "58M1" << "" << "Disconnected";
        QTest::newRow("address without its port") << listing << "127.0.0.1" << "" << "Disconnected";
        QTest::newRow("other port") << listing << "127.0.0.1:5555" << "" << "Disconnected";
        QTest::newRow("word of the header") << listing << "attached" << "" << "Disconnected";
        QTest::newRow("case matters") << listing << "r58m123abc" << "" << "Disconnected";
        QTest::newRow("empty list") << "List of devices attached\n\n" << "R58M123ABC" << "" << "Disconnected";
    }
    void listedStatus()
    {
        QFETCH(QString, output);
        QFETCH(QString, serial);
        QFETCH(QString, state);
        QFETCH(QString, status);
        QCOMPARE(deviceStateInList(output, serial), state);
        // An empty state reads as Disconnected, device as Connected, offline as Offline and
        // unauthorized as Unauthorized; any other state, such as recovery, reads as NA.
        QCOMPARE(listedStatusText(deviceStateInList(output, serial)), status);
    }

    // Decides whether output is a device listing at all, as opposed to an error from adb.
    void deviceListing_data()
    {
        QTest::addColumn<QString>("output");
        QTest::addColumn<bool>("listing");
        QTest::newRow("empty list") << "List of devices attached\n\n" << true;
        QTest::newRow("CRLF") << "List of devices attached\r\nR58M\tdevice\r\n" << true;
        // Daemon start lines before the header still allow the output to count as a listing.
        QTest::newRow("server started first") << "* daemon not running; starting now at tcp:5037\n"
                                                 "* daemon started successfully\nList of devices attached\n"
                                              << true;
        QTest::newRow("no daemon") << "adb: failed to check server version: cannot connect to daemon\n" << false;
        QTest::newRow("nothing") << "" << false;
        // The header must be a line of its own: text after it on the same line means the output is
        // not a listing.
        QTest::newRow("a serial named like the header") << "List of devices attached x\tdevice\n" << false;
    }
    void deviceListing()
    {
        QFETCH(QString, output);
        QFETCH(bool, listing);
        QCOMPARE(isDeviceListing(output), listing);
    }

    // What a connect came to, from adb's connect and the list after it, in
    // the real adb 29.0.6 client's words. %ADB% stands for the adb file,
    // %PORT% for adb's server port.
    void connectVerdicts_data()
    {
        QTest::addColumn<bool>("adbThere");
        QTest::addColumn<QString>("startError"); // adb did not start: why
        QTest::addColumn<QString>("connectOutput");
        QTest::addColumn<bool>("connectTimedOut");
        QTest::addColumn<QString>("listOutput");
        QTest::addColumn<QString>("listErrors");
        QTest::addColumn<bool>("listTimedOut");
        QTest::addColumn<QString>("status");
        QTest::addColumn<bool>("drop");
        QTest::addColumn<QString>("box");
        const QString header = QStringLiteral("List of devices attached\n");
        // Every row connects to this one target, so the listings name it to report its state.
        const QString t = QStringLiteral("127.0.0.1:5555");
        const QString unable = QStringLiteral("Unable to connect to: ") + t;
        // The message expected when a handshake never completes: the port answers, but no adb
        // reply comes.
        const QString notAdb = t + QStringLiteral(" does not speak adb: the port is open, but no adb answer came "
                                                  "(another program listens there, or the device's adb is stuck).");
        QTest::newRow("connected") << true << "" << "connected to " + t + "\n" << false << header + t + "\tdevice\n"
                                   << "" << false << "Connected" << false << "";
        // A connect that claims success while the list shows the device unauthorized still ends as
        // Unauthorized, and the transport is dropped.
        QTest::newRow("older client, unauthorized") << true << "" << "connected to " + t + "\n" << false
                                                    << header + t + "\tunauthorized\n" << "" << false << "Unauthorized"
                                                    << true << "";
        QTest::newRow("failed to authenticate, listed") << true << "" << "failed to authenticate to " + t + "\n" << false
                                                        << header + t + "\tunauthorized\n" << "" << false
                                                        << "Unauthorized" << true << "";
        // A failed authentication counts as Unauthorized with a drop even when the list no longer
        // names the device.
        QTest::newRow("failed to authenticate, gone") << true << "" << "failed to authenticate to " + t + "\n" << false
                                                      << header << "" << false << "Unauthorized" << true << "";
        // adb had the address before (a device that has just come back):
        // the state is adb's to bring back, never dropped.
        const QString stillOffline = t + QStringLiteral(" is still offline: adb keeps trying to reach it, but no adb "
                                                        "answer has come yet. Press Connect again in a moment; if it "
                                                        "stays offline, press Reset ADB, then Connect.");
        QTest::newRow("already connected, still offline") << true << "" << "already connected to " + t + "\n" << false
                                                          << header + t + "\toffline\n" << "" << false << "Offline"
                                                          << false << stillOffline;
        QTest::newRow("already connected, back") << true << "" << "already connected to " + t + "\n" << false
                                                 << header + t + "\tdevice\n" << "" << false << "Connected" << false
                                                 << "";
        // A connect cut off by the watchdog, with the device listed offline, is expected to drop
        // the transport and show the no-adb-answer message.
        QTest::newRow("no handshake, watchdog") << true << "" << "" << true << header + t + "\toffline\n" << "" << false
                                                << "Offline" << true << notAdb;
        QTest::newRow("no handshake, adb gave up") << true << "" << "failed to connect to " + t + "\n" << false
                                                   << header + t + "\toffline\n" << "" << false << "Offline" << true
                                                   << notAdb;
        // For a refused connect, the box holds the Unable line, then adb's own failure line
        // prefixed with "adb: ".
        QTest::newRow("refused") << true << "" << "failed to connect to '" + t + "': Connection refused\n" << false
                                 << header << "" << false << "NA" << false
                                 << unable + "\nadb: failed to connect to '" + t + "': Connection refused";
        // Daemon start lines are left out of the box; only adb's failure line is quoted after the
        // Unable line.
        QTest::newRow("name not resolved")
            << true << "" << "* daemon not running; starting now at tcp:27001\n* daemon started successfully\n"
                              "failed to resolve host: 'tv.invalid': Name or service not known\n"
            << false << header << "" << false << "NA" << false
            << unable + "\nadb: failed to resolve host: 'tv.invalid': Name or service not known";
        // The list outranks connect's words: a device listed as device is Connected even after a
        // refused connect, with no box.
        QTest::newRow("refused, yet listed") << true << "" << "failed to connect to '" + t + "': Connection refused\n"
                                             << false << header + t + "\tdevice\n" << "" << false << "Connected"
                                             << false << "";
        // A reported connect whose device is gone from the list gives NA and the bare Unable line.
        QTest::newRow("connected, gone again") << true << "" << "connected to " + t + "\n" << false << header << ""
                                               << false << "NA" << false << unable;
        // adb never started and the file does not exist, so the box names the missing file.
        QTest::newRow("adb missing") << false << "execvp: No such file or directory" << "" << false << "" << "" << false
                                     << "NA" << false << "adb binary missing: %ADB%";
        // The file exists but will not start, so the box names it and adds the reason taken from
        // after the colon of the start error.
        QTest::newRow("adb not executable") << true << "execvp: Permission denied" << "" << false << "" << "" << false
                                            << "NA" << false << "adb could not be started: %ADB%\nPermission denied";
        const QString clash = QStringLiteral(
            "adb server version (32) doesn't match this client (41); killing...\nADB server didn't ACK\n"
            "Full server startup log: /tmp/adb.0.log\nServer had pid: 11037\n--- adb starting (pid 11037) ---\n"
            "adb F 12-17 04:12:22 11037 11037 main.cpp:144] could not install *smartsocket* listener: Address already "
            "in use\n\n* failed to start daemon\n");
        // Both runs print the clash. The expected box names the server port and quotes only the
        // first line of the clash text.
        QTest::newRow("server of another version") << true << "" << clash + "error: cannot connect to daemon\n" << false
                                                   << "" << clash + "adb: failed to check server version: cannot "
                                                                    "connect to daemon\n"
                                                   << false << "NA" << false
                                                   << "An adb server of another version holds adb's port %PORT%, and adb "
                                                      "could not replace it:\nadb server version (32) doesn't match this "
                                                      "client (41); killing...";
        // When connect and list both time out with no output, the verdict blames the server port
        // rather than the device.
        QTest::newRow("server silent") << true << "" << "" << true << "" << "" << true << "NA" << false
                                       << "The adb server on port %PORT% does not answer.";
    }
    void connectVerdicts()
    {
        QFETCH(bool, adbThere);
        QFETCH(QString, startError);
        QFETCH(QString, connectOutput);
        QFETCH(bool, connectTimedOut);
        QFETCH(QString, listOutput);
        QFETCH(QString, listErrors);
        QFETCH(bool, listTimedOut);
        // A real temporary file, so the verdict can tell a missing adb file from one that exists
        // but will not start. `QTemporaryFile` removes it when it goes out of scope.
        QTemporaryFile file; // an adb file that is there, whatever it holds
        QVERIFY(file.open());
        const QString adb = adbThere ? file.fileName() : QStringLiteral("/nonexistent/adb");
        AdbRun connect;
        connect.started = startError.isEmpty();
        connect.errorOutput = startError;
        connect.output = connectOutput;
        connect.timedOut = connectTimedOut;
        DeviceList list;
        // The list run is only filled when connect started; otherwise a default `DeviceList`
        // reaches the verdict.
        if (connect.started) {
            list.run.started = true;
            list.run.output = listOutput;
            list.run.errorOutput = listErrors;
            list.run.timedOut = listTimedOut;
            // The list counts as read only when its run did not time out and its output is a
            // listing, as `isDeviceListing` decides above.
            list.read = !listTimedOut && isDeviceListing(listOutput);
        }

        const ConnectVerdict verdict = connectVerdict(adb, "127.0.0.1:5555", connect, list);

        QTEST(verdict.status, "status");
        QTEST(verdict.dropTransport, "drop");
        QFETCH(QString, box);
        // The placeholders in the expected box are replaced with this row's adb path and the
        // server port, copying the expected text first so that `box` itself stays unchanged.
        QCOMPARE(verdict.box, QString(box).replace("%ADB%", adb).replace("%PORT%", adbServerPort()));
    }

    void deviceInfoBlock_data()
    {
        QTest::addColumn<DeviceInfo>("info");
        QTest::addColumn<QStringList>("values"); // the seven lines after the first rule
        DeviceInfo full;
        // The values carry a trailing newline and surrounding blanks that the expected lines no
        // longer show, so the block must trim each answer.
        full.architecture = "arm64-v8a\n";
        full.android = 11;
        full.name = " sabrina ";
        full.release = "RTT1.220000";
        full.manufacturer = "Google";
        full.battery = "85 (charging)";
        full.scoped = true;
        QTest::newRow("answers, trimmed") << full
                                          << QStringList{"Architecture:    arm64-v8a", "Android version: 11",
                                                         "Device name:     sabrina", "Device release:  RTT1.220000",
                                                         "Manufacturer:   Google", "Battery level:   85 (charging)",
                                                         "Scoped storage:  true"};
        // A default `DeviceInfo` gives empty texts, Android 0 and scoped false. Only the battery
        // is set, to the same Unknown text that `batteryText` gives.
        DeviceInfo silent;
        silent.battery = "Unknown";
        QTest::newRow("a device that answers nothing")
            << silent
            << QStringList{"Architecture:    ", "Android version: 0", "Device name:     ", "Device release:  ",
                           "Manufacturer:   ", "Battery level:   Unknown", "Scoped storage:  false"};
    }
    void deviceInfoBlock()
    {
        QFETCH(DeviceInfo, info);
        QFETCH(QStringList, values);
        const QString rule(24, '-');
        // The block opens with a line holding one blank, then the device line with the name
        // exactly as given, quotes included. It puts a 24-hyphen rule before and after the seven
        // values.
        const QStringList expected = QStringList{" ", "Device: Living \"room\"", rule} + values + QStringList{rule};
        QCOMPARE(deviceInfoLines("Living \"room\"", info), expected);
    }

    void battery_data()
    {
        QTest::addColumn<QString>("output");
        QTest::addColumn<QString>("text");
        const QString head = QStringLiteral("Current Battery Service state:\n  AC powered: false\n");
        // Status codes 2 to 5 read as charging, discharging, not charging and full; 1 reads as
        // unknown.
        QTest::newRow("charging") << head + "  status: 2\n  present: true\n  level: 85\n" << "85 (charging)";
        QTest::newRow("unknown code") << head + "  status: 1\n  present: true\n  level: 50\n" << "50 (unknown)";
        QTest::newRow("discharging") << "present: true\nlevel: 40\nstatus: 3\n" << "40 (discharging)";
        QTest::newRow("not charging") << "present: true\nlevel: 40\nstatus: 4\n" << "40 (not charging)";
        QTest::newRow("full") << "present: true\nlevel: 100\nstatus: 5\n" << "100 (full)";
        // Any other status code is shown raw, for example 85 (status: 7).
        QTest::newRow("other status") << "present: true\nlevel: 85\nstatus: 7\n" << "85 (status: 7)";
        // The level is shown only after a "present: true" line; without it, or with present false,
        // the whole text is Unknown.
        QTest::newRow("no present line") << "level: 85\nstatus: 2\n" << "Unknown";
        QTest::newRow("present false") << "present: false\nlevel: 85\nstatus: 2\n" << "Unknown";
        // Without a level line, the level part reads Unknown while the status part is still added.
        QTest::newRow("no level line") << "present: true\nstatus: 2\n" << "Unknown (charging)";
        // A later level line replaces an earlier one, so 20 is shown. With no status line, no
        // bracketed part follows.
        QTest::newRow("later line wins") << "present: true\nlevel: 10\nlevel: 20\n" << "20";
        // Once present has read true, a later "present: false" does not undo it.
        QTest::newRow("present stays true") << "present: true\npresent: false\nlevel: 5\n" << "5";
        QTest::newRow("carriage returns") << "present: true\r\nlevel: 85\r\nstatus: 2\r\n" << "85 (charging)";
        QTest::newRow("no output") << "" << "Unknown";
        QTest::newRow("adb error") << "error: device offline\n" << "Unknown";
    }
    void battery()
    {
        QFETCH(QString, output);
        QFETCH(QString, text);
        QCOMPARE(batteryText(output), text);
    }

    // Decides whether a package manager command succeeded, from adb's exit code and output.
    void installJudgement_data()
    {
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("output");
        QTest::addColumn<bool>("success");
        QTest::newRow("streamed install") << 0 << "Performing Streamed Install\nSuccess\n" << true;
        QTest::newRow("legacy install") << 0 << "app.apk: 1 file pushed.\n\tpkg: /data/local/tmp/app.apk\nSuccess\n"
                                        << true;
        // Lines ending in CRLF must still yield a line that reads Success.
        QTest::newRow("shell v1 terminal line ends") << 0 << "\tpkg: /data/local/tmp/app.apk\r\nSuccess\r\n" << true;
        QTest::newRow("uninstall") << 0 << "Success\n" << true;
        // A Failure line outranks a Success line even with exit code 0.
        QTest::newRow("success and failure")
            << 0 << "Success\nFailure [INSTALL_FAILED_VERSION_DOWNGRADE]\n" << false;
        QTest::newRow("failure only") << 1 << "Failure [INSTALL_FAILED_INVALID_APK]\n" << false;
        QTest::newRow("no device") << 1 << "error: device offline\n" << false;
        QTest::newRow("no output") << 0 << "" << false;
        // An exit code of -1 means adb did not run, so even a Success line does not count.
        QTest::newRow("adb did not run") << -1 << "Success\n" << false;
        // Only a line starting with "Failure" in this case counts against success; lower-case
        // "failure" does not.
        QTest::newRow("lower-case failure") << 0 << "Success\nfailure noted\n" << true;
        // The word Success inside a file or package name must not count as the Success line, with
        // exit 0 or not.
        QTest::newRow("a name holds the word, the push failed")
            << 1
            << "adb: error: failed to copy '/home/u/Success Story.apk' to '/data/local/tmp/Success Story.apk': "
               "remote write failed: No space left on device\n/home/u/Success Story.apk: 0 files pushed, 0 skipped.\n"
            << false;
        QTest::newRow("a name holds the word, exit 0") << 0 << "Success Story.apk: 1 file pushed.\n" << false;
        QTest::newRow("unknown package named so") << 0 << "Unknown package: com.example.Success\n" << false;
        // Exit code 0 alone is not enough: a Success line is required as well.
        QTest::newRow("exit 0 is not enough without the line") << 0 << "Performing Streamed Install\n" << false;
        QTest::newRow("success but adb failed") << 1 << "Success\n" << false;
    }
    void installJudgement()
    {
        QFETCH(int, exitCode);
        QFETCH(QString, output);
        QFETCH(bool, success);
        QCOMPARE(pmSucceeded(exitCode, output), success);
    }

    // adb 29's own answers (the emulated device gets them from it).
    void transferJudgement_data()
    {
        QTest::addColumn<bool>("push"); // else a pull
        QTest::addColumn<QString>("output");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<bool>("success");
        // A push succeeds with exit code 0 and a summary of one file pushed. An empty file or a
        // folder counts too.
        QTest::newRow("pushed") << true << "f: 1 file pushed, 0 skipped. 1.4 MB/s (5000 bytes in 0.003s)\n" << 0 << true;
        QTest::newRow("empty file pushed") << true << "empty: 1 file pushed, 0 skipped.\n" << 0 << true;
        QTest::newRow("folder pushed") << true << "d/: 1 file pushed, 0 skipped. 0.0 MB/s (2 bytes in 0.100s)\n" << 0 << true;
        // On failure, adb prints an error line and then a summary of 0 files pushed, with exit
        // code 1.
        QTest::newRow("read-only volume")
            << true
            << "adb: error: failed to copy 'f' to '/storage/1A2B-3C4D/f': remote couldn't create file: Read-only file system\n"
               "f: 0 files pushed, 0 skipped. 0.9 MB/s (5000 bytes in 0.005s)\n"
            << 1 << false;
        QTest::newRow("full volume")
            << true
            << "adb: error: failed to copy 'big' to '/sdcard/big': remote write failed: No space left on device\n"
               "big: 0 files pushed, 0 skipped. 5.0 MB/s (500000 bytes in 0.095s)\n"
            << 1 << false;
        QTest::newRow("device stopped mid-push")
            << true
            << "adb: error: failed to copy 'huge' to '/sdcard/huge': couldn't read from device\n"
               "huge: 0 files pushed, 0 skipped. 47.9 MB/s (15202496 bytes in 0.303s)\n"
            << 1 << false;
        QTest::newRow("device offline") << true << "error: device offline\n" << 1 << false;
        QTest::newRow("adb did not run") << true << "" << -1 << false;
        QTest::newRow("pulled") << false << "/sdcard/f: 1 file pulled, 0 skipped. 1.1 MB/s (5000 bytes in 0.004s)\n" << 0
                                << true;
        // The word pulled inside a path named in an error does not make a pull succeed.
        QTest::newRow("denied pull of a path saying pulled")
            << false
            << "adb: error: failed to copy '/storage/emulated/0/hostile/pulled' to './pulled': remote open failed: "
               "Permission denied\n"
            << 1 << false;
        QTest::newRow("missing") << false << "adb: error: remote object '/sdcard/pulled' does not exist\n" << 1 << false;
        // A push summary with exit code 0 does not count as a successful pull; the summary must
        // match the direction asked.
        QTest::newRow("a push summary is no pull") << false << "f: 1 file pushed, 0 skipped.\n" << 0 << false;
    }
    void transferJudgement()
    {
        QFETCH(bool, push);
        QFETCH(QString, output);
        QFETCH(int, exitCode);
        QFETCH(bool, success);
        QCOMPARE(push ? pushSucceeded(exitCode, output) : pullSucceeded(exitCode, output), success);
    }

    // Tells whether an ls run named the given path, so that a missing file or an adb error reads
    // as absent.
    void busyboxListing_data()
    {
        QTest::addColumn<QString>("output");
        QTest::addColumn<bool>("present");
        const QString path = QStringLiteral("/data/local/tmp/morvane/busybox");
        QTest::newRow("listed") << path + "\n" << true;
        // A trailing carriage return must not stop the line from matching the path.
        QTest::newRow("listed with CR") << path + "\r\n" << true;
        QTest::newRow("missing") << "ls: " + path + ": No such file or directory\n" << false;
        QTest::newRow("device offline") << "error: device offline\n" << false;
        QTest::newRow("no device") << "adb: device '1.2.3.4:5555' not found\n" << false;
        QTest::newRow("adb failed, no output") << "" << false;
        QTest::newRow("permission denied") << "ls: " + path + ": Permission denied\n" << false;
    }
    void busyboxListing()
    {
        QFETCH(QString, output);
        QFETCH(bool, present);
        QCOMPARE(listingNamesPath(output, QStringLiteral("/data/local/tmp/morvane/busybox")), present);
    }

    // Reduces the release text to the number before its first dot, or 0 when it does not start
    // with a number.
    void androidRelease_data()
    {
        QTest::addColumn<QString>("release");
        QTest::addColumn<int>("number");
        QTest::newRow("whole number") << "11" << 11;
        QTest::newRow("with line end") << "10\n" << 10;
        QTest::newRow("dotted") << "8.1.0" << 8;
        QTest::newRow("dotted below ten") << "9" << 9;
        QTest::newRow("old dotted") << "4.4.2" << 4;
        QTest::newRow("empty") << "" << 0;
        // A letter release and an adb error both give 0, the same as empty text.
        QTest::newRow("letter") << "R" << 0;
        QTest::newRow("adb error") << "error: device offline" << 0;
    }
    void androidRelease()
    {
        QFETCH(QString, release);
        QFETCH(int, number);
        QCOMPARE(androidReleaseNumber(release), number);
    }

    // Each row gives adb's answers to the SDK query, the two touch probes and the /sdcard/
    // listing, then the expected verdict, the count of adb commands and the notes written.
    void scopedProbes_data()
    {
        QTest::addColumn<QString>("sdk");
        QTest::addColumn<QString>("kodiTouch");
        QTest::addColumn<QString>("dcimTouch");
        QTest::addColumn<QString>("listing");
        QTest::addColumn<bool>("scoped");
        QTest::addColumn<int>("probes");
        QTest::addColumn<QString>("note");
        // The two listings differ only in their mode bits: the second lets every user write to
        // /sdcard/.
        const QString plain = QStringLiteral("drwxrwx--x 4 root sdcard_rw 4096 2024-01-01 00:00 /sdcard/");
        const QString open = QStringLiteral("drwxrwxrwx 4 root sdcard_rw 4096 2024-01-01 00:00 /sdcard/");
        const QString denied = QStringLiteral("touch: '/sdcard/x': Permission denied");
        // Below SDK 29, or when the SDK answer is not a number, only the SDK query is made and the
        // verdict is false.
        QTest::newRow("sdk 28: one probe") << "28" << "" << "" << plain << false << 1 << "";
        QTest::newRow("sdk unreadable") << "" << "" << "" << plain << false << 1 << "";
        QTest::newRow("sdk not a number") << "unrecognized command" << "" << "" << plain << false << 1 << "";
        // At SDK 30, two silent touches plus the listing and two removals make six commands, and
        // the verdict is true. An open /sdcard/ only adds a note there.
        QTest::newRow("sdk 30, both writes succeed") << "30" << "" << "" << plain << true << 6 << "";
        QTest::newRow("sdk 30, open sdcard") << "30" << "" << "" << open << true << 6
                                             << "Issue: Permissive /sdcard/ permissions, vendor may bypass scoped storage";
        // At SDK 29, a refused first touch ends the probing after the listing, three commands in
        // all, with a true verdict.
        QTest::newRow("sdk 29, kodi write refused") << "29" << denied << "" << plain << true << 3 << "";
        // At SDK 29, an open /sdcard/ turns the verdict false even though the touch was refused.
        QTest::newRow("sdk 29, refused but open sdcard") << "29" << denied << "" << open << false << 3
                                                         << "Issue: Permissive /sdcard/ permissions, vendor may bypass scoped storage";
        // The second touch's refusal is matched without regard to case. It gives true after four
        // commands, with no removal since neither touch was silent.
        QTest::newRow("sdk 29, dcim refused") << "29" << "touch: no such folder" << "PERMISSION DENIED" << plain
                                              << true << 4 << "";
        // At SDK 29, two silent touches mean no scoped storage: false after six commands.
        QTest::newRow("sdk 29, both writes succeed") << "29" << "" << "" << plain << false << 6 << "";
        // An error other than a refusal on the second touch gives false after four commands.
        QTest::newRow("sdk 29, dcim other error") << "29" << "odd" << "read-only file system" << plain << false
                                                  << 4 << "";
        // An empty listing adds a note that the permissions could not be read, and the verdict
        // follows the touches alone.
        QTest::newRow("sdk 29, listing failed, refused") << "29" << denied << "" << "" << true << 3
                                                         << "Issue: Failed to get /sdcard/ permissions";
        QTest::newRow("sdk 29, listing failed, writable") << "29" << "" << "" << "" << false << 6
                                                          << "Issue: Failed to get /sdcard/ permissions";
        QTest::newRow("sdk 33, listing failed") << "33" << "" << "" << "" << true << 6
                                                << "Issue: Failed to get /sdcard/ permissions";
    }
    void scopedProbes()
    {
        QFETCH(QString, sdk);
        QFETCH(QString, kodiTouch);
        QFETCH(QString, dcimTouch);
        QFETCH(QString, listing);
        QFETCH(bool, scoped);
        QFETCH(int, probes);
        QFETCH(QString, note);
        // A fixed probe name, so that each command text can be looked up in the table below.
        const QString name = QStringLiteral(".morvane-probe-1b4e28ba-2fa1-11d2-883f-0016d3cca427");
        const QString kodiProbe = "shell touch \"'/sdcard/Android/data/org.xbmc.kodi/files/" + name + "'\"";
        const QString dcimProbe = "shell touch \"'/sdcard/DCIM/" + name + "'\"";
        // Any command not in the table, such as a removal, gets an empty answer from
        // `QHash::value`. An empty touch answer is what the rows treat as a silent, successful
        // touch.
        const QHash<QString, QString> answers{
            {QStringLiteral("shell getprop ro.build.version.sdk"), sdk},
            {kodiProbe, kodiTouch},
            {dcimProbe, dcimTouch},
            {QStringLiteral("shell ls -ld /sdcard/"), listing},
        };
        QStringList asked;
        QStringList notes;
        // What each probe gives adb, after the head's first token.
        const bool result = decideScopedStorage(
            AdbLine("null"),
            [&](const AdbLine& line) {
                // Drops the "null " head so that only the arguments after it are recorded and used
                // as the key.
                const QString arguments = line.text().mid(QStringLiteral("null ").size());
                asked << arguments;
                return answers.value(arguments);
            },
            [&](const QString& line) { notes << line; }, name);
        QCOMPARE(result, scoped);
        QCOMPARE(asked.size(), probes);
        QCOMPARE(notes.join(QLatin1Char('\n')), note);
        // Only a file that a silent touch made is removed again, and only
        // that one.
        QStringList removed;
        // Removals are found by their "shell rm " prefix, in the order asked.
        for (const QString& arguments : asked) {
            if (arguments.startsWith("shell rm "))
                removed << arguments.mid(QStringLiteral("shell rm ").size());
        }
        QStringList made;
        // Expected removals are the quoted paths of touches that were asked and answered silently,
        // in probe order. Comparing the two lists checks that each file made is removed, no other
        // file is, and the removal order matches.
        for (const QString& touch : {kodiProbe, dcimProbe}) {
            if (asked.contains(touch) && answers.value(touch).isEmpty())
                made << touch.mid(QStringLiteral("shell touch ").size());
        }
        QCOMPARE(removed, made);
    }

    // Each call must give a new name of a fixed form, so that probe files from the program are
    // recognisable and never clash.
    void scopedProbeNamesAreTheProgramsOwn()
    {
        const QString first = scopedProbeName();
        const QString second = scopedProbeName();
        // The name must be a dot file with the fixed prefix followed by five groups of lower-case
        // hex digits; `qPrintable` shows the failing name in the message.
        QVERIFY2(QRegularExpression("^\\.morvane-probe-[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$")
                     .match(first)
                     .hasMatch(),
                 qPrintable(first));
        QVERIFY(first != second);
    }
};

// Builds `main` to run every private slot in this class in order, without creating an application
// object.
QTEST_APPLESS_MAIN(DeviceAnswersTest)
#include "tst_deviceanswers.moc"
