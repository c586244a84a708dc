/*
 * Encodes mono float samples held in memory as MP3 through LAME and as Ogg Vorbis through
 * libvorbis. Both writers set up the encoder before opening the file, feed it in chunks, write
 * what it returns, and then flush what it still holds. The MP3 path finally returns to the start
 * of the file to fill in its info frame, while the Ogg path only writes forwards. Failures they
 * detect become a runtime_error naming the path, with encoder and file released; a partly written
 * file may remain on disk.
 */
#include "SoundEncode.h"

#include <lame/lame.h>
#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <stdexcept>

namespace content {

namespace {

// The result of fclose is dropped here, which is why both writers call fflush and check it before
// the handle goes out of scope.
struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

File openForWrite(const std::string& path) {
    File f(std::fopen(path.c_str(), "wb"));
    if (!f)
        throw std::runtime_error("cannot write " + path);
    return f;
}

// A count of zero is accepted, as an encoder may have nothing to hand out yet.
void put(std::FILE* f, const void* data, std::size_t n, const std::string& path) {
    if (n && std::fwrite(data, 1, n, f) != n)
        throw std::runtime_error("short write to " + path);
}

} // namespace

void writeMp3(const std::string& path, const std::vector<float>& samples, int rate, int kbps) {
    lame_t gf = lame_init();
    if (!gf)
        throw std::runtime_error("lame_init failed for " + path);
    // Closes the encoder on every way out, including the throws below.
    std::unique_ptr<lame_global_flags, int (*)(lame_t)> guard(gf, lame_close);
    lame_set_num_channels(gf, 1);
    lame_set_in_samplerate(gf, rate);
    // Equal input and output rates keep LAME from choosing a lower output rate for the bitrate.
    lame_set_out_samplerate(gf, rate);
    lame_set_mode(gf, MONO);
    lame_set_brate(gf, kbps);
    lame_set_quality(gf, 5);
    // The info frame carries the encoder delay and padding, so a gapless decoder (mpg123, which
    // the mixer uses) returns exactly our samples: no silence before a shot, a seamless loop.
    lame_set_bWriteVbrTag(gf, 1);
    // No ID3 tag may be put in front, because the info frame is later written at offset 0.
    lame_set_write_id3tag_automatic(gf, 0);
    if (lame_init_params(gf) < 0)
        throw std::runtime_error("lame rejected the settings for " + path);
    std::vector<short> pcm(samples.size());
    // Clamping first prevents overflow of the short: 1.5 becomes 32767, -1 becomes -32767 and 0.5
    // becomes 16384.
    for (std::size_t i = 0; i < samples.size(); ++i)
        pcm[i] = static_cast<short>(std::lround(std::clamp(samples[i], -1.0f, 1.0f) * 32767.0f));
    // LAME's worst case is 1.25 times the samples plus 7200 bytes, or 17440 for a full chunk. The
    // constant part alone is 23584, so short or empty sounds also leave room for the flush and the
    // info frame.
    std::vector<unsigned char> buf(pcm.size() * 5 / 4 + 7200 + 16384);
    File f = openForWrite(path);
    const int chunk = 8192;
    for (std::size_t i = 0; i < pcm.size(); i += chunk) {
        const int n = static_cast<int>(std::min<std::size_t>(chunk, pcm.size() - i));
        // Both channel arguments point at the same mono samples. A result of 0 is normal while
        // LAME gathers a full frame.
        const int got = lame_encode_buffer(gf, pcm.data() + i, pcm.data() + i, n, buf.data(),
                                           static_cast<int>(buf.size()));
        if (got < 0)
            throw std::runtime_error("lame failed to encode " + path);
        put(f.get(), buf.data(), static_cast<std::size_t>(got), path);
    }
    const int got = lame_encode_flush(gf, buf.data(), static_cast<int>(buf.size()));
    if (got < 0)
        throw std::runtime_error("lame failed to finish " + path);
    put(f.get(), buf.data(), static_cast<std::size_t>(got), path);
    // The encoder left room for the info frame at the start; it is complete only now.
    const std::size_t tagSize = lame_get_lametag_frame(gf, buf.data(), buf.size());
    if (tagSize == 0 || tagSize > buf.size() || std::fseek(f.get(), 0, SEEK_SET) != 0)
        throw std::runtime_error("cannot write the info frame of " + path);
    put(f.get(), buf.data(), tagSize, path);
    if (std::fflush(f.get()) != 0)
        throw std::runtime_error("cannot write " + path);
}

void writeOgg(const std::string& path, const std::vector<float>& samples, int rate,
              uint32_t serial) {
    vorbis_info vi;
    vorbis_info_init(&vi);
    // On failure only vi has been initialised, so it alone is cleared.
    if (vorbis_encode_init_vbr(&vi, 1, rate, 0.3f) != 0) {
        vorbis_info_clear(&vi);
        throw std::runtime_error("vorbis rejected the settings for " + path);
    }
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_dsp_state vd;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block vb;
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    // The mask keeps the serial non-negative as an int: 0x80000001 becomes 1.
    ogg_stream_init(&os, static_cast<int>(serial & 0x7fffffff));
    // Clears in reverse order of initialisation, since the block and the analysis state depend on
    // vi. Both the normal and the throwing path must call it exactly once.
    auto cleanup = [&] {
        ogg_stream_clear(&os);
        vorbis_block_clear(&vb);
        vorbis_dsp_clear(&vd);
        vorbis_comment_clear(&vc);
        vorbis_info_clear(&vi);
    };
    try {
        File f = openForWrite(path);
        ogg_page og;
        ogg_packet op, header, headerComm, headerCode;
        vorbis_analysis_headerout(&vd, &vc, &header, &headerComm, &headerCode);
        ogg_stream_packetin(&os, &header);
        ogg_stream_packetin(&os, &headerComm);
        ogg_stream_packetin(&os, &headerCode);
        // Vorbis requires the three headers in this order and the audio to begin on a fresh page,
        // so the pages are forced out here.
        while (ogg_stream_flush(&os, &og) != 0) {
            put(f.get(), og.header, static_cast<std::size_t>(og.header_len), path);
            put(f.get(), og.body, static_cast<std::size_t>(og.body_len), path);
        }
        // Moves everything ready from blocks to packets to pages. pageout releases a page only
        // once enough data has gathered, so some may stay in the stream.
        auto drain = [&] {
            while (vorbis_analysis_blockout(&vd, &vb) == 1) {
                vorbis_analysis(&vb, nullptr);
                vorbis_bitrate_addblock(&vb);
                while (vorbis_bitrate_flushpacket(&vd, &op)) {
                    ogg_stream_packetin(&os, &op);
                    while (ogg_stream_pageout(&os, &og) != 0) {
                        put(f.get(), og.header, static_cast<std::size_t>(og.header_len), path);
                        put(f.get(), og.body, static_cast<std::size_t>(og.body_len), path);
                    }
                }
            }
        };
        const std::size_t chunk = 4096;
        for (std::size_t i = 0; i < samples.size(); i += chunk) {
            const int n = static_cast<int>(std::min(chunk, samples.size() - i));
            float** buffer = vorbis_analysis_buffer(&vd, n);
            // Vorbis takes floats directly, so the samples are neither scaled nor clamped here.
            std::copy(samples.begin() + static_cast<std::ptrdiff_t>(i),
                      samples.begin() + static_cast<std::ptrdiff_t>(i) + n, buffer[0]);
            vorbis_analysis_wrote(&vd, n);
            drain();
        }
        // A length of zero marks the end of the sound; without it the last samples would stay in
        // the encoder and the stream would lack its end mark.
        vorbis_analysis_wrote(&vd, 0);
        drain();
        while (ogg_stream_flush(&os, &og) != 0) {
            put(f.get(), og.header, static_cast<std::size_t>(og.header_len), path);
            put(f.get(), og.body, static_cast<std::size_t>(og.body_len), path);
        }
        if (std::fflush(f.get()) != 0)
            throw std::runtime_error("cannot write " + path);
    } catch (...) {
        cleanup();
        throw;
    }
    cleanup();
}

} // namespace content
