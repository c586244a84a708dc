#pragma once
// Encoders of synthesised sounds. Both write no ID3 or comment tags and use fixed stream serials,
// so the same samples always give the same bytes. Both decode to exactly the samples given:
// Vorbis by its granule positions, MP3 by LAME's info frame (encoder delay and padding).
#include <cstdint>
#include <string>
#include <vector>

namespace content {

/// Writes mono samples as a CBR MP3 (libmp3lame) that starts with LAME's info frame and has no
/// ID3 tag; throws on failure.
void writeMp3(const std::string& path, const std::vector<float>& samples, int rate, int kbps);

/// Writes mono samples as Ogg Vorbis (libvorbisenc) with the given stream serial; throws on
/// failure.
void writeOgg(const std::string& path, const std::vector<float>& samples, int rate,
              uint32_t serial);

} // namespace content
