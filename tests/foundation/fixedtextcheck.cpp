// Built by tst_fixedtext_compile, never by the normal build. As it stands it
// must compile: literals are fixed text. Built with FIXEDTEXT_FROM_VARIABLE
// set to an entry of AdbLine, it hands that entry a QString variable instead,
// and must not compile: text decided at run time is no fixed text.
#include "core/adbline.h"

#include <QString>

#define FIXEDTEXT_ARG 1
#define FIXEDTEXT_SHELL 2
#define FIXEDTEXT_GLUED 3

AdbLine fixedTextCheck(const AdbLine& head, const QString& decidedAtRunTime)
{
    AdbLine line = head;
#if FIXEDTEXT_FROM_VARIABLE == FIXEDTEXT_ARG
    line.arg(decidedAtRunTime);
#elif FIXEDTEXT_FROM_VARIABLE == FIXEDTEXT_SHELL
    line.shell(decidedAtRunTime);
#elif FIXEDTEXT_FROM_VARIABLE == FIXEDTEXT_GLUED
    line.glued(decidedAtRunTime);
#else
    line.shell("ls -d").word(decidedAtRunTime).glued("/*").arg("&& echo done");
#endif
    return line;
}
