#pragma once

#include "engine/backend/FontRenderer.h"

#include <map>
#include <string>
#include <utility>

struct FT_LibraryRec_;
struct FT_FaceRec_;

namespace eng::phone {

/// TrueType and OpenType text through FreeType: the faces eng::findFontFile and
/// eng::fallbackFontFiles name, laid out by eng::layOutText. Faces open on first use, one per
/// file and pixel size, and stay open until closeFonts.
class PhoneFont final : public FontRenderer {
public:
    PhoneFont() = default;
    ~PhoneFont() override;
    PhoneFont(const PhoneFont&) = delete;
    PhoneFont& operator=(const PhoneFont&) = delete;

    std::string resolveFontFile(const std::string& name) override;
    bool renderText(const TextRequest& request, TextBitmap& out) override;
    void closeFonts() override;

private:
    /// The face of a file at a pixel size, or null (logged once per file).
    FT_FaceRec_* face(const std::string& path, int size);

    FT_LibraryRec_* library_ = nullptr;
    bool libraryFailed_ = false;
    std::map<std::pair<std::string, int>, FT_FaceRec_*> faces_;
};

} // namespace eng::phone
