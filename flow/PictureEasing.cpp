#include "flow/PictureEasing.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace {

PictureNudge* nudgeOf(PictureNudges& nudges, const Player& p)
{
    return p.id >= 0 && static_cast<std::size_t>(p.id) < nudges.size() ? &nudges[static_cast<std::size_t>(p.id)]
                                                                       : nullptr;
}

// The offset moved by (dx, dy) and kept within `most` of the match.
PictureNudge moved(PictureNudge n, double dx, double dy, double most)
{
    double x = n.dx + dx;
    double y = n.dy + dy;
    const double length = std::hypot(x, y);
    if (length > most) {
        x *= most / length;
        y *= most / length;
    }
    return PictureNudge{static_cast<float>(x), static_cast<float>(y)};
}

double distance(PictureNudge a, PictureNudge b) { return std::hypot(a.dx - b.dx, a.dy - b.dy); }

}  // namespace

void PictureEasing::reset()
{
    nudges_ = PictureNudges{};
    largestJump_ = 0.0;
}

void PictureEasing::corrected(const std::vector<Player>& before, const std::vector<Player>& after)
{
    for (const Player& a : after) {
        PictureNudge* n = nudgeOf(nudges_, a);
        if (n == nullptr)
            continue;
        const auto b = std::find_if(before.begin(), before.end(), [&](const Player& p) { return p.id == a.id; });
        // Come into play or gone from it: nothing to ease from.
        if (b == before.end() || !b->inPlay || !a.inPlay) {
            *n = PictureNudge{};
            continue;
        }
        // Still drawn where he was seen: the offset takes up the correction.
        const PictureNudge held = *n;
        *n = moved(held, b->x - a.x, b->y - a.y, MostAwayPx);
        // What the bound cuts off is seen at once.
        const double cut = std::hypot(held.dx + (b->x - a.x) - n->dx, held.dy + (b->y - a.y) - n->dy);
        largestJump_ = std::max(largestJump_, cut);
    }
}

void PictureEasing::step(const std::vector<Player>& now)
{
    for (const Player& p : now) {
        PictureNudge* n = nudgeOf(nudges_, p);
        if (n == nullptr)
            continue;
        if (!p.inPlay) {
            *n = PictureNudge{};
            continue;
        }
        const double left = std::hypot(n->dx, n->dy);
        if (left == 0.0)
            continue;
        const double stepPx = std::min(left, std::clamp(left * EaseShare, MinStepPx, MaxStepPx));
        const PictureNudge before = *n;
        *n = moved(before, -n->dx * stepPx / left, -n->dy * stepPx / left, MostAwayPx);
        largestJump_ = std::max(largestJump_, distance(before, *n));
    }
}
