#pragma once

#include "engine/Geometry.h"
#include "engine/Sprite.h"

#include <cstdint>

class SPX_Data;
struct SPX_SequenceItem;

/// A listener a caller may attach to a sprite; the runtime keeps it but never calls it.
class SPX_ISpriteEvent {
public:
    virtual ~SPX_ISpriteEvent();
};

/// A scene node playing one SPX_Data animation: the current action and its position in the
/// frame sequence, advanced by the wall clock (GE_GetTime) once per engine frame while the
/// node is running; draws the current frame and maps its collide rectangles into the
/// parent's space. Holds a reference to its SPX_Data. Made by SPX_Manager.
class SPX_Sprite : public eng::Sprite {
public:
    /// Prefer SPX_Manager::CreateSprite; public so that the manager can build it.
    SPX_Sprite();
    /// Releases the data.
    ~SPX_Sprite() override;

    /// Takes (and retains) data, plays action 0 and shows the first bitmap's texture. False
    /// for null data or when the engine sprite cannot be set up.
    bool InitSprite(SPX_Data* data);
    /// The animation (not owned by the caller; null before InitSprite).
    SPX_Data* GetData() const { return data_; }

    /// Plays action index: out-of-range indices are ignored. A different index, or restart,
    /// starts it from its first item and clears play end and play once. Every accepted call
    /// sets the content size to the bounds of the frame now shown.
    void SetAction(int index, bool restart);
    /// SetAction(index, false): asking again for the action playing changes nothing.
    void SetAction(int index) { SetAction(index, false); }
    /// Plays the named action; an unknown name or the current action changes nothing.
    void SetAction(const char* name);
    /// Index of the current action.
    int GetActionIndex() const { return actionIndex_; }
    int GetActionCount() const;
    /// The action's name (owned by the data), or null for an index out of range.
    const char* GetActionName(int index) const;
    /// Stops the current action on its last item instead of looping (call after SetAction).
    void setOnlyPlay() { playOnce_ = true; }
    /// True once the sequence ran past its last item (see NextFrame).
    bool IsPlayEnd() const { return playEnd_; }
    /// Milliseconds added to every item's delay.
    void SetDelay(unsigned ms) { extraDelay_ = ms; }

    /// The timing step at clock value now (ms): advances at most one item once the item's
    /// delay has passed (unsigned difference, so the clock may wrap).
    void Update(unsigned now);
    /// The per-frame update: Update(GE_GetTime()); the engine's step is ignored.
    void updateSpx(float dt);
    /// Next item; past the last one it loops (or stays, when playing once) and sets play end.
    void NextFrame();
    /// Previous item, wrapping to the last; play end untouched.
    void PrevFrame();

    int GetSequenceCount() const;
    int GetSequenceIndex() const { return sequenceIndex_; }
    /// Accepted when 0 <= i < GetSequenceCount().
    void SetSequenceIndex(int i);
    /// The frame index of the current item.
    int GetSequenceFrameIndex() const;
    /// The current item's delay plus the extra delay (ms).
    unsigned GetSequenceFrameDelay() const;

    /// Collide rectangles of the frame shown.
    int GetFrameCollideCount() const;
    /// Collide rectangle i in the parent's space: mirrored by the sprite-level transform,
    /// scaled by the node's scale, placed at the node's position (anchor, rotation and the
    /// parents' transforms are not applied). (0, 0, 0, 0) for an index out of range.
    eng::Rect GetFrameCollideFromIndex(int i) const;

    /// Sprite-level transform 0..7 (others ignored); 2 draws the frame mirrored about the
    /// node's local y axis.
    void SetTransform(int t);
    int GetTransform() const { return transform_; }
    void Rotate90Clockwise();
    void Rotate90Anticlockwise();
    void MirrorHorizontal();
    void MirrorVertical();

    void SetEventProc(SPX_ISpriteEvent* listener) { listener_ = listener; }
    SPX_ISpriteEvent* GetEventProc() const { return listener_; }

    /// Starts the per-frame update after the base behaviour.
    void onEnter() override;
    /// Draws the current frame at the local origin.
    void draw(eng::Renderer& renderer) override;
    /// The plain node visit (the engine sprite's own drawing path is not used).
    void visit(eng::Renderer& renderer) override;

    /// The renderer during draw(), null otherwise (the tile drawer draws through it).
    eng::Renderer* currentRenderer() const { return renderer_; }

private:
    void applyOperation(int op);
    void updateContentSize();
    const SPX_SequenceItem* currentItem() const;

    SPX_Data* data_ = nullptr;
    SPX_ISpriteEvent* listener_ = nullptr;
    int transform_ = 0;
    int actionIndex_ = 0;
    int sequenceIndex_ = 0;
    uint32_t frameStart_ = 0;
    uint32_t extraDelay_ = 0;
    bool restart_ = true;
    bool playEnd_ = false;
    bool playOnce_ = false;
    eng::Renderer* renderer_ = nullptr;
};
