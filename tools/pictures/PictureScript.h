/*
 * Interprets a small text language that defines drawing assets and paints pictures from them.
 * Loading turns source lines into named definitions and Picture records; drawing later works
 * through a picture's stored steps against a Canvas. Definitions and the error text are members
 * shared by both phases, so load the sources before drawing. Statements and drawing steps each
 * have their own table type, pairing a word with a member function that returns bool.
 */
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "common/SourceText.h"
#include "pictures/Canvas.h"

// The picture sources: colours, legends (character -> colour), pixel-grid
// sprites, bitmap fonts, macros and the pictures with their drawing steps.
// Every *.txt of the folder is read in name order into one namespace, so a
// file may use what an earlier one defined.
class PictureScript {
public:
    // Owns copies of its text and file name, so stored steps and macro bodies outlive the
    // SourceText they came from and can still be named in an error at drawing time. Reader::line()
    // fills the fields by position, so their order matters.
    struct Line {
        std::string file;
        int number = 0;
        std::string text;
    };
    struct Sprite {
        std::string legend;
        std::vector<std::string> rows;
    };
    struct Legend {
        std::string parent;
        // Values stay as text, unlike colours_, which holds finished ARGB numbers. Keys are single
        // chars, so a multi-byte UTF-8 character cannot be one.
        std::map<char, std::string> colours;
    };
    struct Font {
        int height = 0;
        int spacing = 1;
        std::map<char, std::vector<std::string>> glyphs;
    };
    struct Picture {
        std::string path;
        int width = 0;
        int height = 0;
        std::vector<Line> steps;
    };

    bool loadFolder(const std::string& folder);
    bool loadText(const std::string& name, const std::string& text);
    // Draws every picture under outputRoot, creating folders as needed.
    bool writeAll(const std::string& outputRoot);
    bool draw(const Picture& picture, Canvas& canvas);

    // The reference is to the live vector: loading more text can reallocate it and leave
    // references to individual pictures dangling.
    const std::vector<Picture>& pictures() const { return pictures_; }
    const std::string& error() const { return error_; }

private:
    // A source file being read; a statement with a block moves `at` to its end.
    struct Reader {
        const SourceText& source;
        size_t at = 0;
        // There is no bounds check: `at` must be below lines().size() here and in line().
        const SourceText::Line& current() const { return source.lines()[at]; }
        Line line() const { return Line{source.path(), current().number, current().text}; }
    };
    // One drawing step: its word, the arguments in order and the key=value options.
    struct Step {
        // Line and canvas are borrowed, so a Step must not outlive either one.
        const Line& line;
        std::string word;
        std::vector<std::string> args;
        // The map keeps one value per key and loses the written order, which only args preserves.
        std::map<std::string, std::string> options;
        Canvas& canvas;
        int depth = 0;
    };
    // Both types are only declared here, which is enough because the methods below take them by
    // reference.
    struct TextStyle;
    struct TextMask;
    using ReadStatement = bool (PictureScript::*)(Reader&);
    using RunStep = bool (PictureScript::*)(Step&);
    struct StatementEntry {
        const char* word;
        ReadStatement read;
    };
    struct StepEntry {
        const char* word;
        RunStep run;
    };
    static const StatementEntry Statements[];
    static const StepEntry Steps[];

    bool fail(const Line& line, const std::string& message);
    bool colour(const Line& line, const std::string& token, uint32_t& argb);
    bool legendColour(const Line& line, const std::string& legend, char key, uint32_t& argb, int depth = 0);
    bool blockUntilEnd(Reader& reader, std::vector<Line>& into);

    bool readColour(Reader& reader);
    bool readLegend(Reader& reader);
    bool readSprite(Reader& reader);
    bool readFont(Reader& reader);
    // The extra Font parameter means this does not match ReadStatement, so it cannot be an entry
    // in Statements.
    bool readGlyph(Reader& reader, Font& font);
    bool readMacro(Reader& reader);
    bool readPicture(Reader& reader);

    bool run(const Line& line, Canvas& canvas, int depth);
    bool numbers(const Step& step, size_t count, std::vector<int>& out);
    bool colourAt(const Step& step, size_t k, uint32_t& argb);
    bool usage(const Step& step, const std::string& form);
    bool drawSprite(const Step& step, const std::string& name, int x, int y);

    bool runCall(Step& step);
    bool runText(Step& step);
    bool runFill(Step& step);
    bool runRect(Step& step);
    bool runBox(Step& step);
    bool runClear(Step& step);
    bool runBevel(Step& step);
    bool runVgrad(Step& step);
    bool runLine(Step& step);
    bool runDisc(Step& step);
    bool runRing(Step& step);
    bool runEllipse(Step& step);
    bool runSprite(Step& step);
    bool runRepeat(Step& step);
    bool runCopy(Step& step);
    bool runOutline(Step& step);
    bool runRecolour(Step& step);
    bool runTint(Step& step);
    bool runRays(Step& step);
    bool runGrey(Step& step);
    bool runDissolve(Step& step);
    bool runSpeckle(Step& step);

    bool readTextStyle(const Step& step, const Font& font, TextStyle& style);
    bool readTextColours(const Step& step, TextStyle& style);
    bool buildTextMask(const Step& step, const Font& font, const std::string& text, const TextStyle& style,
                       TextMask& mask);
    static void paintText(Canvas& canvas, int x, int y, const TextMask& mask, const TextStyle& style);

    std::map<std::string, uint32_t> colours_;
    std::map<std::string, Legend> legends_;
    std::map<std::string, Sprite> sprites_;
    std::map<std::string, Font> fonts_;
    // Bodies are kept as unparsed lines, the same form that run() takes.
    std::map<std::string, std::vector<Line>> macros_;
    std::vector<Picture> pictures_;
    std::string error_;
};
