#pragma once

#include "engine/Node.h"
#include "engine/Texture2D.h"

#include <string>

namespace eng {

/// A parent of sprites that all show one texture, so that the renderer sends them to the
/// device in one batch. A child with another texture (or no sprite) is still added and drawn,
/// but logged once: it splits the batch. Holds its texture (null only when made with
/// a null texture).
class SpriteBatchNode : public Node {
public:
    /// A batch (autoreleased) for an image file; capacity is a hint of the number of sprites.
    /// Null when the image is missing.
    static SpriteBatchNode* create(const std::string& imageFile, unsigned capacity = 29);
    /// A batch for a texture (may be null).
    static SpriteBatchNode* createWithTexture(Texture2D* texture, unsigned capacity = 29);
    /// Sets the batch up.
    bool initWithTexture(Texture2D* texture, unsigned capacity);

    /// The texture every child shares.
    Texture2D* getTexture() const { return texture_.get(); }
    /// Replaces the shared texture (children keep theirs).
    void setTexture(Texture2D* texture) { texture_ = texture; }

    void addChild(Node* child) override;
    void addChild(Node* child, int z) override;
    void addChild(Node* child, int z, int tag) override;

protected:
    SpriteBatchNode() = default;

private:
    void check(Node* child) const;

    Ref<Texture2D> texture_;
};

} // namespace eng
