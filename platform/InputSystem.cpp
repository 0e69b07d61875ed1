/*
 * Passes joypad and keyboard reads into the bound state buffers once init has opened the devices,
 * and refuses them before that and after release.
 */
#include "platform/InputSystem.h"

#include "platform/InputDevices.h"

InputSystem::~InputSystem() { release(); }

bool InputSystem::init()
{
    // Also closes the devices when a script is installed, since open then returns before its own
    // close.
    release();
    int found = 0;
    if (!InputDevices::open(found))
        return false;
    initialised_ = true;
    joypadsFound_ = found;
    for (int slot = 0; slot < 4; ++slot) {
        buttonA[slot] = ButtonLatch{};
        buttonB[slot] = ButtonLatch{};
        toggle[slot] = ButtonLatch{};
    }
    menuLatchesPending = false;
    return true;
}

bool InputSystem::readJoypad(int k)
{
    if (!initialised_ || k < 0 || k >= 4)
        return false;
    return InputDevices::readJoypad(k, joyState[k]);
}

// Pad k fills record slot j, leaving joyState untouched.
bool InputSystem::readJoypadForRecord(int k, int j)
{
    if (!initialised_ || k < 0 || k >= 4 || j < 0 || j >= 4)
        return false;
    return InputDevices::readJoypad(k, recordJoyState[j]);
}

bool InputSystem::readKeyboard()
{
    if (!initialised_)
        return false;
    return InputDevices::readKeyboard(keyState);
}

void InputSystem::release()
{
    // The devices are shared, so an uninitialised system must not close them.
    if (!initialised_)
        return;
    InputDevices::close();
    initialised_ = false;
}
