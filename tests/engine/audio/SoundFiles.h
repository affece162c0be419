// Small sound files made in code for the audio tests: silent PCM WAVs of an exact length, and Ogg
// streams that carry only the pages a length reader looks at.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace test {

inline void PutLe(std::string& out, std::uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) {
        out.push_back(static_cast<char>(i < 8 ? (value >> (8 * i)) & 0xFF : 0));  // wider fields: zeros
    }
}

inline std::string Chunk(std::string_view id, std::string_view body) {
    std::string out(id);
    PutLe(out, body.size(), 4);
    out += body;
    if (body.size() % 2 != 0) out.push_back('\0');
    return out;
}

inline std::string FmtChunk(int tag, int channels, int rate, int bits) {
    const int blockAlign = channels * bits / 8;
    std::string body;
    PutLe(body, static_cast<std::uint64_t>(tag), 2);
    PutLe(body, static_cast<std::uint64_t>(channels), 2);
    PutLe(body, static_cast<std::uint64_t>(rate), 4);
    PutLe(body, static_cast<std::uint64_t>(rate * blockAlign), 4);
    PutLe(body, static_cast<std::uint64_t>(blockAlign), 2);
    PutLe(body, static_cast<std::uint64_t>(bits), 2);
    return Chunk("fmt ", body);
}

/// A RIFF/WAVE file holding the given chunks in order.
inline std::string Riff(const std::vector<std::string>& chunks) {
    std::string body = "WAVE";
    for (const std::string& c : chunks)
        body += c;
    return Chunk("RIFF", body);
}

/// A silent PCM WAV of `frames` sample frames.
inline std::string SilentWav(int frames, int rate = 8000, int channels = 1, int bits = 16) {
    return Riff({FmtChunk(1, channels, rate, bits),
                 Chunk("data", std::string(static_cast<std::size_t>(frames * channels * bits / 8), '\0'))});
}

/// A silent PCM WAV `seconds` long at 8 kHz (seconds * 8000 must be whole).
inline std::string SilentWavSeconds(double seconds) {
    return SilentWav(static_cast<int>(seconds * 8000.0 + 0.5));
}

/// One Ogg page (the checksum is left zero: the length reader doesn't check it).
inline std::string OggPage(std::uint32_t serial, std::uint64_t granule, std::string_view body) {
    std::string page = "OggS";
    page.push_back('\0');  // version
    page.push_back('\0');  // header type
    PutLe(page, granule, 8);
    PutLe(page, serial, 4);
    PutLe(page, 0, 4);  // sequence
    PutLe(page, 0, 4);  // checksum
    std::vector<unsigned char> lacing;
    std::size_t left = body.size();
    for (;;) {  // a body that fills whole segments ends with an empty one
        const std::size_t n = left < 255 ? left : 255;
        lacing.push_back(static_cast<unsigned char>(n));
        left -= n;
        if (n < 255) break;
    }
    page.push_back(static_cast<char>(lacing.size()));
    for (unsigned char l : lacing)
        page.push_back(static_cast<char>(l));
    page += body;
    return page;
}

inline std::string VorbisIdHeader(int rate, int channels) {
    std::string p;
    p.push_back('\x01');
    p += "vorbis";
    PutLe(p, 0, 4);  // version
    p.push_back(static_cast<char>(channels));
    PutLe(p, static_cast<std::uint64_t>(rate), 4);
    PutLe(p, 0, 12);      // bitrates
    p.push_back('\xB8');  // block sizes
    p.push_back('\x01');  // framing
    return p;
}

inline std::string OpusHead(int preSkip, int channels) {
    std::string p = "OpusHead";
    p.push_back('\x01');
    p.push_back(static_cast<char>(channels));
    PutLe(p, static_cast<std::uint64_t>(preSkip), 2);
    PutLe(p, 44100, 4);  // the input's rate, which the length ignores
    PutLe(p, 0, 3);      // gain, mapping family
    return p;
}

}  // namespace test
