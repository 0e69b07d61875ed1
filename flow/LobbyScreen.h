#pragma once
#include <string>
#include <vector>

#include "platform/SpriteBatch.h"

// The screen before an online match, and after one that had to end: a
// heading, a line for each slot (who plays it, at which machine) and what
// to do or what happened, in the game's small font on black.
class LobbyScreen {
public:
    static constexpr std::size_t MaxLines = 12;

    static void draw(SpriteBatch& batch, const std::string& heading, const std::vector<std::string>& lines,
                     const std::string& footer);
};
