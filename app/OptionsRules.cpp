#include "app/OptionsRules.h"

#include <algorithm>
#include <cstdio>

namespace {

constexpr int MaxJoypads = 4;
constexpr int MaxPlayers = 4;
constexpr int MinPlayers = 2;
constexpr int MaxKeyboardSets = 2;

std::string format(const char* pattern, int value)
{
    char text[256];
    std::snprintf(text, sizeof text, pattern, value);
    return text;
}

}  // namespace

OptionsRules::OptionsRules(int joypads)
    : joypadCount_(std::clamp(joypads, 0, MaxJoypads)),
      minKeyboard_(std::max(MinPlayers - joypadCount_, 0)),
      maxKeyboard_(std::min(MaxPlayers - joypadCount_, MaxKeyboardSets))
{
}

std::string OptionsRules::joypadText() const
{
    return format("%d本のジョイパッドが検出できました", joypadCount_);
}

std::string OptionsRules::keyboardText() const
{
    switch (joypadCount_) {
    case 0:
        return "キーボードを使用して2名参加して下さい";
    case 1:
        return format("キーボードを使用して%d名以上参加して下さい", minKeyboard_);
    case 2:
    case 3:
        return format("キーボードを使用してあと%d人まで参加できます", maxKeyboard_);
    default:
        return "キーボードは使用できません";
    }
}

std::vector<std::string> OptionsRules::entries() const
{
    std::vector<std::string> list;
    for (int count = minKeyboard_; count <= maxKeyboard_; ++count)
        list.push_back(format("%d人参加", count));
    return list;
}

std::string OptionsRules::playerText(int keyboard) const
{
    return format("プレイヤー数：%d人", keyboard + joypadCount_);
}

int OptionsRules::keyboardPlayersFor(int selectedIndex) const
{
    return minKeyboard_ + std::clamp(selectedIndex, 0, maxKeyboard_ - minKeyboard_);
}

std::string OptionsRules::selectEntry(int selectedIndex, StartOptions& options) const
{
    options.keyboardPlayers = keyboardPlayersFor(selectedIndex);
    return playerText(options.keyboardPlayers);
}

void OptionsRules::confirm(int selectedIndex, StartOptions& options) const
{
    options.keyboardPlayers = keyboardPlayersFor(selectedIndex);
    options.totalPlayers = options.keyboardPlayers + joypadCount_;
}

void OptionsRules::cancel(StartOptions& options) const { options.startConfirmed = false; }

void OptionsRules::chooseFullScreen(StartOptions& options) const { options.windowedMode = false; }

void OptionsRules::chooseWindow(StartOptions& options) const { options.windowedMode = true; }
