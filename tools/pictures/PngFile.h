#pragma once
#include <string>

#include "pictures/Canvas.h"

// Writes a canvas as an 8-bit RGBA PNG; false with a reason on failure.
bool writePng(const Canvas& canvas, const std::string& path, std::string& error);
