/*
 * Holds the one shared copy of the back ends, which each install overwrites.
 */
#include "engine/backend/Backends.h"

namespace eng {

namespace {
Backends g_backends;
}

void installBackends(const Backends& backends) {
    g_backends = backends;
}

const Backends& backends() {
    return g_backends;
}

} // namespace eng
