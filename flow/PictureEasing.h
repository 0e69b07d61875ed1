#pragma once
#include <vector>

#include "core/GridGeometry.h"
#include "core/PictureNudges.h"
#include "players/Player.h"

// How an online session shows a rewind's correction: a player whom the
// corrected match puts elsewhere is drawn on from where he was seen, and
// eased to where the match has him over the next frames, never more than
// MaxStepPx a frame beyond his own walk. It reads the match and never
// writes it, so states, digests and replays are the same with it or without.
class PictureEasing {
public:
    // Each shown frame takes this share of what is left, at least
    // MinStepPx and at most MaxStepPx.
    static constexpr double EaseShare = 0.25;
    static constexpr double MinStepPx = 0.5;
    static constexpr double MaxStepPx = 2.5;
    // Drawn no farther than this from where he is: two cells.
    static constexpr double MostAwayPx = 2.0 * CellSize;

    void reset();
    // A rewind has moved the players of one frame from `before`, as it was
    // drawn, to `after`.
    void corrected(const std::vector<Player>& before, const std::vector<Player>& after);
    // A frame of `now` is about to be shown: every offset eases one step.
    void step(const std::vector<Player>& now);
    // The offsets by player id, for the frame about to be shown.
    const PictureNudges& nudges() const { return nudges_; }
    // The most a drawn player has moved in one frame beyond his own walk,
    // in pixels: what a person sees of the corrections.
    double largestJump() const { return largestJump_; }

private:
    PictureNudges nudges_{};
    double largestJump_ = 0.0;
};
