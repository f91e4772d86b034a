#pragma once

#include <QString>

class AdbLine;
class QWidget;

// Proof, not presumption. When a device goes away in the middle of a
// command, adb's shell can end with exit code 0 and no output at all (shell
// v2 gets no exit code, shell v1 never carries one). So silence proves
// nothing:
// - a command whose success matters ends with a marker that the device
//   prints only when the work succeeded (AdbLine::thenDone(), or
//   AdbLine::echoDone() after a connector of the caller's own), and is
//   judged by judgeDone(). thenDone() also prints the refusal marker with
//   the exit status when the work failed, so that a device that ran the
//   command and refused it without a word (busybox cp -R on a folder it
//   cannot read exits 1 and prints nothing) always says so;
// - a check prints an answer either way (AdbLine::answerYesNo()) and is
//   judged by judgeYesNo(). No answer stops the action; it never reads as
//   "absent" or "no".

// What the device prints after a command that succeeded, and the two
// answers of a check. Each stands alone on its line.
inline constexpr char doneMarker[] = "morvane-done";
// Followed by the exit status: "morvane-failed:1".
inline constexpr char failedMarker[] = "morvane-failed:";
inline constexpr char yesMarker[] = "morvane-yes";
inline constexpr char noMarker[] = "morvane-no";

// How a device command whose success matters ended.
struct DeviceProof {
    enum class Outcome {
        Done,        // the marker came back and adb exited 0
        Failed,      // the device answered: it refused, or printed no marker
        Unreachable, // adb's own error (device offline, unauthorized, not found) or no answer at all
    };
    Outcome outcome = Outcome::Unreachable;
    // Why it was not done, in the device's or adb's words ("No space left on
    // device", "device offline"); empty when done.
    QString reason;
    // The output without the marker line: what the command printed.
    QString output;

    bool done() const { return outcome == Outcome::Done; }
    // The reason as a box or log line says it: the device's words, or
    // unreachableText(reason) when it did not answer.
    QString reasonText() const;
};

// How a device check answered.
struct DeviceCheck {
    enum class Answer { Yes, No, Unreachable };
    Answer answer = Answer::Unreachable;
    // Why there is no answer ("device offline", no answer from the device).
    QString reason;
    // The output without the answer line.
    QString output;

    bool yes() const { return answer == Answer::Yes; }
    bool no() const { return answer == Answer::No; }
    bool answered() const { return answer != Answer::Unreachable; }
};

// The marker first, then adb's exit code, then the output.
DeviceProof judgeDone(int exitCode, const QString& output);
DeviceCheck judgeYesNo(int exitCode, const QString& output);

// Runs the line (see runAdbCommand) and judges it.
DeviceProof runProven(const AdbLine& line);
DeviceCheck runCheck(const AdbLine& line);

// The reason in a failed answer, for boxes and the log: adb's own error
// ("error: device offline" gives "device offline", "adb: error: failed to
// copy ... : No space left on device" its last part), else the last line
// the device printed, after its last ": " ("cp: can't create 'x': Read-only
// file system" gives "Read-only file system"). Marker lines are passed over.
// Empty output gives noAnswerReason(); the refusal marker alone gives
// refusedReason() of its status.
QString failureReason(const QString& output);

// Whether the output is adb's own refusal to reach the device ("error:
// device offline", "error: device unauthorized.", "error: device 'S' not
// found", "error: no devices/emulators found", "error: closed").
bool isAdbDeviceError(const QString& output);

// What the program says when the device printed nothing at all.
QString noAnswerReason();
// What it says when the device refused a command without a word:
// "the device refused it (exit status N)".
QString refusedReason(const QString& status);

// The text of a box or log line for a device that did not answer:
// "The device cannot be reached: REASON"; for an unauthorized device
// followed by unauthorizedAdvice() on a line of its own.
QString unreachableText(const QString& reason);
// What to do about a device that has not accepted this computer's key.
QString unauthorizedAdvice();

// Tells that the device did not answer: unreachableText(reason) in the log
// and in a critical box of parent.
void reportUnreachable(QWidget* parent, const QString& reason);
