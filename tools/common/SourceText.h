#pragma once
#include <string>
#include <vector>

// A source file of the asset tools split into numbered lines of words, with
// comments removed and the line numbers kept so that mistakes can be reported
// where they are. The picture and sound sources differ in a few rules only.
class SourceText {
public:
    struct Syntax {
        // A '#' that starts a word ends the line (sharps like F#5 stay notes);
        // otherwise only a line whose first mark is '#' is a comment, so
        // colours can be written #RRGGBB.
        bool commentAfterWords = false;
        // Commas only separate, so curves read as "0 1, 0.5 0" as well as "0 1 0.5 0".
        bool commaSeparates = false;
        // A word that opens with '"' runs to the closing quote, spaces and all,
        // and keeps the opening quote so it reads as text, not as an option.
        bool quotedText = false;
        // Lines without words stay in place, for blocks that are read raw.
        bool keepEmptyLines = false;
    };
    static constexpr Syntax Sounds{true, true, false, false};
    static constexpr Syntax Pictures{false, false, true, true};

    struct Line {
        int number = 0;
        std::string text;  // as written, comment and all, for blocks read raw
        std::vector<std::string> words;
    };

    bool load(const std::string& path, const Syntax& syntax);
    // Splits text read elsewhere; name stands for its path in messages.
    void read(const std::string& name, const std::string& text, const Syntax& syntax);

    const std::string& path() const { return path_; }
    const std::vector<Line>& lines() const { return lines_; }

    // Formats "path:line: message" for the tool's error output.
    std::string where(int line, const std::string& message) const;

    static std::vector<std::string> splitWords(const std::string& text, const Syntax& syntax);
    static std::string trimmed(const std::string& text);
    static bool readInt(const std::string& word, int& value);
    static bool readNumber(const std::string& word, double& value);

private:
    std::string path_;
    std::vector<Line> lines_;
};
