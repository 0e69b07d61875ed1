/*
 * Turns a replay's bytes back into its header and then a run of steps. open loads the file and
 * hands it to parse, which checks the header and sets the starting tick and inputs; next then
 * reads one record a call. Frame records hold changes, so inputs_, tick_ and length_ carry over
 * from one to the next and no record can be skipped. Reads move at_ forward, and has must confirm
 * the bytes are there before word or an index takes them.
 */
#include "flow/ReplayReader.h"

#include "core/KeyNames.h"

#include <cstring>
#include <fstream>
#include <iterator>

#include "platform/KeyCodes.h"

namespace {

// A replay of hours of play is some megabytes; anything far larger is no replay.
constexpr std::size_t LargestReplay = 256u << 20;

}  // namespace

bool ReplayReader::open(const std::string& path, const std::string& gameVersion, std::string& error)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "it cannot be read";
        return false;
    }
    // The size is bounded before memory is taken for it. An empty file passes here and is refused
    // by parse, which finds no magic in it.
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    if (size < 0 || static_cast<std::size_t>(size) > LargestReplay) {
        error = "it is far too large to be a replay";
        return false;
    }
    in.seekg(0);
    std::vector<uint8_t> bytes(static_cast<std::size_t>(size));
    if (!in.read(reinterpret_cast<char*>(bytes.data()), size)) {
        error = "it cannot be read";
        return false;
    }
    return parse(std::move(bytes), gameVersion, error);
}

// Takes the fields in the order ReplayWriter::open puts them. Nothing in the file names them, so
// the two must change together. After a false return header_ may be partly filled with unchecked
// values.
bool ReplayReader::parse(std::vector<uint8_t> bytes, const std::string& gameVersion, std::string& error)
{
    bytes_ = std::move(bytes);
    at_ = 0;
    // The terminating zero is not in the file: 17 - 1 = 16 bytes.
    constexpr std::size_t MagicLength = sizeof ReplayHeader::Magic - 1;
    if (!has(MagicLength) || std::memcmp(bytes_.data(), ReplayHeader::Magic, MagicLength) != 0) {
        error = "it is not a replay of this game";
        return false;
    }
    at_ = MagicLength;
    if (!has(3)) {
        error = "it is damaged: it ends inside its header";
        return false;
    }
    const auto format = static_cast<uint16_t>(word(2));
    const std::size_t versionLength = bytes_[at_++];
    if (!has(versionLength)) {
        error = "it is damaged: it ends inside its header";
        return false;
    }
    header_.gameVersion.assign(bytes_.begin() + static_cast<std::ptrdiff_t>(at_),
                               bytes_.begin() + static_cast<std::ptrdiff_t>(at_ + versionLength));
    at_ += versionLength;
    // Checked before the rest is read, because the layout below holds for this format alone.
    if (format != ReplayHeader::FormatVersion || header_.gameVersion != gameVersion) {
        error = "it was made by blastpit " + header_.gameVersion + ", and this is blastpit " + gameVersion;
        return false;
    }
    // The players, the game's seed, four computer seeds, the start tick, two volumes with wins and
    // screen, twelve key codes and the level: 45 bytes, checked once so the reads below need no
    // checks.
    if (!has(4 + 4 + 16 + 4 + 4 + 12 + 1)) {
        error = "it is damaged: it ends inside its header";
        return false;
    }
    header_.totalPlayers = bytes_[at_++];
    header_.joypadCount = bytes_[at_++];
    header_.keyboardPlayers = bytes_[at_++];
    header_.computerPlayers = bytes_[at_++];
    header_.gameSeed = static_cast<uint32_t>(word(4));
    for (uint32_t& seed : header_.cpuSeeds)
        seed = static_cast<uint32_t>(word(4));
    header_.startTick = static_cast<uint32_t>(word(4));
    GameOptions& o = header_.options;
    o.musicVolume = bytes_[at_++];
    o.effectsVolume = bytes_[at_++];
    o.winsNeeded = bytes_[at_++];
    // Kept as the raw byte so that a value above 1 is refused below and not taken for windowed.
    const uint8_t screen = bytes_[at_++];
    o.fullScreen = screen == 1;
    bool keysNamed = true;
    for (KeySet& set : o.keys)
        for (uint8_t* key : {&set.up, &set.left, &set.down, &set.right, &set.bomb, &set.detonate}) {
            *key = bytes_[at_++];
            keysNamed = keysNamed && !keyName(*key).empty();
        }
    const uint8_t level = bytes_[at_++];
    o.cpuLevel = static_cast<CpuLevel>(level);
    const bool optionsFit = o.musicVolume <= GameOptions::MaxVolume && o.effectsVolume <= GameOptions::MaxVolume &&
                            o.winsNeeded <= GameOptions::MostWinsNeeded && screen <= 1 && keysNamed &&
                            level < CpuLevelCount;
    if (!optionsFit) {
        error = "it is damaged: its options are out of range";
        return false;
    }
    const bool playersFit = header_.totalPlayers >= 2 && header_.totalPlayers <= 4 && header_.joypadCount <= 4 &&
                            header_.keyboardPlayers <= 2 && header_.computerPlayers <= 4 &&
                            header_.computerPlayers <= header_.totalPlayers;
    if (!playersFit) {
        error = "it is damaged: its players do not add up";
        return false;
    }
    // The same starting point as the writer's last_ and lastTick_: no key or button down, and the
    // header's tick. The first frame's changes are measured from here.
    tick_ = header_.startTick;
    inputs_ = InputScript{};
    inputs_.joypadCount = header_.joypadCount;
    return true;
}

