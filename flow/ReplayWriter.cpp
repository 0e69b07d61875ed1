/*
 * Records a session as differences between one frame and the next. open writes the header and sets
 * the state both sides start from; frame then compares the inputs with last_, writes what changed
 * and brings last_ up to date. Bytes gather in buffer_ and reach the file in flush, which runs
 * after the header, after each digest and at the close. last_, lastTick_ and lastLength_ must
 * match what the reader has rebuilt by then, or later frames decode wrongly.
 */
#include "flow/ReplayWriter.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/Folders.h"

namespace {

constexpr uint32_t DigestEveryMs = 1000;

// Compares the read-failure flag too, since it travels in the pad's record.
bool samePad(const InputScript& a, const InputScript& b, int k)
{
    return a.joypads[k].x == b.joypads[k].x && a.joypads[k].y == b.joypads[k].y &&
           std::memcmp(a.joypads[k].buttons, b.joypads[k].buttons, sizeof a.joypads[k].buttons) == 0 &&
           a.joypadReadFails[k] == b.joypadReadFails[k];
}

}  // namespace

// Closes without an End record when finish was not called, so the reader reports such a file as
// cut short.
ReplayWriter::~ReplayWriter()
{
    if (file_ != nullptr) {
        flush();
        std::fclose(file_);
    }
}

bool ReplayWriter::open(const std::string& path, const ReplayHeader& header, std::string& error)
{
    // The x makes the call fail if the file already exists, so an earlier replay is not
    // overwritten.
    file_ = std::fopen(path.c_str(), "wbx");
    if (file_ == nullptr) {
        error = std::strerror(errno);
        return false;
    }
    buffer_.assign(ReplayHeader::Magic, ReplayHeader::Magic + sizeof ReplayHeader::Magic - 1);
    putWord(ReplayHeader::FormatVersion, 2);
    // The length is stored in one byte, so a longer version is cut to 255.
    const std::size_t versionLength = std::min<std::size_t>(header.gameVersion.size(), 255);
    put(static_cast<uint8_t>(versionLength));
    buffer_.insert(buffer_.end(), header.gameVersion.begin(),
                   header.gameVersion.begin() + static_cast<std::ptrdiff_t>(versionLength));
    for (uint8_t v : {header.totalPlayers, header.joypadCount, header.keyboardPlayers, header.computerPlayers})
        put(v);
    putWord(header.gameSeed, 4);
    for (uint32_t seed : header.cpuSeeds)
        putWord(seed, 4);
    putWord(header.startTick, 4);
    const GameOptions& o = header.options;
    for (int32_t v : {o.musicVolume, o.effectsVolume, o.winsNeeded, o.fullScreen ? 1 : 0})
        buffer_.push_back(static_cast<uint8_t>(v));
    for (const KeySet& set : o.keys)
        for (uint8_t key : {set.up, set.left, set.down, set.right, set.bomb, set.detonate})
            buffer_.push_back(key);
    buffer_.push_back(static_cast<uint8_t>(o.cpuLevel));
    // lastLength_ is still 0 here, as is the reader's length_, so a first frame at the start tick
    // itself needs no length.
    lastTick_ = header.startTick;
    last_ = InputScript{};
    last_.joypadCount = header.joypadCount;
    flush();
    return !failed_;
}

