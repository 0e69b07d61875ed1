#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "flow/MatchState.h"
#include "flow/ReplayHeader.h"
#include "platform/InputDevices.h"

// Writes a session as it is played: each frame's length and what its inputs
// changed, and once a second of play the state's digest, flushed then so
// that a crash keeps everything up to the last second. Unchanged inputs cost
// one byte a frame.
class ReplayWriter {
public:
    ReplayWriter() = default;
    ReplayWriter(const ReplayWriter&) = delete;
    ReplayWriter& operator=(const ReplayWriter&) = delete;
    ~ReplayWriter();

    // False, with the cause in `error`, when the file cannot be made.
    bool open(const std::string& path, const ReplayHeader& header, std::string& error);
    bool isOpen() const { return file_ != nullptr; }
    // A write has failed (a full disk): the file ends at the last good second.
    bool failed() const { return failed_; }
    // After each frame that ran: its tick, the inputs it read, and the state after it.
    void frame(uint32_t tick, const InputScript& inputs, const MatchState& state);
    // Marks the end of a whole session and closes the file.
    void finish();

    // Keeps the newest `keep` replays in the folder and removes the rest.
    static void prune(const std::string& folder, std::size_t keep);

private:
    void put(uint8_t byte) { buffer_.push_back(byte); }
    void putWord(uint64_t value, int bytes);
    void putVarint(uint32_t value);
    void flush();

    std::FILE* file_ = nullptr;
    std::vector<uint8_t> buffer_;
    InputScript last_{};
    uint32_t lastTick_ = 0;
    uint32_t lastLength_ = 0;
    uint32_t frames_ = 0;
    uint32_t sinceDigestMs_ = 0;
    bool failed_ = false;
};
