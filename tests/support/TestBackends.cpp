// Linked into every test executable that uses the engine: the SDL image, font and audio back
// ends are installed before any test runs, also in tests that start no platform.
#include "engine/backend/sdl/SdlPlatform.h"

namespace {

struct TestBackends {
    TestBackends() { eng::sdl::installBackends(); }
};

const TestBackends g_backends;

} // namespace
