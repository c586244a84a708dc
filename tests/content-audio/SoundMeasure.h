#pragma once
// Decodes a generated sound file with the decoders the mixer uses (libmpg123 for MP3, with its
// default gapless handling; libvorbisfile for OGG) and measures what a listener meets: silence
// before the sound starts, loudness, clipping, abrupt stops and the join of a loop.
#include <string>
#include <vector>

namespace contenttest {

/// Decoded mono samples (channels averaged) at the file's own rate.
struct DecodedSound {
    std::vector<float> samples;
    int rate = 0;
    std::string error; ///< why decoding failed; empty on success
};

/// Decodes an .mp3 or .ogg file.
DecodedSound decodeSound(const std::string& path);

/// Figures of one decoded sound; levels are dBFS.
struct SoundLevels {
    double leadMs = 0;    ///< time before the first audible sample (40 dB under the loudness)
    double peakDb = -200; ///< loudest sample
    double rmsDb = -200;  ///< RMS of the whole file
    double loudDb = -200; ///< how loud the sound is heard (content::soundLoudness)
    int clipped = 0;      ///< samples at full scale
    double cutAt = -1;    ///< seconds where an audible sound falls by 25 dB within 10 ms and
                          ///< stays down for 10 ms (the file end included): a cut, or -1
    double seamStep = 0;  ///< |first sample - last sample|: the step a loop makes at its join
    double nearStep = 0;  ///< the largest step between neighbours within 5 ms of the join
    double headDb = -200; ///< RMS of the first 50 ms
    double tailDb = -200; ///< RMS of the last 50 ms
};

/// Measures decoded samples; a loop continues at its start (a cut may lie across the join).
SoundLevels measureSound(const std::vector<float>& samples, int rate, bool loop);

} // namespace contenttest
