/*
 * Gives each effect a plain integer that SoundBank uses as table slot, mixer channel and, plus
 * one, file number, so renumbering one changes which file it plays.
 */
#pragma once

// Index into the SoundBank; "se/SE01.wav" is 0.
using SoundEffectId = int;
// Sizes the chunk table, the channel request and the loading loop together.
constexpr int SoundEffectCount = 16;

// What each effect is played for.
namespace SoundEffect {
constexpr SoundEffectId BombDropped = 0;
constexpr SoundEffectId Explosion = 1;
constexpr SoundEffectId SetOffByBlast = 2;
constexpr SoundEffectId ItemTaken = 3;
constexpr SoundEffectId PlayerCaught = 4;
constexpr SoundEffectId MenuMove = 5;
constexpr SoundEffectId MenuConfirm = 6;
constexpr SoundEffectId IntroFrame = 7;
constexpr SoundEffectId MatchNumber = 8;
constexpr SoundEffectId CountdownBeep = 9;
constexpr SoundEffectId Go = 10;
constexpr SoundEffectId HurryWarning = 11;
constexpr SoundEffectId HurryBombFalls = 12;
constexpr SoundEffectId GhostAppears = 13;
constexpr SoundEffectId GhostVanishes = 14;
constexpr SoundEffectId BombKicked = 15;
}  // namespace SoundEffect
