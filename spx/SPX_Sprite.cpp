/*
 * Plays a loaded animation as an engine node. The current action and the position in its sequence
 * select a step, the step names a frame, and the frame's elements are drawn. A scheduled callback
 * feeds the clock to the stepping code, while drawing only reads the position reached. Drawing
 * loops back into this code: the frame calls the installed tile drawer, which asks the sprite for
 * its renderer and data. The sprite holds a reference on the data as long as it uses it.
 */
#include "spx/SPX_Sprite.h"

#include "engine/Renderer.h"
#include "io/GE_Time.h"
#include "spx/SPX_Data.h"
#include "spx/SPX_Rect.h"
#include "spx/SPX_Render.h"
#include "spx/SPX_Transform.h"

namespace {

void drawTileElement(SPX_Sprite* sprite, const SPX_TileElement& element, float x, float y) {
    eng::Renderer* renderer = sprite != nullptr ? sprite->currentRenderer() : nullptr;
    const SPX_Data* data = sprite != nullptr ? sprite->GetData() : nullptr;
    if (renderer == nullptr || data == nullptr) {
        return;
    }
    // Indices were checked when the file was loaded.
    const SPX_TileSet& set = data->GetTileSets()[static_cast<size_t>(element.tileSetIndex)];
    SPX_FloatRect source;
    if (!set.GetTileRect(element.tileIndex, source)) {
        return;
    }
    eng::Texture2D* texture =
        data->GetBitmaps()[static_cast<size_t>(set.bitmapIndex)].texture.get();
    // Offsets in the file run y down, so an element at (5, 12) is placed at (5, -12) in node
    // space.
    SPX_DrawTile(*renderer, texture, source.x, source.y, source.width, source.height,
                 element.transform, x + element.position.x, -(y + element.position.y));
}

} // namespace

SPX_ISpriteEvent::~SPX_ISpriteEvent() = default;

SPX_Sprite::SPX_Sprite() {
    // Tile elements draw nothing until a drawer is installed; doing it here means it is in place
    // before a sprite can draw.
    SPX_SetTileDrawer(drawTileElement);
}

SPX_Sprite::~SPX_Sprite() {
    if (data_ != nullptr) {
        data_->release();
    }
}

bool SPX_Sprite::InitSprite(SPX_Data* data) {
    if (data == nullptr || !eng::Sprite::init()) {
        return false;
    }
    // Retaining first keeps the data alive when the same object is passed in again.
    data->retain();
    if (data_ != nullptr) {
        data_->release();
    }
    data_ = data;
    actionIndex_ = -1; // so that action 0 starts afresh
    // If the new data has no actions this call changes nothing, the index stays -1 and the sprite
    // draws nothing.
    SetAction(0);
    if (!data_->GetBitmaps().empty()) {
        setTexture(data_->GetBitmaps()[0].texture.get());
    }
    return true;
}

// A result that is not null also proves data_ is set, which callers rely on when they use data_
// unchecked. The pointer leads into the data and is valid only while that is held.
const SPX_SequenceItem* SPX_Sprite::currentItem() const {
    if (data_ == nullptr || actionIndex_ < 0 || actionIndex_ >= GetActionCount()) {
        return nullptr;
    }
    const auto& items = data_->GetActions()[static_cast<size_t>(actionIndex_)].sequence.items;
    if (sequenceIndex_ < 0 || static_cast<size_t>(sequenceIndex_) >= items.size()) {
        return nullptr;
    }
    return &items[static_cast<size_t>(sequenceIndex_)];
}

void SPX_Sprite::updateContentSize() {
    const SPX_SequenceItem* item = currentItem();
    if (item != nullptr) {
        const SPX_FloatRect& b = data_->GetFrames()[static_cast<size_t>(item->frameIndex)].bounds;
        setContentSize(eng::Size(b.width, b.height));
    }
}

void SPX_Sprite::SetAction(int index, bool restart) {
    if (index < 0 || index >= GetActionCount()) {
        return;
    }
    // A fresh start also clears playOnce_, so playing once has to be requested after the action is
    // chosen.
    if (restart || index != actionIndex_) {
        actionIndex_ = index;
        sequenceIndex_ = 0;
        // No time is known here; the next Update takes its own time as the start of the first
        // step.
        restart_ = true;
        playEnd_ = false;
        playOnce_ = false;
    }
    // Also runs when the action is unchanged. NextFrame does not resize, so the size stays that of
    // the step current at this call.
    updateContentSize();
}

void SPX_Sprite::SetAction(const char* name) {
    if (data_ == nullptr) {
        return;
    }
    int index = data_->GetActionIndex(name);
    // Naming the action already playing lets it run on, so repeated calls do not hold it at its
    // first step.
    if (index < 0 || index == actionIndex_) {
        return;
    }
    SetAction(index, true);
}

int SPX_Sprite::GetActionCount() const {
    return data_ != nullptr ? static_cast<int>(data_->GetActions().size()) : 0;
}

const char* SPX_Sprite::GetActionName(int index) const {
    if (index < 0 || index >= GetActionCount()) {
        return nullptr;
    }
    return data_->GetActions()[static_cast<size_t>(index)].name;
}

