#pragma once

#include <memory>

namespace eng {
class Renderer;
class Texture2D;
} // namespace eng

/// The texture of an image file through the engine's shared texture cache (a file already
/// loaded gives the same texture), switched to linear filtering; null when the file is
/// missing (the cache logs it once). The cache owns the texture.
eng::Texture2D* SPX_CreateTexture(const char* file);

/// Drops the texture from the shared texture cache; it is freed once nothing else (a
/// bitmap, a sprite) holds it. Null is ignored.
void SPX_DeleteTexture(eng::Texture2D* texture);

/// A shared handle on a cached texture for SPX_Bitmap (holds one reference); null for a
/// missing file. The loader SPX_Manager passes to SPX_Data::LoadBitmap.
std::shared_ptr<eng::Texture2D> SPX_LoadBitmapTexture(const char* file);

/// Draws the source rectangle (x1, y1)-(x2, y2) of texture (pixels, y down) with its
/// transformed picture's top-left corner at (dx, dy) (y down) of the current node space,
/// under transform 0..7 (as SPX_TileMatrix), through renderer.
void SPX_RenderTexture(eng::Renderer& renderer, eng::Texture2D* texture, float x1, float y1,
                       float x2, float y2, int transform, float dx, float dy);
/// The same through the director's renderer.
void SPX_RenderTexture(eng::Texture2D* texture, float x1, float y1, float x2, float y2,
                       int transform, float dx, float dy);

/// Draws a w x h tile whose source corner is (sx, sy) in texture pixels, placed by
/// SPX_TileMatrix(transform, a, b, w, h) in the current node space (y up), opaque white.
void SPX_DrawTile(eng::Renderer& renderer, eng::Texture2D* texture, float sx, float sy, float w,
                  float h, int transform, float a, float b);
