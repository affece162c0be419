/*
 * Works out a sound file's format, sample rate, channels and length from its headers, without
 * decoding samples. ReadClipFileInfo picks a parser by the first four bytes; ReadWav then walks
 * chunks and ReadOgg walks pages, both by computed offsets from the start of the file. Either way
 * the length is sample frames divided by the rate. Failures return through Fail, which fills in
 * the reason if the caller asked for one.
 */
#include "engine/audio/ClipFile.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <fstream>

namespace engine {

namespace {

// Assembles the low byte first, whatever the host's byte order: 0x44 0xAC gives 0xAC44, or 44100.
std::uint32_t U16(const unsigned char* p) {
    return static_cast<std::uint32_t>(p[0] | (p[1] << 8));
}
std::uint32_t U32(const unsigned char* p) {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
std::uint64_t U64(const unsigned char* p) {
    return static_cast<std::uint64_t>(U32(p)) | (static_cast<std::uint64_t>(U32(p + 4)) << 32);
}

// True only when all n bytes arrived. A short read also sets the stream's fail bit, which seekg
// does not clear, so later reads fail too.
bool Read(std::ifstream& in, unsigned char* out, std::size_t n) {
    in.read(reinterpret_cast<char*>(out), static_cast<std::streamsize>(n));
    return static_cast<std::size_t>(in.gcount()) == n;
}

std::optional<ClipFileInfo> Fail(std::string* error, std::string why) {
    if (error) *error = std::move(why);
    return std::nullopt;
}

// Encodings whose sample frames all have the size of one block, so the data size gives the length.
bool IsFixedFrame(std::uint32_t tag) {
    return tag == 1 /* PCM */ || tag == 3 /* float */ || tag == 6 /* A-law */ || tag == 7 /* mu-law */;
}

std::optional<ClipFileInfo> ReadWav(std::ifstream& in, std::uintmax_t fileSize, std::string* error) {
    unsigned char riff[12];
    if (!Read(in, riff, sizeof riff) || std::memcmp(riff + 8, "WAVE", 4) != 0) {
        return Fail(error, "not a WAV file (RIFF without WAVE)");
    }
    bool haveFmt = false;
    bool haveData = false;
    std::uint32_t tag = 0;
    std::uint32_t channels = 0;
    std::uint32_t rate = 0;
    std::uint32_t blockAlign = 0;
    std::uint64_t dataBytes = 0;
    std::optional<std::uint32_t> factFrames;
    std::uint64_t at = sizeof riff;
    unsigned char head[8];
    while (at + sizeof head <= fileSize) {
        in.seekg(static_cast<std::streamoff>(at));
        if (!Read(in, head, sizeof head)) break;
        // Held in 64 bits so that adding an all-ones size to the offset can't wrap around.
        std::uint64_t size = U32(head + 4);
        std::uint64_t body = at + sizeof head;
        if (std::memcmp(head, "fmt ", 4) == 0) {
            unsigned char fmt[26] = {};
            // The fields read below need 16 bytes. At most 26 are read, enough to reach the
            // sub-format id, and a shorter chunk leaves the rest of the buffer zero.
            if (size < 16 ||
                !Read(in, fmt, size < sizeof fmt ? static_cast<std::size_t>(size) : sizeof fmt)) {
                return Fail(error, "WAV fmt chunk is cut short");
            }
            tag = U16(fmt);
            channels = U16(fmt + 2);
            rate = U32(fmt + 4);
            blockAlign = U16(fmt + 12);
            // The extensible form keeps the real encoding at the start of its sub-format id.
            if (tag == 0xFFFE && size >= sizeof fmt) tag = U16(fmt + 24);
            haveFmt = true;
        } else if (std::memcmp(head, "fact", 4) == 0 && size >= 4) {
            unsigned char fact[4];
            if (Read(in, fact, sizeof fact)) factFrames = U32(fact);
        } else if (std::memcmp(head, "data", 4) == 0) {
            // Writers that stream leave the size unknown (all ones) or too large: what's there counts.
            dataBytes = body + size > fileSize ? fileSize - body : size;
            haveData = true;
        }
        // A chunk at 12 with 17 bytes of body puts the next at 12 + 8 + 17 + 1 = 38. An oversized
        // chunk lands past the end of the file and so ends the loop.
        at = body + size + (size & 1);  // chunks are padded to an even size
    }
    if (!haveFmt) return Fail(error, "WAV file without a fmt chunk");
    if (!haveData) return Fail(error, "WAV file without a data chunk");
    // Both blockAlign and rate are divisors below, so zeros have to be turned away here.
    if (rate == 0 || channels == 0 || blockAlign == 0) {
        return Fail(error, "WAV fmt chunk gives no sample rate, channels or block size");
    }
    std::uint64_t frames = 0;
    if (IsFixedFrame(tag)) {
        // With 4-byte blocks, 176400 data bytes are 44100 frames, one second at 44100 Hz.
        frames = dataBytes / blockAlign;
    } else if (factFrames) {
        // In a compressed encoding the data size doesn't give the frame count, so the fact chunk
        // has to.
        frames = *factFrames;
    } else {
        return Fail(error, "compressed WAV (encoding " + std::to_string(tag) + ") without a fact chunk");
    }
    ClipFileInfo info;
    info.format = ClipFileInfo::Format::Wav;
    info.sampleRate = static_cast<int>(rate);
    info.channels = static_cast<int>(channels);
    info.seconds = static_cast<double>(frames) / static_cast<double>(rate);
    return info;
}

// Walks the pages of the first logical stream: its first packet names the codec and the rate, and
// the last page's granule position counts the sample frames of the whole stream.
std::optional<ClipFileInfo> ReadOgg(std::ifstream& in, std::string* error) {
    constexpr std::uint64_t kNoGranule = ~std::uint64_t{0};
    std::uint32_t serial = 0;
    bool first = true;
    bool opus = false;
    std::uint32_t rate = 0;
    std::uint32_t channels = 0;
    std::uint32_t preSkip = 0;
    std::uint64_t lastGranule = kNoGranule;
    std::uint64_t at = 0;
    unsigned char page[27];
    for (;;) {
        in.seekg(static_cast<std::streamoff>(at));
        // Running out of bytes for a page header is the normal end of the walk; if it happens
        // before any page was read, the check after the loop reports it.
        if (!Read(in, page, sizeof page)) break;
        if (std::memcmp(page, "OggS", 4) != 0) {
            if (first) return Fail(error, "not an Ogg file");
            break;  // trailing junk after the last page
        }
        std::array<unsigned char, 255> lacing{};
        // The count is a single byte, so it can't exceed the 255 entries of lacing.
        const std::size_t segments = page[26];
        if (!Read(in, lacing.data(), segments)) return Fail(error, "Ogg page is cut short");
        std::uint64_t bodySize = 0;
        for (std::size_t i = 0; i < segments; ++i)
            bodySize += lacing[i];
        const std::uint64_t granule = U64(page + 6);
        const std::uint32_t pageSerial = U32(page + 14);
        if (first) {
            serial = pageSerial;
            unsigned char packet[30] = {};
            // Reads no further than the page's body. A body under 16 bytes fails both tests below,
            // which keeps the header fields within what was read.
            const std::size_t n =
                bodySize < sizeof packet ? static_cast<std::size_t>(bodySize) : sizeof packet;
            if (!Read(in, packet, n)) return Fail(error, "Ogg page is cut short");
            if (n >= 16 && packet[0] == 1 && std::memcmp(packet + 1, "vorbis", 6) == 0) {
                channels = packet[11];
                rate = U32(packet + 12);
            } else if (n >= 16 && std::memcmp(packet, "OpusHead", 8) == 0) {
                opus = true;
                channels = packet[9];
                preSkip = U16(packet + 10);
                rate = 48000;  // Opus counts its granules at 48 kHz whatever the input rate was
            } else {
                return Fail(error, "Ogg stream is neither Vorbis nor Opus");
            }
            if (rate == 0) return Fail(error, "Ogg Vorbis header gives no sample rate");
            first = false;
        }
        // Pages of other streams don't count, nor do pages whose granule is all ones, the mark for
        // a page on which no packet ends.
        if (pageSerial == serial && granule != kNoGranule) lastGranule = granule;
        // A page with one segment of 30 bytes takes 27 + 1 + 30 = 58 bytes, so the next header is
        // read 58 further on.
        at += sizeof page + segments + bodySize;
    }
    if (first) return Fail(error, "not an Ogg file");
    ClipFileInfo info;
    info.format = ClipFileInfo::Format::Ogg;
    info.sampleRate = static_cast<int>(rate);
    info.channels = static_cast<int>(channels);
    std::uint64_t frames = lastGranule == kNoGranule ? 0 : lastGranule;
    // Opus granules include the pre-skip samples, which are not played: 48312 less 312 leaves
    // 48000, one second. The comparison keeps the unsigned subtraction from wrapping when the
    // stream is shorter than its pre-skip.
    if (opus) frames = frames > preSkip ? frames - preSkip : 0;
    info.seconds = static_cast<double>(frames) / static_cast<double>(rate);
    return info;
}

}  // namespace

std::optional<ClipFileInfo> ReadClipFileInfo(const std::filesystem::path& file, std::string* error) {
    std::error_code ec;
    // The error_code overload reports a missing file through ec instead of throwing, so it ends in
    // the same failure as a file that won't open.
    const std::uintmax_t size = std::filesystem::file_size(file, ec);
    std::ifstream in(file, std::ios::binary);
    if (ec || !in) return Fail(error, "cannot be read");
    unsigned char magic[4] = {};
    if (!Read(in, magic, sizeof magic)) return Fail(error, "too short to be a sound file");
    // ReadWav reads its 12-byte header from the current position, so the four bytes just taken
    // must be given back.
    in.seekg(0);
    if (std::memcmp(magic, "RIFF", 4) == 0) return ReadWav(in, size, error);
    if (std::memcmp(magic, "OggS", 4) == 0) return ReadOgg(in, error);
    return Fail(error, "neither a WAV nor an Ogg file");
}

}  // namespace engine