void SPX_Sprite::Update(unsigned now) {
    if (restart_) {
        frameStart_ = now;
        restart_ = false;
    }
    // Unsigned subtraction survives a clock wrap: from 4294967290 to 10 is 16 ms. At most one step
    // is taken per call and lost time is not made up: with a delay of 100 and a start at 0, an
    // Update at 130 steps, and the next step is due at 230. A zero delay steps on every call.
    if (static_cast<uint32_t>(now - frameStart_) >= GetSequenceFrameDelay()) {
        NextFrame();
        frameStart_ = now;
    }
}

void SPX_Sprite::updateSpx(float) {
    Update(static_cast<unsigned>(GE_GetTime()));
}

void SPX_Sprite::NextFrame() {
    int count = GetSequenceCount();
    if (count == 0) {
        return;
    }
    ++sequenceIndex_;
    // With 3 steps, advancing from step 2 returns to 0, or stays at 2 when playing once; both set
    // playEnd_. When looping, the next advance clears it again unless the sequence has a single
    // step.
    if (sequenceIndex_ >= count) {
        sequenceIndex_ = playOnce_ ? count - 1 : 0;
        playEnd_ = true;
    } else {
        playEnd_ = false;
    }
}

void SPX_Sprite::PrevFrame() {
    int count = GetSequenceCount();
    if (count == 0) {
        return;
    }
    sequenceIndex_ = sequenceIndex_ == 0 ? count - 1 : sequenceIndex_ - 1;
}

int SPX_Sprite::GetSequenceCount() const {
    if (data_ == nullptr || actionIndex_ < 0 || actionIndex_ >= GetActionCount()) {
        return 0;
    }
    return static_cast<int>(
        data_->GetActions()[static_cast<size_t>(actionIndex_)].sequence.items.size());
}

void SPX_Sprite::SetSequenceIndex(int i) {
    if (i >= 0 && i < GetSequenceCount()) {
        sequenceIndex_ = i;
    }
}

int SPX_Sprite::GetSequenceFrameIndex() const {
    const SPX_SequenceItem* item = currentItem();
    // 0 can mean frame 0 or that there is no current step.
    return item != nullptr ? item->frameIndex : 0;
}

unsigned SPX_Sprite::GetSequenceFrameDelay() const {
    const SPX_SequenceItem* item = currentItem();
    return (item != nullptr ? item->delay : 0u) + extraDelay_;
}

int SPX_Sprite::GetFrameCollideCount() const {
    const SPX_SequenceItem* item = currentItem();
    return item != nullptr ? data_->GetFrames()[static_cast<size_t>(item->frameIndex)].collideCount
                           : 0;
}

eng::Rect SPX_Sprite::GetFrameCollideFromIndex(int i) const {
    if (i < 0 || i >= GetFrameCollideCount()) {
        return eng::Rect(0, 0, 0, 0);
    }
    const SPX_Frame& frame = data_->GetFrames()[static_cast<size_t>(currentItem()->frameIndex)];
    const SPX_FloatRect& c = frame.collides[static_cast<size_t>(i)];
    // The stored y is the lower edge, y down, so subtracting it from the position gives the bottom
    // of a y-up rectangle. With transform 0, scale 1 and position (100, 50), the zone (2, 20, 8,
    // 17) becomes (102, 30, 8, 17).
    SPX_Rect r(c.x, c.y, c.width, c.height);
    r.Transform(transform_);
    float x = r.GetX1() * getScaleX();
    float w = r.GetX2() * getScaleX();
    float y = r.GetY1() * getScaleY();
    float h = r.GetY2() * getScaleY();
    return eng::Rect(x + getPositionX(), getPositionY() - y, w, h);
}

void SPX_Sprite::SetTransform(int t) {
    if (t >= 0 && t <= 7) {
        transform_ = t;
    }
}

void SPX_Sprite::applyOperation(int op) {
    int next = transform_;
    // Working on a copy leaves transform_ as it was when the operation is refused.
    if (SPX_GetRotate(transform_, op, next) == 0) {
        transform_ = next;
    }
}

void SPX_Sprite::Rotate90Clockwise() {
    applyOperation(SPX_ROTATE_CLOCKWISE);
}

void SPX_Sprite::Rotate90Anticlockwise() {
    applyOperation(SPX_ROTATE_ANTICLOCKWISE);
}

void SPX_Sprite::MirrorHorizontal() {
    applyOperation(SPX_ROTATE_MIRROR_HORIZONTAL);
}

void SPX_Sprite::MirrorVertical() {
    applyOperation(SPX_ROTATE_MIRROR_VERTICAL);
}

void SPX_Sprite::onEnter() {
    eng::Sprite::onEnter();
    schedule(&SPX_Sprite::updateSpx);
}

void SPX_Sprite::draw(eng::Renderer& renderer) {
    const SPX_SequenceItem* item = currentItem();
    if (item == nullptr) {
        return;
    }
    const SPX_Frame& frame = data_->GetFrames()[static_cast<size_t>(item->frameIndex)];
    renderer.pushMatrix();
    if (transform_ == SPX_TRANS_MIRROR_HORIZONTAL) {
        // Mirrors about the node's x = 0: a tile spanning 5 to 21 appears from -21 to -5.
        renderer.multiplyMatrix(eng::AffineTransform::scale(-1, 1));
    }
    // Render has no renderer parameter, so the tile drawer gets it from the sprite; the pointer is
    // set just for this call.
    renderer_ = &renderer;
    frame.Render(this, 0, 0);
    renderer_ = nullptr;
    renderer.popMatrix();
}

void SPX_Sprite::visit(eng::Renderer& renderer) {
    eng::Node::visit(renderer);
}
