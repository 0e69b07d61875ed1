#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/Texture.h"

namespace platform_fixtures {

// A fresh folder under the system's temp folder, removed with its contents.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& path() const { return path_; }
    std::string file(const std::string& relative) const { return path_ + "/" + relative; }
    // Writes bytes to a path relative to the folder, making its folders.
    void write(const std::string& relative, const std::vector<uint8_t>& bytes) const;

private:
    std::string path_;
};

// Runs the rest of a test inside another working directory.
class WorkingDirectory {
public:
    explicit WorkingDirectory(const std::string& path);
    ~WorkingDirectory();
    WorkingDirectory(const WorkingDirectory&) = delete;
    WorkingDirectory& operator=(const WorkingDirectory&) = delete;

private:
    std::string previous_;
};

std::vector<uint8_t> readAll(const std::string& path);

// A small valid PCM wave: 16-bit mono, 22050 Hz.
std::vector<uint8_t> shortWave(size_t frames = 2205);
// A one-track MIDI file that plays one note.
std::vector<uint8_t> shortMidi();
// An Ogg Vorbis recording of a quiet tone, 44.1 kHz stereo, with a page
// for every packet, so that a case can drop or cut a page of its own.
std::vector<uint8_t> shortOgg(size_t frames = 22050);
// An 8-bit RGBA PNG of the texture.
std::vector<uint8_t> pngOf(const Texture& texture);

}  // namespace platform_fixtures
