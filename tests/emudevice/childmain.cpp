// The service children of the emulated device (see RootJail):
//   emudevice_child --in-root ROOT --shell [COMMAND] | --sync [STOP-AFTER-PUSH-BYTES [STOP-AFTER-PULL-BYTES]]
// A program of its own without Qt, started for every device command.
#include "rootjail.h"

int main(int argc, char** argv)
{
    return RootJail::main(argc, argv);
}
