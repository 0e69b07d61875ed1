#pragma once
#include <map>
#include <string>

#include "common/SourceText.h"
#include "sounds/Tune.h"

// Reads a .tune file: header, parts, note patterns, drum grids and the song
// order. Every bar is checked to be whole, and every part to fill the song.
class TuneParser {
public:
    bool parse(const SourceText& source, Tune& tune);
    const std::string& error() const { return error_; }

private:
    struct Pattern {
        int bars = 0;
        bool drums = false;
        std::vector<TuneNote> notes;  // ticks from the pattern's start
    };

    bool fail(int line, const std::string& message);
    bool readHeader(const SourceText::Line& line, Tune& tune);
    bool readPart(const SourceText::Line& line, Tune& tune);
    bool readPatternLine(const SourceText::Line& line, Pattern& pattern);
    bool readNoteWord(int line, const std::string& word, Pattern& pattern);
    bool readDuration(int line, const std::string& text, uint32_t& ticks);
    bool readGridLine(const SourceText::Line& line, Pattern& pattern, int& steps);
    bool finishPattern(int line, Pattern& pattern, int steps);
    bool readSongLine(const SourceText::Line& line, Tune& tune);

    const SourceText* source_ = nullptr;
    std::string error_;
    std::map<std::string, Pattern> patterns_;
    uint32_t barTicks_ = 0;
    // Running state while a note pattern is read.
    uint32_t position_ = 0;
    uint32_t lastDuration_ = 0;
    int velocity_ = 100;
    int gate_ = 90;
};
