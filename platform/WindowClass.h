#pragma once

// The one window class of the dialog and the game window, the one the
// desktop entry names, so that a taskbar shows them as one program.
constexpr const char* WindowClass = "blastpit";
