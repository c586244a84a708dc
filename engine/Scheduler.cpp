#include "engine/Scheduler.h"

#include <algorithm>

namespace eng {

namespace {
// Float sums of 1/60 land a hair below round numbers; a tolerance far below one frame keeps
// "every 0.5 s" firing on frame 30, not 31.
constexpr float kTimeEpsilon = 1e-4f;
} // namespace

// What the scheduler holds for one target: its update and timers (also those dead but not
// yet purged are reachable only through the lists), so that per-target calls cost what the
// target has, not what the scheduler has.
struct Scheduler::TargetState {
    Object* target = nullptr;
    bool paused = false;
    bool dead = false;
    bool queued = false;           // in droppedInUpdate_
    UpdateEntry* update = nullptr; // the live one, if any
    std::vector<Timer*> timers;    // the live ones
};

struct Scheduler::UpdateEntry {
    TargetState* state;
    int priority;
    unsigned sequence;
    SchedulerFunc fn;
    bool dead = false;
};

struct Scheduler::Timer {
    TargetState* state;
    std::string key;
    SchedulerFunc fn;
    float interval;
    unsigned repeat;
    float delay;
    float elapsed = 0;
    unsigned executed = 0;
    bool useDelay = false;
    bool dead = false;
};

Scheduler::Scheduler() = default;

Scheduler::~Scheduler() {
    for (auto* e : updates_) {
        delete e;
    }
    for (auto* e : pendingUpdates_) {
        delete e;
    }
    for (auto* t : timers_) {
        delete t;
    }
    for (auto* t : pendingTimers_) {
        delete t;
    }
    for (auto& [target, state] : targets_) {
        delete state;
    }
    for (TargetState* state : deadStates_) {
        delete state;
    }
}

Scheduler::TargetState* Scheduler::stateFor(Object* target, bool create, bool paused) {
    auto it = targets_.find(target);
    if (it != targets_.end()) {
        if (it->second->dead && create) {
            it->second->dead = false;
            it->second->paused = paused;
        }
        return it->second->dead ? nullptr : it->second;
    }
    if (!create) {
        return nullptr;
    }
    auto* state = new TargetState;
    state->target = target;
    state->paused = paused;
    targets_.emplace(target, state);
    return state;
}

// Entries die at once but leave the lists in batches (see purgeIfMostlyDead): a callback
// running now may still be reached through them. Out of an update their callbacks go at
// once, so that what they hold is released when the caller expects.
void Scheduler::kill(UpdateEntry* e) {
    e->dead = true;
    e->state->update = nullptr;
    ++deadEntries_;
    if (!updating_) {
        e->fn = nullptr;
    }
}

void Scheduler::kill(Timer* t) {
    t->dead = true;
    std::erase(t->state->timers, t);
    ++deadEntries_;
    if (!updating_) {
        t->fn = nullptr;
    }
}

// A target without entries leaves the map now (outside an update) or at the purge after the
// update.
void Scheduler::dropState(TargetState* state) {
    state->dead = true;
    if (!updating_) {
        targets_.erase(state->target);
        deadStates_.push_back(state); // dead entries may still point at it until the purge
    } else if (!state->queued) {
        state->queued = true; // a call-back may still bring it back before the purge
        droppedInUpdate_.push_back(state);
    }
}

Scheduler::Timer* Scheduler::findTimer(Object* target, const std::string& key) const {
    auto it = targets_.find(target);
    if (it == targets_.end() || it->second->dead) {
        return nullptr;
    }
    for (Timer* t : it->second->timers) {
        if (t->key == key) {
            return t;
        }
    }
    return nullptr;
}

void Scheduler::scheduleUpdate(Object* target, int priority, bool paused, SchedulerFunc fn) {
    unscheduleUpdate(target);
    TargetState* state = stateFor(target, true, paused);
    auto* entry = new UpdateEntry{state, priority, nextSequence_++, std::move(fn)};
    state->update = entry;
    if (updating_) {
        pendingUpdates_.push_back(entry);
        return;
    }
    auto pos = std::upper_bound(updates_.begin(), updates_.end(), entry,
                                [](const UpdateEntry* a, const UpdateEntry* b) {
                                    return a->priority != b->priority ? a->priority < b->priority
                                                                      : a->sequence < b->sequence;
                                });
    updates_.insert(pos, entry);
}

void Scheduler::unscheduleUpdate(Object* target) {
    TargetState* state = stateFor(target, false);
    if (state && state->update) {
        kill(state->update);
        purgeIfMostlyDead();
    }
}

void Scheduler::schedule(Object* target, const std::string& key, SchedulerFunc fn, float interval,
                         unsigned repeat, float delay, bool paused) {
    if (Timer* t = findTimer(target, key)) {
        t->interval = interval;
        return;
    }
    TargetState* state = stateFor(target, true, paused);
    auto* timer = new Timer{state, key, std::move(fn), interval, repeat, delay};
    timer->useDelay = delay > 0;
    state->timers.push_back(timer);
    (updating_ ? pendingTimers_ : timers_).push_back(timer);
}

void Scheduler::unschedule(Object* target, const std::string& key) {
    if (Timer* t = findTimer(target, key)) {
        kill(t);
        purgeIfMostlyDead();
    }
}

bool Scheduler::isScheduled(Object* target, const std::string& key) const {
    return findTimer(target, key) != nullptr;
}

void Scheduler::unscheduleAllForTarget(Object* target) {
    auto it = targets_.find(target);
    if (it == targets_.end() || it->second->dead) {
        return;
    }
    TargetState* state = it->second;
    if (state->update) {
        kill(state->update);
    }
    while (!state->timers.empty()) {
        kill(state->timers.back());
    }
    dropState(state);
    purgeIfMostlyDead();
}

void Scheduler::unscheduleAll() {
    for (auto* list : {&updates_, &pendingUpdates_}) {
        for (UpdateEntry* e : *list) {
            if (!e->dead) {
                kill(e);
            }
        }
    }
    for (auto* list : {&timers_, &pendingTimers_}) {
        for (Timer* t : *list) {
            if (!t->dead) {
                kill(t);
            }
        }
    }
    std::vector<TargetState*> states;
    for (auto& [target, state] : targets_) {
        if (!state->dead) {
            states.push_back(state);
        }
    }
    for (TargetState* state : states) {
        dropState(state);
    }
    if (!updating_) {
        purge();
    }
}

void Scheduler::pauseTarget(Object* target) {
    stateFor(target, true, true)->paused = true;
}

void Scheduler::resumeTarget(Object* target) {
    if (TargetState* state = stateFor(target, false)) {
        state->paused = false;
    }
}

bool Scheduler::isTargetPaused(Object* target) const {
    auto it = targets_.find(target);
    return it != targets_.end() && !it->second->dead && it->second->paused;
}

void Scheduler::beginFrame() {
    updating_ = true;
}

void Scheduler::update(float dt) {
    updating_ = true;
    for (std::size_t i = 0; i < updates_.size(); ++i) {
        UpdateEntry* e = updates_[i];
        if (e->dead || e->state->paused) {
            continue;
        }
        // The callback may release the last reference to its own node.
        Object* target = e->state->target;
        target->retain();
        e->fn(dt);
        target->release();
    }
    for (std::size_t i = 0; i < timers_.size(); ++i) {
        Timer* t = timers_[i];
        if (t->dead || t->state->paused) {
            continue;
        }
        t->elapsed += dt;
        float due = t->useDelay ? t->delay : t->interval;
        if (t->elapsed + kTimeEpsilon < due) {
            continue;
        }
        float elapsed = t->elapsed;
        if (t->useDelay) {
            t->useDelay = false;
            t->elapsed = std::max(0.0f, t->elapsed - t->delay);
        } else {
            t->elapsed = std::max(0.0f, t->elapsed - t->interval);
        }
        // No catch-up bursts after a long frame.
        if (t->interval <= 0 || t->elapsed >= t->interval) {
            t->elapsed = 0;
        }
        bool last = t->repeat != kRepeatForever && t->executed >= t->repeat;
        ++t->executed;
        if (last) {
            kill(t);
        }
        // A timer unscheduled by its own callback stays in the list, its callback intact,
        // until the purge after this loop.
        Object* target = t->state->target;
        target->retain();
        t->fn(elapsed);
        target->release();
    }
    updating_ = false;
    purge();
}

void Scheduler::purgeIfMostlyDead() {
    // Amortised: a purge walks every list, so it waits until half of them is dead.
    if (!updating_ && deadEntries_ >= 16 &&
        2 * deadEntries_ >=
            updates_.size() + timers_.size() + pendingUpdates_.size() + pendingTimers_.size()) {
        purge();
    }
}

void Scheduler::purge() {
    auto deadUpdate = [](UpdateEntry* e) {
        if (e->dead) {
            delete e;
            return true;
        }
        return false;
    };
    auto deadTimer = [](Timer* t) {
        if (t->dead) {
            delete t;
            return true;
        }
        return false;
    };
    if (deadEntries_ > 0) {
        std::erase_if(updates_, deadUpdate);
        std::erase_if(pendingUpdates_, deadUpdate);
        std::erase_if(timers_, deadTimer);
        std::erase_if(pendingTimers_, deadTimer);
        deadEntries_ = 0;
    }
    for (UpdateEntry* e : pendingUpdates_) {
        auto pos = std::upper_bound(
            updates_.begin(), updates_.end(), e, [](const UpdateEntry* a, const UpdateEntry* b) {
                return a->priority != b->priority ? a->priority < b->priority
                                                  : a->sequence < b->sequence;
            });
        updates_.insert(pos, e);
    }
    pendingUpdates_.clear();
    timers_.insert(timers_.end(), pendingTimers_.begin(), pendingTimers_.end());
    pendingTimers_.clear();
    // States dropped during an update are still in the map (a call-back may have brought
    // them back); the others wait in deadStates_ for their entries to go first.
    for (TargetState* state : droppedInUpdate_) {
        state->queued = false;
        auto it = targets_.find(state->target);
        if (state->dead && it != targets_.end() && it->second == state) {
            targets_.erase(it);
            deadStates_.push_back(state);
        }
    }
    droppedInUpdate_.clear();
    for (TargetState* state : deadStates_) {
        delete state;
    }
    deadStates_.clear();
}

} // namespace eng
