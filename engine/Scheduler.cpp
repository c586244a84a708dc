#include "engine/Scheduler.h"

#include <algorithm>

namespace eng {

namespace {
// Float sums of 1/60 land a hair below round numbers; a tolerance far below one frame keeps
// "every 0.5 s" firing on frame 30, not 31.
constexpr float kTimeEpsilon = 1e-4f;
} // namespace

struct Scheduler::TargetState {
    Object* target;
    bool paused;
    bool dead = false;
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
    auto* state = new TargetState{target, paused};
    targets_.emplace(target, state);
    return state;
}

void Scheduler::scheduleUpdate(Object* target, int priority, bool paused, SchedulerFunc fn) {
    unscheduleUpdate(target);
    TargetState* state = stateFor(target, true, paused);
    auto* entry = new UpdateEntry{state, priority, nextSequence_++, std::move(fn)};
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
    for (auto* list : {&updates_, &pendingUpdates_}) {
        for (UpdateEntry* e : *list) {
            if (!e->dead && e->state->target == target) {
                e->dead = true;
            }
        }
    }
    if (!updating_) {
        purge();
    }
}

void Scheduler::schedule(Object* target, const std::string& key, SchedulerFunc fn, float interval,
                         unsigned repeat, float delay, bool paused) {
    for (auto* list : {&timers_, &pendingTimers_}) {
        for (Timer* t : *list) {
            if (!t->dead && t->state->target == target && t->key == key) {
                t->interval = interval;
                return;
            }
        }
    }
    TargetState* state = stateFor(target, true, paused);
    auto* timer = new Timer{state, key, std::move(fn), interval, repeat, delay};
    timer->useDelay = delay > 0;
    (updating_ ? pendingTimers_ : timers_).push_back(timer);
}

void Scheduler::unschedule(Object* target, const std::string& key) {
    for (auto* list : {&timers_, &pendingTimers_}) {
        for (Timer* t : *list) {
            if (!t->dead && t->state->target == target && t->key == key) {
                t->dead = true;
            }
        }
    }
    if (!updating_) {
        purge();
    }
}

bool Scheduler::isScheduled(Object* target, const std::string& key) const {
    for (auto* list : {&timers_, &pendingTimers_}) {
        for (const Timer* t : *list) {
            if (!t->dead && t->state->target == target && t->key == key) {
                return true;
            }
        }
    }
    return false;
}

void Scheduler::unscheduleAllForTarget(Object* target) {
    auto it = targets_.find(target);
    if (it == targets_.end()) {
        return;
    }
    TargetState* state = it->second;
    for (auto* list : {&updates_, &pendingUpdates_}) {
        for (UpdateEntry* e : *list) {
            if (e->state == state) {
                e->dead = true;
            }
        }
    }
    for (auto* list : {&timers_, &pendingTimers_}) {
        for (Timer* t : *list) {
            if (t->state == state) {
                t->dead = true;
            }
        }
    }
    state->dead = true;
    if (!updating_) {
        purge();
    }
}

void Scheduler::unscheduleAll() {
    for (auto& [target, state] : targets_) {
        state->dead = true;
    }
    for (auto* list : {&updates_, &pendingUpdates_}) {
        for (UpdateEntry* e : *list) {
            e->dead = true;
        }
    }
    for (auto* list : {&timers_, &pendingTimers_}) {
        for (Timer* t : *list) {
            t->dead = true;
        }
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
            t->dead = true;
        }
        Object* target = t->state->target;
        target->retain();
        SchedulerFunc fn = t->fn; // the callback may unschedule (and so destroy) itself
        fn(elapsed);
        target->release();
    }
    updating_ = false;
    purge();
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
    std::erase_if(updates_, deadUpdate);
    std::erase_if(pendingUpdates_, deadUpdate);
    std::erase_if(timers_, deadTimer);
    std::erase_if(pendingTimers_, deadTimer);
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
    for (auto it = targets_.begin(); it != targets_.end();) {
        if (it->second->dead) {
            delete it->second;
            it = targets_.erase(it);
        } else {
            ++it;
        }
    }
}

} // namespace eng
