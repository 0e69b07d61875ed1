#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "pictures/Canvas.h"

// The picture sources: colours, legends (character -> colour), pixel-grid
// sprites, bitmap fonts, macros and the pictures with their drawing steps.
// Every *.txt of the folder is read in name order into one namespace, so a
// file may use what an earlier one defined.
class PictureScript {
public:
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

    const std::vector<Picture>& pictures() const { return pictures_; }
    const std::string& error() const { return error_; }

private:
    bool fail(const Line& line, const std::string& message);
    bool colour(const Line& line, const std::string& token, uint32_t& argb);
    bool legendColour(const Line& line, const std::string& legend, char key, uint32_t& argb, int depth = 0);
    bool run(const Line& line, Canvas& canvas, int depth);
    bool drawSprite(const Line& line, Canvas& canvas, const std::string& name, int x, int y,
                    const std::map<std::string, std::string>& options);
    bool drawText(const Line& line, Canvas& canvas, const std::vector<std::string>& args,
                  const std::map<std::string, std::string>& options);

    std::map<std::string, uint32_t> colours_;
    std::map<std::string, Legend> legends_;
    std::map<std::string, Sprite> sprites_;
    std::map<std::string, Font> fonts_;
    std::map<std::string, std::vector<Line>> macros_;
    std::vector<Picture> pictures_;
    std::string error_;
};
