#include "SoundMeasure.h"

#include "SoundSynth.h"

#include <mpg123.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace contenttest {

namespace {

// What is heard at all, relative to the sound's loudness; and the fall that makes a cut.
constexpr double kAudibleBelowLoudness = 40;
constexpr double kCutDropDb = 25;

double toDb(double v) {
    return v > 1e-10 ? 20 * std::log10(v) : -200;
}

DecodedSound decodeMp3(const std::string& path) {
    DecodedSound out;
    static const int init = mpg123_init(); // a no-op since 1.27, required before
    (void)init;
    int err = MPG123_OK;
    std::unique_ptr<mpg123_handle, void (*)(mpg123_handle*)> h(mpg123_new(nullptr, &err),
                                                               mpg123_delete);
    if (!h) {
        out.error = mpg123_plain_strerror(err);
        return out;
    }
    // Float output at whatever rate the file has, as the mixer offers every rate.
    const long* rates = nullptr;
    std::size_t rateCount = 0;
    mpg123_rates(&rates, &rateCount);
    mpg123_format_none(h.get());
    for (std::size_t i = 0; i < rateCount; ++i)
        mpg123_format(h.get(), rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_FLOAT_32);
    long rate = 0;
    int channels = 0, encoding = 0;
    if (mpg123_open(h.get(), path.c_str()) != MPG123_OK ||
        mpg123_getformat(h.get(), &rate, &channels, &encoding) != MPG123_OK) {
        out.error = mpg123_strerror(h.get());
        return out;
    }
    std::vector<float> buf(4096 * static_cast<std::size_t>(channels));
    for (;;) {
        std::size_t done = 0;
        const int r = mpg123_read(h.get(), buf.data(), buf.size() * sizeof(float), &done);
        const std::size_t frames = done / sizeof(float) / static_cast<std::size_t>(channels);
        for (std::size_t i = 0; i < frames; ++i) {
            float sum = 0;
            for (int c = 0; c < channels; ++c)
                sum += buf[i * static_cast<std::size_t>(channels) + static_cast<std::size_t>(c)];
            out.samples.push_back(sum / static_cast<float>(channels));
        }
        if (r == MPG123_DONE)
            break;
        if (r != MPG123_OK && r != MPG123_NEW_FORMAT) {
            out.error = mpg123_strerror(h.get());
            return out;
        }
    }
    out.rate = static_cast<int>(rate);
    return out;
}

DecodedSound decodeOgg(const std::string& path) {
    DecodedSound out;
    OggVorbis_File vf;
    if (ov_fopen(path.c_str(), &vf) != 0) {
        out.error = "not an Ogg Vorbis file";
        return out;
    }
    const vorbis_info* info = ov_info(&vf, -1);
    out.rate = static_cast<int>(info->rate);
    for (;;) {
        float** pcm = nullptr;
        int section = 0;
        const long n = ov_read_float(&vf, &pcm, 4096, &section);
        if (n == 0)
            break;
        if (n < 0) {
            out.error = "a damaged Ogg Vorbis packet";
            break;
        }
        for (long i = 0; i < n; ++i) {
            float sum = 0;
            for (int c = 0; c < info->channels; ++c)
                sum += pcm[c][i];
            out.samples.push_back(sum / static_cast<float>(info->channels));
        }
    }
    ov_clear(&vf);
    return out;
}

// RMS of samples [from, from + n); outside the sound: silence, or the sound again for a loop.
double windowRms(const std::vector<float>& s, long from, long n, bool loop = false) {
    const long size = static_cast<long>(s.size());
    double e = 0;
    for (long i = from; i < from + n; ++i) {
        const long at = loop ? ((i % size) + size) % size : i;
        if (at >= 0 && at < size)
            e += static_cast<double>(s[static_cast<std::size_t>(at)]) *
                 s[static_cast<std::size_t>(at)];
    }
    return std::sqrt(e / static_cast<double>(n));
}

// Seconds of the first audible window after which the level falls by 25 dB within 10 ms and
// stays there for 10 ms: a sound that is cut instead of fading out. (A natural decay that fast
// would need a time constant under 3.5 ms; the codecs smear a real cut over a few ms.)
double firstCut(const std::vector<float>& s, int rate, bool loop, double audibleDb) {
    const long win = rate / 200, hop = rate / 1000, size = static_cast<long>(s.size());
    const std::size_t within = 10, lasting = 10; // in hops of 1 ms
    // Past the end: silence, or for a loop its start again, long enough to see a cut there.
    std::vector<double> db;
    for (long at = 0; at < size + 2 * win + static_cast<long>(within + lasting) * hop; at += hop)
        db.push_back(toDb(windowRms(s, at, win, loop)));
    for (std::size_t i = 0; i + within + lasting < db.size(); ++i) {
        if (db[i] < audibleDb)
            continue;
        const double low = db[i] - kCutDropDb;
        for (std::size_t j = i + 1; j <= i + within; ++j) {
            if (db[j] > low)
                continue;
            if (std::all_of(db.begin() + static_cast<std::ptrdiff_t>(j),
                            db.begin() + static_cast<std::ptrdiff_t>(j + lasting),
                            [&](double v) { return v <= low; }))
                return static_cast<double>(i) * static_cast<double>(hop) / rate;
            break;
        }
    }
    return -1;
}

} // namespace

DecodedSound decodeSound(const std::string& path) {
    if (path.ends_with(".mp3"))
        return decodeMp3(path);
    if (path.ends_with(".ogg"))
        return decodeOgg(path);
    DecodedSound out;
    out.error = "neither .mp3 nor .ogg";
    return out;
}

SoundLevels measureSound(const std::vector<float>& s, int rate, bool loop) {
    SoundLevels m;
    const long size = static_cast<long>(s.size());
    if (size < 2 || rate <= 0)
        return m;
    m.loudDb = content::soundLoudness(s, rate);
    const double audibleDb = m.loudDb - kAudibleBelowLoudness;
    const double leadLevel = std::pow(10.0, audibleDb / 20);
    long first = 0;
    while (first < size && std::fabs(s[static_cast<std::size_t>(first)]) <= leadLevel)
        ++first;
    m.leadMs = 1000.0 * static_cast<double>(first) / rate;
    double peak = 0;
    for (float v : s) {
        peak = std::max(peak, static_cast<double>(std::fabs(v)));
        if (std::fabs(v) >= 0.999f)
            ++m.clipped;
    }
    m.peakDb = toDb(peak);
    m.rmsDb = toDb(windowRms(s, 0, size));
    const long win = std::min(size, static_cast<long>(rate / 20));
    m.headDb = toDb(windowRms(s, 0, win));
    m.tailDb = toDb(windowRms(s, size - win, win));
    m.cutAt = firstCut(s, rate, loop, audibleDb);
    m.seamStep = std::fabs(s.back() - s.front());
    const long near = std::min(size / 2 - 1, static_cast<long>(rate / 200));
    for (long i = 0; i < near; ++i) {
        const auto at = static_cast<std::size_t>(i), back = static_cast<std::size_t>(size - 1 - i);
        m.nearStep = std::max({m.nearStep, static_cast<double>(std::fabs(s[at + 1] - s[at])),
                               static_cast<double>(std::fabs(s[back] - s[back - 1]))});
    }
    return m;
}

} // namespace contenttest
