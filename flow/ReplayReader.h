#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "flow/ReplayHeader.h"
#include "platform/InputDevices.h"

// Reads a replay written by ReplayWriter, frame by frame. A file cut short
// (as a crash leaves it) is read up to its last digest; anything that is not
// a replay of this version is refused with the cause.
class ReplayReader {
public:
    // One step of the replay: a frame to play, or a digest to check.
    struct Step {
        enum class Kind { Frame, Digest, End, CutShort } kind = Kind::End;
        uint32_t tick = 0;         // Frame: the tick the frame ran at
        uint32_t frameNumber = 0;  // Digest: the frames played before it
        uint64_t digest = 0;
    };

    // False, with the cause in `error`, for a file that is not a replay of
    // this game's version.
    bool open(const std::string& path, const std::string& gameVersion, std::string& error);
    // The same from bytes already read, as the fuzz target gives them.
    bool parse(std::vector<uint8_t> bytes, const std::string& gameVersion, std::string& error);
    const ReplayHeader& header() const { return header_; }
    // The next step; after End or CutShort it keeps returning that.
    Step next();
    // The inputs of the last frame returned.
    const InputScript& inputs() const { return inputs_; }

private:
    bool has(std::size_t n) const { return bytes_.size() - at_ >= n; }
    uint64_t word(int n);
    bool varint(uint32_t& value);
    Step frame(uint8_t tag);
    // Ends the replay: every later step is this one.
    Step stop(Step::Kind kind);

    std::vector<uint8_t> bytes_;
    std::size_t at_ = 0;
    ReplayHeader header_;
    InputScript inputs_{};
    uint32_t tick_ = 0;
    uint32_t length_ = 0;
    bool ended_ = false;
    Step final_{};
};
