#include "engine/ActionManager.h"

#include "engine/Node.h"
#include "engine/actions/Action.h"

#include <algorithm>
#include <cassert>

namespace eng {

struct ActionManager::Entry {
    Node* target;                 // retained while the entry lives
    std::vector<Action*> actions; // retained; null once removed
    bool paused = false;
    bool gone = false;   // dropped from the map between updates; deleted at the next compaction
    std::size_t due = 0; // actions present when the current update began
    bool hasActions() const {
        return std::any_of(actions.begin(), actions.end(), [](Action* a) { return a != nullptr; });
    }
};

ActionManager::ActionManager() = default;

ActionManager::~ActionManager() {
    // At process exit: drop what is left without calling back into nodes.
    for (Entry* e : entries_) {
        if (!e->gone) {
            for (Action* a : e->actions) {
                if (a) {
                    a->release();
                }
            }
            e->target->release();
        }
        delete e;
    }
}

ActionManager::Entry* ActionManager::find(Node* target) const {
    auto it = byTarget_.find(target);
    return it == byTarget_.end() ? nullptr : it->second;
}

void ActionManager::addAction(Action* action, Node* target, bool paused) {
    assert(action && target);
    if (!action || !target) {
        return;
    }
    Entry* e = find(target);
    if (!e) {
        e = new Entry{target, {}, paused};
        target->retain();
        entries_.push_back(e);
        byTarget_.emplace(target, e);
    }
    assert(std::find(e->actions.begin(), e->actions.end(), action) == e->actions.end() &&
           "runAction: this action already runs on this node; create a new one");
    action->retain();
    e->actions.push_back(action);
    action->startWithTarget(target);
}

void ActionManager::removeAction(Action* action) {
    if (!action) {
        return;
    }
    Entry* e = find(action->getOriginalTarget());
    if (!e) {
        return;
    }
    auto it = std::find(e->actions.begin(), e->actions.end(), action);
    if (it == e->actions.end()) {
        return;
    }
    *it = nullptr;
    if (action->getTarget()) {
        action->stop();
    }
    action->release();
    if (!updating_) {
        purgeEntry(e);
    }
}

void ActionManager::removeActionByTag(int tag, Node* target) {
    if (Action* a = getActionByTag(tag, target)) {
        removeAction(a);
    }
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    Entry* e = find(target);
    if (!e) {
        return;
    }
    for (Action*& slot : e->actions) {
        if (Action* a = slot) {
            slot = nullptr;
            if (a->getTarget()) {
                a->stop();
            }
            a->release();
        }
    }
    if (!updating_) {
        purgeEntry(e);
    }
}

void ActionManager::removeAllActions() {
    std::vector<Node*> targets;
    for (Entry* e : entries_) {
        if (!e->gone) {
            targets.push_back(e->target);
        }
    }
    for (Node* t : targets) {
        removeAllActionsFromTarget(t);
    }
}

Action* ActionManager::getActionByTag(int tag, Node* target) const {
    if (Entry* e = find(target)) {
        for (Action* a : e->actions) {
            if (a && a->getTag() == tag) {
                return a;
            }
        }
    }
    return nullptr;
}

unsigned ActionManager::numberOfRunningActionsInTarget(Node* target) const {
    Entry* e = find(target);
    if (!e) {
        return 0;
    }
    return static_cast<unsigned>(std::count_if(e->actions.begin(), e->actions.end(),
                                               [](Action* a) { return a != nullptr; }));
}

void ActionManager::pauseTarget(Node* target) {
    if (Entry* e = find(target)) {
        e->paused = true;
    }
}

void ActionManager::resumeTarget(Node* target) {
    if (Entry* e = find(target)) {
        e->paused = false;
    }
}

void ActionManager::update(float dt) {
    updating_ = true;
    // Entries and actions added while stepping start at the next update, also those added to
    // an entry not reached yet (slots are only nulled, never erased, until purge()).
    std::size_t entryCount = entries_.size();
    for (std::size_t i = 0; i < entryCount; ++i) {
        entries_[i]->due = entries_[i]->actions.size();
    }
    for (std::size_t i = 0; i < entryCount; ++i) {
        Entry* e = entries_[i];
        if (e->paused) {
            continue;
        }
        for (std::size_t j = 0; j < e->due && !e->paused; ++j) {
            Action* a = e->actions[j];
            if (!a) {
                continue;
            }
            a->retain();
            a->step(dt);
            if (e->actions[j] == a && a->isDone()) {
                e->actions[j] = nullptr;
                a->stop();
                a->release();
            }
            a->release();
        }
    }
    updating_ = false;
    purge();
}

// Between updates a removal tidies its own entry only (a scene's teardown removes the
// actions of every node in turn); an entry left empty leaves the map at once and the list in
// batches, in order.
void ActionManager::purgeEntry(Entry* e) {
    std::erase(e->actions, nullptr);
    if (!e->actions.empty() || e->gone) {
        return;
    }
    e->gone = true;
    byTarget_.erase(e->target);
    ++goneEntries_;
    Node* target = e->target;
    if (goneEntries_ >= 16 && 2 * goneEntries_ >= entries_.size()) {
        std::erase_if(entries_, [](Entry* x) {
            if (x->gone) {
                delete x;
                return true;
            }
            return false;
        });
        goneEntries_ = 0;
    }
    target->release(); // last: a node's destructor may touch the manager
}

void ActionManager::purge() {
    std::vector<Node*> released;
    for (Entry* e : entries_) {
        std::erase(e->actions, nullptr);
    }
    std::erase_if(entries_, [&](Entry* e) {
        if (e->gone) {
            delete e;
            return true;
        }
        if (!e->actions.empty()) {
            return false;
        }
        byTarget_.erase(e->target);
        released.push_back(e->target);
        delete e;
        return true;
    });
    goneEntries_ = 0;
    // Released last: a node's destructor may touch the manager.
    for (Node* n : released) {
        n->release();
    }
}

} // namespace eng
