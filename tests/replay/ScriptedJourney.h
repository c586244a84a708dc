#pragma once
// A scripted player's input from a fresh installation: past the opening animation and the
// title, the daily reward claimed, level 1-1 chosen, through the armory and the story, the
// tutorial of the first battle followed and the battle won. Used where a run of real play
// is needed without a bot.

#include "host/desktop/InputRecording.h"

#include <vector>

namespace bulwark::test {

/// The journey as a recording on date `date`, from no settings; it lasts `tail` frames after
/// the last tap.
inline InputRecording firstBattleJourney(DeviceDate date = {2026, 6, 15}, int tail = 600) {
    struct Tap {
        int wait; ///< frames before the touch goes down
        float x, y;
    };
    std::vector<Tap> taps = {
        {60, 740, 450},                  // skip the opening animation
        {120, 400, 240},                 // the title picture
        {120, 400, 240}, {90, 399, 210}, // claim the daily reward
        {120, 470, 153},                 // start
        {90, 176, 230},                  // level 1-1
        {90, 400, 240},                  // past the armory's introduction
        {60, 703, 42},                   // to battle
    };
    for (int i = 0; i < 12; ++i) {
        taps.push_back({45, 400, 240}); // the story, line by line
    }
    // Where each tutorial page wants its tap.
    const float spots[12][2] = {{400, 250}, {750, 135}, {750, 45}, {400, 210},
                                {75, 50},   {640, 450}, {600, 45}, {750, 240},
                                {75, 110},  {100, 380}, {75, 110}, {210, 245}};
    for (const auto& spot : spots) {
        taps.push_back({60, spot[0], spot[1]});
    }
    for (int i = 0; i < 40; ++i) {
        taps.push_back({20, 200.0f + static_cast<float>((i * 53) % 400),
                        150.0f + static_cast<float>((i * 37) % 200)});
    }
    InputRecording r;
    r.date = date;
    int frame = 0;
    using T = eng::InputEvent::Type;
    for (const Tap& t : taps) {
        frame += t.wait;
        r.events.push_back({frame, T::TouchBegan, 0, {t.x, t.y}});
        r.events.push_back({frame + 2, T::TouchEnded, 0, {t.x, t.y}});
        frame += 2;
    }
    r.frames = frame + tail;
    return r;
}

} // namespace bulwark::test
