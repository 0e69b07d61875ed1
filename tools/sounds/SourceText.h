#pragma once
#include <string>
#include <vector>

// A source file split into lines of words, with '#' comments removed and the
// line numbers kept so that mistakes can be reported where they are.
class SourceText {
public:
    struct Line {
        int number = 0;
        std::vector<std::string> words;
    };

    bool load(const std::string& path);

    const std::string& path() const { return path_; }
    const std::vector<Line>& lines() const { return lines_; }

    // Formats "path:line: message" for the tool's error output.
    std::string where(int line, const std::string& message) const;

    static std::vector<std::string> splitWords(const std::string& text);
    static bool readInt(const std::string& word, int& value);
    static bool readNumber(const std::string& word, double& value);

private:
    std::string path_;
    std::vector<Line> lines_;
};
