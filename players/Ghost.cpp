#include "players/Ghost.h"

#include "platform/Clock.h"

Ghost::Ghost(int32_t playerId, double startX, double startY) : Player(playerId)
{
    x = startX;
    y = startY;
    speed = 0.6;
    col = 0;
    row = 0;
    inPlay = true;
    dying = false;
    frame = baseFrame + 1;
    frameRow = 0;
    animStart = Clock::tick();
    moveLeft = moveRight = moveUp = moveDown = false;
}

void Ghost::update() { now = Clock::tick(); }
