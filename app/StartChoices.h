#pragma once

#include "app/OptionsRules.h"

// The start-up choices as the program values hold them (core/ProgramValues.h).
// The dialog and the start-up without it both read and write them here.
StartOptions currentOptions();
// Every control's effect reaches the program values at once, as the screen
// mode must survive even a cancelled dialog.
void storeOptions(const StartOptions& options);
