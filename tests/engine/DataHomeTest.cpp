// The base of per-user data folders on Unix: an empty or relative value counts as unset, and
// the account's home directory stands in for a missing HOME.

#include "engine/backend/sdl/SdlPlatform.h"

#include <gtest/gtest.h>

namespace {

TEST(DataHome, EmptyOrRelativeValuesCountAsUnset) {
    struct Case {
        const char* xdg;
        const char* home;
        const char* account;
        const char* base;
    } cases[] = {
        {"/x", "/h", "/a", "/x"},
        {nullptr, "/h", "/a", "/h/.local/share"},
        {"", "/h", "/a", "/h/.local/share"},
        {"share", "/h", "/a", "/h/.local/share"},
        {nullptr, "", "/a", "/a/.local/share"},
        {nullptr, nullptr, "/a", "/a/.local/share"},
        {"", "home", "/a", "/a/.local/share"},
        {nullptr, "", "", ""},
        {nullptr, nullptr, nullptr, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(eng::sdl::unixDataHome(c.xdg, c.home, c.account), c.base)
            << (c.xdg ? c.xdg : "(unset)") << " " << (c.home ? c.home : "(unset)") << " "
            << (c.account ? c.account : "(none)");
    }
}

} // namespace
