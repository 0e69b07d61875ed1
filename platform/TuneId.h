#pragma once

// Index into the MusicPlayer's tunes: a stage's tune is its number less one
// ("bgm/BGM01.mid" is 0), and the title's ("bgm/BGM00.mid") comes after them.
using TuneId = int;
constexpr int StageTuneCount = 5;
constexpr int TuneCount = StageTuneCount + 1;

namespace Tune {
constexpr TuneId Title = StageTuneCount;
constexpr TuneId forStage(int stage) { return stage - 1; }
}  // namespace Tune
