/*
 * Defines the single shared table of drawing offsets, zeroed at start.
 */
#include "core/PictureNudges.h"

PictureNudges pictureNudges{};
