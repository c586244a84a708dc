/*
 * Creates a parent node for sprites that share one texture and watches that they do. Each addChild
 * overload runs check() first and then passes the child to Node, so a mismatch is logged but never
 * refused.
 */
#include "engine/SpriteBatchNode.h"

#include "engine/Log.h"
#include "engine/Sprite.h"
#include "engine/TextureCache.h"

namespace eng {

SpriteBatchNode* SpriteBatchNode::create(const std::string& imageFile, unsigned capacity) {
    // A missing image (logged once by the texture cache) gives no batch.
    Texture2D* texture = TextureCache::getInstance()->addImage(imageFile);
    return texture ? createWithTexture(texture, capacity) : nullptr;
}

SpriteBatchNode* SpriteBatchNode::createWithTexture(Texture2D* texture, unsigned capacity) {
    auto* batch = new SpriteBatchNode();
    // Until autorelease() is called the batch belongs to this function alone, so a failed set-up
    // deletes it directly.
    if (!batch->initWithTexture(texture, capacity)) {
        delete batch;
        return nullptr;
    }
    batch->autorelease();
    return batch;
}

// The capacity is ignored: nothing is reserved and the number of children is not limited by it.
bool SpriteBatchNode::initWithTexture(Texture2D* texture, unsigned /*capacity*/) {
    if (!Node::init()) {
        return false;
    }
    texture_ = texture;
    return true;
}

// Runs only when a child is added; a texture changed later, on the sprite or the batch, is not
// noticed. A null child is left to Node::addChild().
void SpriteBatchNode::check(Node* child) const {
    if (!child) {
        return;
    }
    auto* sprite = dynamic_cast<Sprite*>(child);
    if (!sprite || sprite->getTexture() != texture_.get()) {
        // The key holds the texture's path, so many stray children, or several batches of the same
        // image, share one message.
        logOnce("batch:" + (texture_ ? texture_->getPath() : std::string("(none)")),
                "sprite batch of '%s' got a child with another texture; it is drawn apart",
                texture_ ? texture_->getPath().c_str() : "(no texture)");
    }
}

void SpriteBatchNode::addChild(Node* child) {
    check(child);
    Node::addChild(child);
}

void SpriteBatchNode::addChild(Node* child, int z) {
    check(child);
    Node::addChild(child, z);
}

void SpriteBatchNode::addChild(Node* child, int z, int tag) {
    check(child);
    Node::addChild(child, z, tag);
}

} // namespace eng
