// Walking, collision, bomb drops and items of a player.
#include "players/Player.h"

void Player::move() {}

void Player::updateCell() {}

void Player::checkCell() {}

void Player::dropBomb() {}

void Player::requestBomb() {}
