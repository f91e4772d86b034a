/*
 * Registers the core, font and optional help resources; Q_INIT_RESOURCE must run outside any
 * namespace.
 */
#include "app/resources.h"

#include <QtGlobal>

static void initResourcesOutsideNamespace()
{
    Q_INIT_RESOURCE(core);
    Q_INIT_RESOURCE(font);
#ifdef MORVANE_HAVE_HELP
    Q_INIT_RESOURCE(help);
#endif
}

void initMorvaneResources()
{
    initResourcesOutsideNamespace();
}