ReplayReader::Step ReplayReader::next()
{
    if (ended_)
        return final_;
    if (!has(1))
        return stop(Step::Kind::CutShort);
    // End and Digest are compared as whole bytes before the tag is read as bits: End is 0x41,
    // which shares its lowest bit with the first pad's flag.
    const uint8_t tag = bytes_[at_++];
    if (tag == replay_tag::End)
        return stop(Step::Kind::End);
    if (tag == replay_tag::Digest) {
        if (!has(12))
            return stop(Step::Kind::CutShort);
        Step step;
        step.kind = Step::Kind::Digest;
        step.frameNumber = static_cast<uint32_t>(word(4));
        step.digest = word(8);
        return step;
    }
    // FrameBits is 0xBF, so what is refused here is a tag with 0x40 set that is neither Digest nor
    // End, such as 0x42.
    if ((tag & ~replay_tag::FrameBits) != 0)
        return stop(Step::Kind::CutShort);
    return frame(tag);
}

ReplayReader::Step ReplayReader::stop(Step::Kind kind)
{
    ended_ = true;
    final_ = Step{};
    final_.kind = kind;
    return final_;
}

// Applies one frame's changes in the order the writer puts them: length, joypad count, pads, keys.
// A record that breaks off may leave inputs_ half changed, but it ends the replay and is not
// returned as a frame.
ReplayReader::Step ReplayReader::frame(uint8_t tag)
{
    auto cut = [this] { return stop(Step::Kind::CutShort); };
    if (tag & replay_tag::LengthChanged) {
        if (!varint(length_))
            return cut();
    }
    if (tag & replay_tag::JoypadsChanged) {
        // Pads are only plugged in: never fewer, never more than four.
        if (!has(1) || bytes_[at_] < inputs_.joypadCount || bytes_[at_] > 4)
            return cut();
        inputs_.joypadCount = bytes_[at_++];
    }
    for (int k = 0; k < 4; ++k) {
        if (!(tag & (replay_tag::PadChanged << k)))
            continue;
        if (!has(9))
            return cut();
        JoypadState& pad = inputs_.joypads[k];
        // The cast to 16 bits brings the sign back: -1000 is stored as 18 FC, read as 0xFC18 or
        // 64536, and becomes -1000 again.
        pad.x = static_cast<int16_t>(word(2));
        pad.y = static_cast<int16_t>(word(2));
        const auto buttons = static_cast<uint32_t>(word(4));
        for (int b = 0; b < 32; ++b)
            pad.buttons[b] = static_cast<uint8_t>((buttons >> b) & 1u ? KeyDown : 0);
        inputs_.joypadReadFails[k] = bytes_[at_++] != 0;
    }
    if (tag & replay_tag::KeysChanged) {
        if (!has(1))
            return cut();
        const std::size_t count = bytes_[at_++];
        // The key codes and the read-failure flag after them. The count may be 0, when the flag
        // alone changed.
        if (!has(count + 1))
            return cut();
        for (std::size_t i = 0; i < count; ++i) {
            // A listed key flips: up becomes down and down becomes up. The record does not say
            // which, so a lost toggle would leave the key wrong from then on.
            uint8_t& key = inputs_.keys[bytes_[at_++]];
            key = static_cast<uint8_t>(key != 0 ? 0 : KeyDown);
        }
        inputs_.keyboardReadFails = bytes_[at_++] != 0;
    }
    // A length that was not sent is the previous one again: with 16 sent once, ticks run 1016,
    // 1032, 1048 from a start of 1000.
    tick_ += length_;
    Step step;
    step.kind = Step::Kind::Frame;
    step.tick = tick_;
    return step;
}

// Reads n bytes, at most 8, lowest first. It does no check of its own, so the caller asks has(n)
// beforehand.
uint64_t ReplayReader::word(int n)
{
    uint64_t value = 0;
    for (int i = 0; i < n; ++i)
        value |= static_cast<uint64_t>(bytes_[at_++]) << (8 * i);
    return value;
}

// Seven bits a byte, lowest first, with the top bit set while more follow: AC 02 is 44 + (2 << 7)
// = 300. Five bytes cover 32 bits, so a fifth that still asks for more is refused.
bool ReplayReader::varint(uint32_t& value)
{
    value = 0;
    for (int shift = 0; shift < 35; shift += 7) {
        if (!has(1))
            return false;
        const uint8_t byte = bytes_[at_++];
        value |= static_cast<uint32_t>(byte & 0x7F) << shift;
        if (!(byte & 0x80))
            return true;
    }
    return false;
}
