#pragma once
#include <array>
#include <cstdint>

#include "core/CellCode.h"
#include "core/Direction.h"
#include "core/Timings.h"
#include "field/BombKind.h"
#include "platform/SpriteBatch.h"
#include "platform/TextureId.h"

class CellGrid;
class FieldObjects;
class StateHash;
struct PlayerSurroundings;

// One player of the match, from the start corner to the win or the last death frame.
class Player {
public:
    explicit Player(int32_t playerId);
    // Every field that plays a part in the match's future, for its digest.
    void hashInto(StateHash& h) const;

    void resetForMatch();
    void addWin();
    // The last one standing: he strikes the win pose from his next frame.
    void winMatch() { isWinner = true; }
    // The walk his controls ask for in this frame; the first set way wins.
    void steer(bool left, bool right, bool up, bool down)
    {
        moveLeft = left;
        moveRight = right;
        moveUp = up;
        moveDown = down;
    }
    // One frame; he walks and acts only while `playing`.
    void update(const PlayerSurroundings& around, bool playing);

    void move(const PlayerSurroundings& around);
    void updateCell();
    bool canEnter(const PlayerSurroundings& around, Direction dir);
    void alignX(double step);
    void alignY(double step);
    bool cellIs(const CellGrid& grid, int32_t dc, int32_t dr, CellCode code) const;
    void setCell(CellGrid& grid, int32_t dc, int32_t dr, CellCode code);

    void checkCell(const PlayerSurroundings& around);
    void pickUpItem(const PlayerSurroundings& around);
    void requestBomb(const FieldObjects& bombs, const CellGrid& grid);
    void dropBomb(const PlayerSurroundings& around);
    void kick(const PlayerSurroundings& around, Direction dir);

    void animateWalk();
    void animateDeath();
    void poseAsWinner();
    void setSourceRect();
    void draw();
    // He has stood in the win pose as long as it lasts.
    bool winPoseOver() const;

    int32_t id = 1;
    double x = 0.0;
    double y = 0.0;
    double speed = timing::StartSpeed;
    int32_t col = 0;
    int32_t row = 0;
    BombKind bombKind = BombKind::Normal;
    int32_t blastRange = 2;
    int32_t bombCapacity = 1;
    bool hasShield = false;
    bool canKick = false;
    bool invincible = false;
    int32_t winsOnes = 0;
    int32_t winsTens = 0;
    bool dying = false;
    bool isWinner = false;
    bool inPlay = true;
    bool moveLeft = false;
    bool moveRight = false;
    bool moveUp = false;
    bool moveDown = false;
    bool bombRequested = false;
    SpriteBatch* sprite = nullptr;
    TextureId texture = TextureId::Man;
    DrawPos drawPos{};
    SourceRect srcRect{};
    int32_t baseFrame = 0;
    int32_t frame = 1;
    int32_t frameRow = 0;
    uint32_t animStart = 0;
    uint32_t now = 0;
    // By Direction.
    std::array<int32_t, 4> freeMoveFrames{};
    int32_t snapAfter = 5;
    int32_t kickPush = 0;
    uint32_t invincibleSince = 0;
    int32_t blinkCounter = 0;
    uint32_t winPoseSince = 0;
    bool startInvinciblePending = true;
    bool slowed = false;
    bool winPosePending = true;

protected:
    // Who may pass a neighbour cell: a living player is held by blocks and
    // bombs (and pushes against bombs), a ghost only by pillars.
    enum class Passage { Walker, Ghost };
    // One frame of walking by the first set walk command, shared with ghosts.
    void walk(const PlayerSurroundings& around, double step, Passage passage);
};
