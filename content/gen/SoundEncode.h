#pragma once
// Encoders of synthesised sounds. Both write no tags and use fixed stream serials, so the same
// samples always give the same bytes.
#include <cstdint>
#include <string>
#include <vector>

namespace content {

/// Writes mono samples as a CBR MP3 (libmp3lame) without ID3 or info tags; throws on failure.
void writeMp3(const std::string& path, const std::vector<float>& samples, int rate, int kbps);

/// Writes mono samples as Ogg Vorbis (libvorbisenc) with the given stream serial; throws on
/// failure.
void writeOgg(const std::string& path, const std::vector<float>& samples, int rate,
              uint32_t serial);

} // namespace content
