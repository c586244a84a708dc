// Linked into every test executable: the environment the tests need, so that a bare ctest (or
// running a test executable by hand) behaves like scripts/test. Values already set win.
#include <cstdlib>

namespace {

struct TestEnvironment {
    TestEnvironment() {
        // No window on a desktop and no noise from the speakers; children inherit these.
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
    }
};

const TestEnvironment g_environment;

} // namespace
