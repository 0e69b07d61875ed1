// Draws the game's pictures from the text sources in assets/pictures.
// Usage: blastpit_picture_tool SOURCE_FOLDER OUTPUT_FOLDER
#include <cstdio>

#include "pictures/PictureScript.h"

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s SOURCE_FOLDER OUTPUT_FOLDER\n", argv[0]);
        return 2;
    }
    PictureScript script;
    if (!script.loadFolder(argv[1]) || !script.writeAll(argv[2])) {
        std::fprintf(stderr, "picture tool: %s\n", script.error().c_str());
        return 1;
    }
    return 0;
}
