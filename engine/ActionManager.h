#pragma once

#include "engine/Object.h"

#include <unordered_map>
#include <vector>

namespace eng {

class Action;
class Node;

/// Steps every running action once per frame. Owns the actions it runs and keeps a
/// reference to each target while it has actions (as nodes do in Node::runAction).
class ActionManager {
public:
    ActionManager();
    ~ActionManager();
    ActionManager(const ActionManager&) = delete;
    ActionManager& operator=(const ActionManager&) = delete;

    /// Starts action on target; with paused it waits until the target is resumed.
    void addAction(Action* action, Node* target, bool paused);
    /// Stops and drops one action.
    void removeAction(Action* action);
    /// Stops the first action of target with the tag.
    void removeActionByTag(int tag, Node* target);
    /// Stops every action of target.
    void removeAllActionsFromTarget(Node* target);
    /// Stops every action.
    void removeAllActions();
    /// The first running action of target with the tag, or null.
    Action* getActionByTag(int tag, Node* target) const;
    /// Number of actions of target not yet finished.
    unsigned numberOfRunningActionsInTarget(Node* target) const;

    /// Freezes the actions of target.
    void pauseTarget(Node* target);
    /// Unfreezes them.
    void resumeTarget(Node* target);

    /// Steps every unpaused action by dt seconds and drops the finished ones.
    void update(float dt);

private:
    struct Entry;
    Entry* find(Node* target) const;
    void purgeEntry(Entry* e);
    void purge();

    std::vector<Entry*> entries_;
    std::unordered_map<Node*, Entry*> byTarget_;
    std::size_t goneEntries_ = 0; // entries_ that left the map, not yet deleted
    bool updating_ = false;
};

} // namespace eng
