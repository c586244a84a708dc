// The screenshot tour's walk over every screen and overlay, recorded: a golden per group of
// the walk. Where the tour leaves a front-end screen for the next, the back key is pressed
// first, so that the trace shows where each screen's back key leads.

#include "tests/support/RecordingHost.h"
#include "tests/support/TourSteps.h"
#include "tests/trace/TraceGolden.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

using namespace bulwark::test;

// The pictures after which the walk runs another screen: the back key goes there first.
const std::set<std::string> kBackAfter = {"intro-enemy",
                                          "title",
                                          "daily-reward-claimed",
                                          "main-menu",
                                          "help",
                                          "achievements",
                                          "level-select-fresh",
                                          "story-scene-first",
                                          "level-select-progress",
                                          "armory",
                                          "armory-offer-next-gun"};

void walk(const std::string& name, void (*group)(TourHooks&)) {
    checkTrace("tour-" + name, [group](TraceRecorder& trace) {
        resetRandom();
        CallLog calls;
        TourHooks hooks;
        hooks.started = [&](GameSession&) {
            setHostBridge(&calls);
            calls.sms.clear();
            calls.quits.clear();
            trace.watchHost(&calls.sms, &calls.quits);
            trace.gameStarted("");
            trace.note("fresh install");
        };
        hooks.shot = [&](GameSession& s, const std::string& picture) {
            trace.note("picture " + picture);
            if (kBackAfter.count(picture) != 0) {
                trace.note("back key");
                s.h().key(Key::Back);
                s.h().step(40);
            }
        };
        hooks.fail = [](const std::string& what) { ADD_FAILURE() << what; };
        trace.attach();
        group(hooks);
        trace.detach();
    });
}

TEST(TourTrace, FrontEnd) {
    walk("front-end", tourFrontEnd);
}

TEST(TourTrace, LevelSelectWithProgress) {
    walk("level-select", tourLevelSelectWithProgress);
}

TEST(TourTrace, Armory) {
    walk("armory", [](TourHooks& hooks) {
        tourArmory(hooks);
        tourArmoryOffer(hooks);
    });
}

TEST(TourTrace, Battles) {
    walk("battles", tourBattles);
}

TEST(TourTrace, Bosses) {
    walk("bosses", tourBosses);
}

TEST(TourTrace, Effects) {
    walk("effects", tourEffects);
}

TEST(TourTrace, Overlays) {
    walk("overlays", tourOverlays);
}

TEST(TourTrace, Results) {
    walk("results", tourResults);
}

} // namespace
