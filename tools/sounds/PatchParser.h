/*
 * Holds the source being read and the first error between calls of the private readers, which
 * therefore only need to return false to stop a parse.
 */
#pragma once
#include <string>

#include "common/SourceText.h"
#include "sounds/Patch.h"

// Reads a .patch file: the effect's settings, then voice blocks.
class PatchParser {
public:
    bool parse(const SourceText& source, Patch& patch);
    const std::string& error() const { return error_; }

private:
    bool fail(int line, const std::string& message);
    bool readPatchLine(const SourceText::Line& line, Patch& patch);
    bool readVoiceLine(const SourceText::Line& line, Voice& voice);
    bool readCurve(const SourceText::Line& line, Curve& curve, double low, double high);
    bool readValues(const SourceText::Line& line, double* values, int count);

    // Not owned; it is used only while parse runs.
    const SourceText* source_ = nullptr;
    std::string error_;
};