void ReplayWriter::frame(uint32_t tick, const InputScript& inputs, const MatchState& state)
{
    if (file_ == nullptr)
        return;
    // Unsigned subtraction gives the right length even if the tick wraps past zero, and the
    // reader's addition wraps the same way.
    const uint32_t length = tick - lastTick_;
    lastTick_ = tick;
    uint8_t tag = 0;
    for (int k = 0; k < 4; ++k)
        if (!samePad(inputs, last_, k))
            tag |= static_cast<uint8_t>(replay_tag::PadChanged << k);
    std::vector<uint8_t> toggled;
    for (int key = 0; key < 256; ++key)
        if ((inputs.keys[key] != 0) != (last_.keys[key] != 0))
            toggled.push_back(static_cast<uint8_t>(key));
    if (!toggled.empty() || inputs.keyboardReadFails != last_.keyboardReadFails)
        tag |= replay_tag::KeysChanged;
    if (length != lastLength_)
        tag |= replay_tag::LengthChanged;
    if (inputs.joypadCount != last_.joypadCount)
        tag |= replay_tag::JoypadsChanged;

    // The tag goes first and the parts follow in the order ReplayReader::frame takes them. With 16
    // ms a frame and nothing pressed, the first frame is 20 10 and the next just 00.
    put(tag);
    if (tag & replay_tag::LengthChanged)
        putVarint(length);
    if (tag & replay_tag::JoypadsChanged)
        put(static_cast<uint8_t>(std::clamp(inputs.joypadCount, 0, 4)));
    for (int k = 0; k < 4; ++k) {
        if (!(tag & (replay_tag::PadChanged << k)))
            continue;
        const JoypadState& pad = inputs.joypads[k];
        // The bound keeps the value within 16 bits, so its sign survives the two bytes.
        putWord(static_cast<uint16_t>(static_cast<int16_t>(std::clamp(pad.x, -1000, 1000))), 2);
        putWord(static_cast<uint16_t>(static_cast<int16_t>(std::clamp(pad.y, -1000, 1000))), 2);
        uint32_t buttons = 0;
        for (int b = 0; b < 32; ++b)
            buttons |= (pad.buttons[b] != 0 ? 1u : 0u) << b;
        putWord(buttons, 4);
        put(inputs.joypadReadFails[k] ? 1 : 0);
    }
    if (tag & replay_tag::KeysChanged) {
        // A frame's toggles are few; a flood of them is cut to what a byte counts.
        toggled.resize(std::min<std::size_t>(toggled.size(), 255));
        put(static_cast<uint8_t>(toggled.size()));
        buffer_.insert(buffer_.end(), toggled.begin(), toggled.end());
        put(inputs.keyboardReadFails ? 1 : 0);
    }
    // Only toggles that were written are taken into last_. If all 256 keys changed at once, code
    // 255 would be left out, still differ from last_ and go out with the next frame, keeping the
    // reader's keys in step.
    uint8_t keysBefore[256];
    std::memcpy(keysBefore, last_.keys, sizeof keysBefore);
    last_ = inputs;
    std::memcpy(last_.keys, keysBefore, sizeof keysBefore);
    for (uint8_t key : toggled)
        last_.keys[key] = inputs.keys[key];
    lastLength_ = length;
    ++frames_;

    // Counts played time, not frames: at 16 ms a frame the digest follows the 63rd, at 1008. The
    // excess is dropped, so the next one is again 63 frames on.
    sinceDigestMs_ += length;
    if (sinceDigestMs_ >= DigestEveryMs) {
        sinceDigestMs_ = 0;
        put(replay_tag::Digest);
        // frames_ already includes this frame, and the hash is of the state after it, so the
        // reader must have played the same number before comparing.
        putWord(frames_, 4);
        putWord(state.hash(), 8);
        flush();
    }
}

void ReplayWriter::finish()
{
    if (file_ == nullptr)
        return;
    put(replay_tag::End);
    flush();
    std::fclose(file_);
    file_ = nullptr;
}

void ReplayWriter::prune(const std::string& folder, std::size_t keep)
{
    std::vector<std::string> replays = filesNamedWith(folder, ".replay");
    if (replays.size() <= keep)
        return;
    // The names begin with the time they were made, so the oldest sort first.
    std::sort(replays.begin(), replays.end());
    // Adding keep to i avoids an unsigned subtraction. With 12 replays and keep at 10, the first
    // two go.
    for (std::size_t i = 0; i + keep < replays.size(); ++i)
        std::remove(replays[i].c_str());
}

// Lowest byte first, whatever the machine's own order: 0x1234 in two bytes is 34 12.
void ReplayWriter::putWord(uint64_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        put(static_cast<uint8_t>(value >> (8 * i)));
}

// The reverse of ReplayReader::varint: lengths below 128 take one byte, and 200 becomes C8 01.
void ReplayWriter::putVarint(uint32_t value)
{
    while (value >= 0x80) {
        put(static_cast<uint8_t>(value | 0x80));
        value >>= 7;
    }
    put(static_cast<uint8_t>(value));
}

// After a failed write nothing more is sent, so no later records land behind a gap. The buffer is
// emptied all the same and does not grow for the rest of the session.
void ReplayWriter::flush()
{
    if (file_ == nullptr || buffer_.empty())
        return;
    if (!failed_ &&
        (std::fwrite(buffer_.data(), 1, buffer_.size(), file_) != buffer_.size() || std::fflush(file_) != 0))
        failed_ = true;
    buffer_.clear();
}
