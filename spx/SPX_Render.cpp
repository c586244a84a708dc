/*
 * Fetches textures through the engine's shared cache and draws single tiles from them as textured
 * quads. A source rectangle given by corners is reduced to origin and size, placed by the tile
 * matrix and handed to the renderer as four vertices in node space. Source positions run y down,
 * node space y up.
 */
#include "spx/SPX_Render.h"

#include "engine/Director.h"
#include "engine/Renderer.h"
#include "engine/Texture2D.h"
#include "engine/TextureCache.h"
#include "spx/SPX_Transform.h"

eng::Texture2D* SPX_CreateTexture(const char* file) {
    if (file == nullptr || *file == '\0') {
        return nullptr;
    }
    eng::Texture2D* texture = eng::TextureCache::getInstance()->addImage(file);
    if (texture != nullptr) {
        // The filter is set on the shared texture itself, so it affects other users of the same
        // image too.
        texture->setAntiAliasTexParameters();
    }
    return texture;
}

void SPX_DeleteTexture(eng::Texture2D* texture) {
    if (texture != nullptr) {
        eng::TextureCache::getInstance()->removeTexture(texture);
    }
}

std::shared_ptr<eng::Texture2D> SPX_LoadBitmapTexture(const char* file) {
    eng::Texture2D* texture = SPX_CreateTexture(file);
    if (texture == nullptr) {
        return nullptr;
    }
    // This reference is given back by the deleter below, so the texture stays alive after
    // SPX_DeleteTexture has dropped it from the cache.
    texture->retain();
    return std::shared_ptr<eng::Texture2D>(texture, [](eng::Texture2D* t) { t->release(); });
}

void SPX_DrawTile(eng::Renderer& renderer, eng::Texture2D* texture, float sx, float sy, float w,
                  float h, int transform, float a, float b) {
    // The sizes are divisors for u and v below.
    if (texture == nullptr || texture->getPixelsWide() <= 0 || texture->getPixelsHigh() <= 0) {
        return;
    }
    const eng::AffineTransform m = SPX_TileMatrix(transform, a, b, w, h);
    const float tw = static_cast<float>(texture->getPixelsWide());
    const float th = static_cast<float>(texture->getPixelsHigh());
    // The fan (0,0), (0,H), (W,H), (W,0) of the tile. Every transform keeps the quad
    // axis-aligned in node space; the corners go to the renderer in its own order (bottom
    // left, bottom right, top right, top left), which also draws turned pictures (screen x
    // along texture v, transforms 4..7) right.
    const float qx[4] = {0, 0, w, w};
    const float qy[4] = {0, h, h, 0};
    eng::Vertex corner[4];
    float cx = 0, cy = 0;
    for (int i = 0; i < 4; ++i) {
        eng::Vec2 p = m.apply(eng::Vec2(qx[i], qy[i]));
        corner[i].x = p.x;
        corner[i].y = p.y;
        corner[i].color = eng::Color4B{255, 255, 255, 255};
        // For sx = 32, w = 16 and a texture 64 wide, u runs from 0.5 to 0.75.
        corner[i].u = (sx + qx[i]) / tw;
        corner[i].v = (sy + qy[i]) / th;
        cx += p.x / 4;
        cy += p.y / 4;
    }
    eng::Vertex v[4];
    for (const eng::Vertex& c : corner) {
        // Each corner finds its slot by its side of the centre and takes its u, v along. For
        // corners (0, 0), (16, 0), (16, -8), (0, -8) the centre is (8, -4), and (16, 0) is right
        // and top: slot 2.
        bool right = c.x > cx, top = c.y > cy;
        v[top ? (right ? 2 : 3) : (right ? 1 : 0)] = c;
    }
    renderer.drawQuad(texture, v, eng::BlendMode::Normal);
}

void SPX_RenderTexture(eng::Renderer& renderer, eng::Texture2D* texture, float x1, float y1,
                       float x2, float y2, int transform, float dx, float dy) {
    SPX_DrawTile(renderer, texture, x1, y1, x2 - x1, y2 - y1, transform, dx, -dy);
}

void SPX_RenderTexture(eng::Texture2D* texture, float x1, float y1, float x2, float y2,
                       int transform, float dx, float dy) {
    eng::Renderer* renderer = eng::Director::getInstance()->getRenderer();
    if (renderer != nullptr) {
        SPX_RenderTexture(*renderer, texture, x1, y1, x2, y2, transform, dx, dy);
    }
}
