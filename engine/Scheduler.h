#pragma once

#include "engine/Object.h"

#include <functional>
#include <limits>
#include <string>
#include <unordered_map>
#include <vector>

namespace eng {

/// A per-frame or interval callback; receives the seconds since it last ran.
using SchedulerFunc = std::function<void(float)>;

/// Repeat count meaning "until unscheduled".
inline constexpr unsigned kRepeatForever = std::numeric_limits<unsigned>::max();

/// Runs per-frame updates and interval timers, grouped by target so that one target can be
/// paused and resumed as a whole. Targets are not owned; each is retained while one of its
/// callbacks runs, so a callback may remove (and release) its own node. Entries added or
/// removed during update() take effect safely: removed ones never run again, added ones
/// start at the next update().
class Scheduler {
public:
    Scheduler();
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    /// Calls fn(dt) every frame; lower priority runs first (ties: order of scheduling).
    /// Scheduling again for the same target replaces the callback.
    void scheduleUpdate(Object* target, int priority, bool paused, SchedulerFunc fn);
    /// Stops the per-frame update of target.
    void unscheduleUpdate(Object* target);

    /// Calls fn every interval seconds (0 = every frame), repeat + 1 times in all (or
    /// forever with kRepeatForever); the first call comes after delay seconds when delay > 0,
    /// else after interval. The key names the timer within its target; scheduling an
    /// existing key changes its interval only.
    void schedule(Object* target, const std::string& key, SchedulerFunc fn, float interval,
                  unsigned repeat = kRepeatForever, float delay = 0, bool paused = false);
    /// Stops one timer.
    void unschedule(Object* target, const std::string& key);
    /// True while the timer exists.
    bool isScheduled(Object* target, const std::string& key) const;
    /// Stops the update and every timer of target.
    void unscheduleAllForTarget(Object* target);
    /// Stops everything.
    void unscheduleAll();

    /// Freezes the update and timers of target (they keep their elapsed time).
    void pauseTarget(Object* target);
    /// Unfreezes them.
    void resumeTarget(Object* target);
    /// True when target is paused (false for unknown targets).
    bool isTargetPaused(Object* target) const;

    /// Opens the frame that the next update() closes: what is scheduled in between (by the
    /// director's action step) starts at the following frame, as if scheduled during update().
    void beginFrame();
    /// Advances everything by dt seconds: updates first, then timers.
    void update(float dt);

private:
    struct UpdateEntry;
    struct Timer;
    struct TargetState;
    TargetState* stateFor(Object* target, bool create, bool paused = false);
    Timer* findTimer(Object* target, const std::string& key) const;
    void kill(UpdateEntry* e);
    void kill(Timer* t);
    void dropState(TargetState* state);
    void purgeIfMostlyDead();
    void purge();

    std::vector<UpdateEntry*> updates_;
    std::vector<UpdateEntry*> pendingUpdates_;
    std::vector<Timer*> timers_;
    std::vector<Timer*> pendingTimers_;
    std::unordered_map<Object*, TargetState*> targets_; // live ones (and some dropped in update)
    std::vector<TargetState*> deadStates_;              // out of the map, deleted at the next purge
    std::vector<TargetState*> droppedInUpdate_; // dropped while updating: checked at the purge
    std::size_t deadEntries_ = 0;               // dead entries still in the lists
    bool updating_ = false;
    unsigned nextSequence_ = 0;
};

} // namespace eng
