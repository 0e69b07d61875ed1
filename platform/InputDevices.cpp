/*
 * Turns SDL's joypads and keyboard, or an installed script, into the joypad states and key table
 * the game reads. The state is shared by the whole program: open starts SDL's services and fills
 * the slots, the reads poll the devices, and close empties the slots and ends the services. While
 * a script is installed, open and the reads take their answers from it before SDL is touched.
 * SDL's joystick events are switched off, so the pad reads and openNewPads call SDL_JoystickUpdate
 * themselves.
 */
#include "platform/InputDevices.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cstring>

#include "platform/KeyCodes.h"
#include "platform/VirtualJoypad.h"

namespace {

// The arrays in InputScript have four entries as well, and indexes checked against this limit go
// into them, so the two must change together.
constexpr int MaxJoypads = 4;

// One joypad slot. A pad that was unplugged keeps its slot (and its player)
// and is reopened when a device with the same identity returns.
struct Pad {
    // Null for a plain joystick; this decides how the pad is read and which close call it gets.
    SDL_GameController* controller = nullptr;
    SDL_Joystick* joystick = nullptr;  // the controller's own, or a plain one
    // Outlives closePad, because reopen needs it to recognise the device. Two pads of the same
    // model can share one GUID.
    SDL_JoystickGUID guid{};
    bool inUse = false;  // the slot was filled at open
};

// Borrowed, not owned: whoever installs a script keeps it alive until another, or null, replaces
// it.
InputScript* script = nullptr;
std::array<Pad, MaxJoypads> pads;
// Slots fill from the front and are not given back before close, so this is both the number filled
// and the index of the next free one.
int padCount = 0;
bool subsystemsUp = false;
// The devices attached at the last look for new pads.
int devicesSeen = 0;

// Keeps guid and inUse, so the slot stays with its player and can be reopened. A controller owns
// its joystick, so closing both would close the joystick twice.
void closePad(Pad& pad)
{
    if (pad.controller != nullptr)
        SDL_GameControllerClose(pad.controller);
    else if (pad.joystick != nullptr)
        SDL_JoystickClose(pad.joystick);
    pad.controller = nullptr;
    pad.joystick = nullptr;
}

// On failure the handles stay null. Marking the slot as used is left to the caller.
bool openPad(int deviceIndex, Pad& pad)
{
    if (SDL_IsGameController(deviceIndex)) {
        pad.controller = SDL_GameControllerOpen(deviceIndex);
        if (pad.controller == nullptr)
            return false;
        // Borrowed from the controller, so that the attachment and identity checks work the same
        // way for both kinds of pad.
        pad.joystick = SDL_GameControllerGetJoystick(pad.controller);
    } else {
        pad.joystick = SDL_JoystickOpen(deviceIndex);
        if (pad.joystick == nullptr)
            return false;
    }
    pad.guid = SDL_JoystickGetGUID(pad.joystick);
    return true;
}

// Compares instance ids, which differ between two attached pads even when their GUIDs are equal.
bool deviceIsOpen(SDL_JoystickID id)
{
    for (const Pad& pad : pads)
        if (pad.joystick != nullptr && SDL_JoystickInstanceID(pad.joystick) == id)
            return true;
    return false;
}

// Opens every attached device that no slot has open into the next free slot.
void openAttached()
{
    const int attached = SDL_NumJoysticks();
    // Noted before the opening is tried, so a device that fails to open still counts as seen and
    // is left alone until the count changes.
    devicesSeen = attached;
    for (int i = 0; i < attached && padCount < MaxJoypads; ++i) {
        if (deviceIsOpen(SDL_JoystickGetDeviceInstanceID(i)))
            continue;
        Pad& pad = pads[static_cast<size_t>(padCount)];
        if (!openPad(i, pad))
            continue;  // a device that cannot be opened takes no slot
        pad.inUse = true;
        ++padCount;
    }
}

// Looks for a returned pad among the attached devices.
void reopen(Pad& pad)
{
    const int n = SDL_NumJoysticks();
    for (int i = 0; i < n; ++i) {
        const SDL_JoystickGUID guid = SDL_JoystickGetDeviceGUID(i);
        // With two pads of one model the GUID matches both; the second test passes over the one
        // another slot already has open.
        if (std::memcmp(&guid, &pad.guid, sizeof guid) != 0 || deviceIsOpen(SDL_JoystickGetDeviceInstanceID(i)))
            continue;
        // Opened into a temporary, so a failed try leaves the slot as it was and the search goes
        // on.
        Pad fresh;
        if (openPad(i, fresh)) {
            pad.controller = fresh.controller;
            pad.joystick = fresh.joystick;
            return;
        }
    }
}

// Maps SDL's range to -1000..1000, cutting off the fraction: 16384 gives 16384000 / 32767 = 500,
// and -32768 gives -1000. The product stays within 32 bits.
int32_t scaleAxis(Sint16 raw)
{
    const int32_t v = static_cast<int32_t>(raw) * 1000 / 32767;
    return std::clamp(v, -1000, 1000);
}

uint8_t down(bool pressed) { return pressed ? KeyDown : 0; }

// The directional pad overrides the stick on the axis it presses. Right is tested after left and
// down after up, so the later one wins if both are held.
void readController(SDL_GameController* c, JoypadState& state)
{
    state = JoypadState{};
    state.x = scaleAxis(SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_LEFTX));
    state.y = scaleAxis(SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_LEFTY));
    if (SDL_GameControllerGetButton(c, SDL_CONTROLLER_BUTTON_DPAD_LEFT))
        state.x = -1000;
    if (SDL_GameControllerGetButton(c, SDL_CONTROLLER_BUTTON_DPAD_RIGHT))
        state.x = 1000;
    if (SDL_GameControllerGetButton(c, SDL_CONTROLLER_BUTTON_DPAD_UP))
        state.y = -1000;
    if (SDL_GameControllerGetButton(c, SDL_CONTROLLER_BUTTON_DPAD_DOWN))
        state.y = 1000;
    // Button i is SDL's button i: 0 south (A), 1 east (B), 2 west, 3 north, ...
    for (int b = 0; b < SDL_CONTROLLER_BUTTON_MAX && b < 32; ++b)
        state.buttons[b] = down(SDL_GameControllerGetButton(c, static_cast<SDL_GameControllerButton>(b)) != 0);
}

void readJoystick(SDL_Joystick* j, JoypadState& state)
{
    state = JoypadState{};
    // With fewer than two axes the stick stays centred, and the hat alone can steer.
    if (SDL_JoystickNumAxes(j) >= 2) {
        state.x = scaleAxis(SDL_JoystickGetAxis(j, 0));
        state.y = scaleAxis(SDL_JoystickGetAxis(j, 1));
    }
    // The hat is a bit mask, so a diagonal sets both axes: left with up gives x = -1000 and y =
    // -1000.
    if (SDL_JoystickNumHats(j) > 0) {
        const Uint8 hat = SDL_JoystickGetHat(j, 0);
        if (hat & SDL_HAT_LEFT)
            state.x = -1000;
        if (hat & SDL_HAT_RIGHT)
            state.x = 1000;
        if (hat & SDL_HAT_UP)
            state.y = -1000;
        if (hat & SDL_HAT_DOWN)
            state.y = 1000;
    }
    const int buttons = std::min(SDL_JoystickNumButtons(j), 32);
    for (int b = 0; b < buttons; ++b)
        state.buttons[b] = down(SDL_JoystickGetButton(j, b) != 0);
}

struct KeyMapping {
    SDL_Scancode scancode;
    uint8_t code;
};

// SDL scancodes at the keyboard-table codes of the main block, the function
// keys, the cursor block and the keypad.
constexpr KeyMapping keyMappings[] = {
    {SDL_SCANCODE_ESCAPE, 0x01},      {SDL_SCANCODE_1, 0x02},           {SDL_SCANCODE_2, 0x03},
    {SDL_SCANCODE_3, 0x04},           {SDL_SCANCODE_4, 0x05},           {SDL_SCANCODE_5, 0x06},
    {SDL_SCANCODE_6, 0x07},           {SDL_SCANCODE_7, 0x08},           {SDL_SCANCODE_8, 0x09},
    {SDL_SCANCODE_9, 0x0A},           {SDL_SCANCODE_0, 0x0B},           {SDL_SCANCODE_MINUS, 0x0C},
    {SDL_SCANCODE_EQUALS, 0x0D},      {SDL_SCANCODE_BACKSPACE, 0x0E},   {SDL_SCANCODE_TAB, 0x0F},
    {SDL_SCANCODE_Q, 0x10},           {SDL_SCANCODE_W, 0x11},           {SDL_SCANCODE_E, 0x12},
    {SDL_SCANCODE_R, 0x13},           {SDL_SCANCODE_T, 0x14},           {SDL_SCANCODE_Y, 0x15},
    {SDL_SCANCODE_U, 0x16},           {SDL_SCANCODE_I, 0x17},           {SDL_SCANCODE_O, 0x18},
    {SDL_SCANCODE_P, 0x19},           {SDL_SCANCODE_LEFTBRACKET, 0x1A}, {SDL_SCANCODE_RIGHTBRACKET, 0x1B},
    {SDL_SCANCODE_RETURN, 0x1C},      {SDL_SCANCODE_LCTRL, 0x1D},       {SDL_SCANCODE_A, 0x1E},
    {SDL_SCANCODE_S, 0x1F},           {SDL_SCANCODE_D, 0x20},           {SDL_SCANCODE_F, 0x21},
    {SDL_SCANCODE_G, 0x22},           {SDL_SCANCODE_H, 0x23},           {SDL_SCANCODE_J, 0x24},
    {SDL_SCANCODE_K, 0x25},           {SDL_SCANCODE_L, 0x26},           {SDL_SCANCODE_SEMICOLON, 0x27},
    {SDL_SCANCODE_APOSTROPHE, 0x28},  {SDL_SCANCODE_GRAVE, 0x29},       {SDL_SCANCODE_LSHIFT, 0x2A},
    {SDL_SCANCODE_BACKSLASH, 0x2B},   {SDL_SCANCODE_Z, 0x2C},           {SDL_SCANCODE_X, 0x2D},
    {SDL_SCANCODE_C, 0x2E},           {SDL_SCANCODE_V, 0x2F},           {SDL_SCANCODE_B, 0x30},
    {SDL_SCANCODE_N, 0x31},           {SDL_SCANCODE_M, 0x32},           {SDL_SCANCODE_COMMA, 0x33},
    {SDL_SCANCODE_PERIOD, 0x34},      {SDL_SCANCODE_SLASH, 0x35},       {SDL_SCANCODE_RSHIFT, 0x36},
    {SDL_SCANCODE_KP_MULTIPLY, 0x37}, {SDL_SCANCODE_LALT, 0x38},        {SDL_SCANCODE_SPACE, 0x39},
    {SDL_SCANCODE_CAPSLOCK, 0x3A},    {SDL_SCANCODE_F1, 0x3B},          {SDL_SCANCODE_F2, 0x3C},
    {SDL_SCANCODE_F3, 0x3D},          {SDL_SCANCODE_F4, 0x3E},          {SDL_SCANCODE_F5, 0x3F},
    {SDL_SCANCODE_F6, 0x40},          {SDL_SCANCODE_F7, 0x41},          {SDL_SCANCODE_F8, 0x42},
    {SDL_SCANCODE_F9, 0x43},          {SDL_SCANCODE_F10, 0x44},         {SDL_SCANCODE_NUMLOCKCLEAR, 0x45},
    {SDL_SCANCODE_SCROLLLOCK, 0x46},  {SDL_SCANCODE_KP_7, 0x47},        {SDL_SCANCODE_KP_8, 0x48},
    {SDL_SCANCODE_KP_9, 0x49},        {SDL_SCANCODE_KP_MINUS, 0x4A},    {SDL_SCANCODE_KP_4, 0x4B},
    {SDL_SCANCODE_KP_5, 0x4C},        {SDL_SCANCODE_KP_6, 0x4D},        {SDL_SCANCODE_KP_PLUS, 0x4E},
    {SDL_SCANCODE_KP_1, 0x4F},        {SDL_SCANCODE_KP_2, 0x50},        {SDL_SCANCODE_KP_3, 0x51},
    {SDL_SCANCODE_KP_0, 0x52},        {SDL_SCANCODE_KP_PERIOD, 0x53},   {SDL_SCANCODE_F11, 0x57},
    {SDL_SCANCODE_F12, 0x58},         {SDL_SCANCODE_KP_ENTER, 0x9C},    {SDL_SCANCODE_RCTRL, 0x9D},
    {SDL_SCANCODE_KP_DIVIDE, 0xB5},   {SDL_SCANCODE_RALT, 0xB8},        {SDL_SCANCODE_HOME, 0xC7},
    {SDL_SCANCODE_UP, 0xC8},          {SDL_SCANCODE_PAGEUP, 0xC9},      {SDL_SCANCODE_LEFT, 0xCB},
    {SDL_SCANCODE_RIGHT, 0xCD},       {SDL_SCANCODE_END, 0xCF},         {SDL_SCANCODE_DOWN, 0xD0},
    {SDL_SCANCODE_PAGEDOWN, 0xD1},    {SDL_SCANCODE_INSERT, 0xD2},      {SDL_SCANCODE_DELETE, 0xD3},
};

}  // namespace

void InputDevices::useScript(InputScript* s) { script = s; }

InputScript* InputDevices::currentScript() { return script; }

bool InputDevices::open(int& joypadsFound)
{
    if (script != nullptr) {
        joypadsFound = std::clamp(script->joypadCount, 0, MaxJoypads);
        return true;
    }
    // Starts from empty slots, and keeps SDL's counted subsystem starts in step with the single
    // quit in close.
    close();
    // The start-up dialog reads the pads while another toolkit's window has
    // the focus; SDL would drop what they say until its own window has it.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    if (SDL_InitSubSystem(SDL_INIT_EVENTS | SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER) != 0)
        return false;
    subsystemsUp = true;
    // The reads update the devices themselves, so no joystick events pile up
    // in a queue that only the window's pump empties.
    SDL_JoystickEventState(SDL_IGNORE);
    SDL_GameControllerEventState(SDL_IGNORE);
    // Comes before the count below, so that a device attached here is found with the rest.
    VirtualJoypad::attachFromEnvironment();
    SDL_JoystickUpdate();

    openAttached();
    joypadsFound = padCount;
    return true;
}

// Example: pads in slots 0 and 1, and the first is pulled out. The count drops to 1 and slot 0 is
// closed but stays filled. When the pad returns the count is 2 again, slot 0 reopens, and
// openAttached finds nothing left to open.
int InputDevices::openNewPads()
{
    if (script != nullptr || !subsystemsUp)
        return slotsFilled();
    SDL_JoystickUpdate();
    // Nothing plugged in or out since the last look: nothing to open, and a
    // device that cannot be opened is not tried every frame.
    if (SDL_NumJoysticks() == devicesSeen)
        return padCount;
    // A pad that was pulled out and comes back goes to its own slot first.
    for (Pad& pad : pads) {
        if (!pad.inUse)
            continue;
        if (pad.joystick != nullptr && !SDL_JoystickGetAttached(pad.joystick))
            closePad(pad);
        if (pad.joystick == nullptr)
            reopen(pad);
    }
    // Must follow the loop above, or a returning pad would be given a fresh slot instead of its
    // own.
    openAttached();
    return padCount;
}

int InputDevices::slotsFilled()
{
    return script != nullptr ? std::clamp(script->joypadCount, 0, MaxJoypads) : padCount;
}

// False means a slot out of range, a slot not filled, or a scripted failure, and state is then
// untouched. A missing pad is a successful read of an empty state.
bool InputDevices::readJoypad(int k, JoypadState& state)
{
    if (k < 0 || k >= MaxJoypads)
        return false;
    if (script != nullptr) {
        if (k >= std::clamp(script->joypadCount, 0, MaxJoypads) || script->joypadReadFails[k])
            return false;
        state = script->joypadUnplugged[k] ? JoypadState{} : script->joypads[k];
        return true;
    }
    Pad& pad = pads[static_cast<size_t>(k)];
    if (!pad.inUse)
        return false;
    VirtualJoypad::play();
    SDL_JoystickUpdate();
    // Closing the handle of a pulled-out pad sends it through the reopen below, which is tried
    // again at each read until the pad is back.
    if (pad.joystick != nullptr && !SDL_JoystickGetAttached(pad.joystick))
        closePad(pad);
    if (pad.joystick == nullptr) {
        reopen(pad);
        // Until it is back its player holds nothing, or he would walk on by himself.
        if (pad.joystick == nullptr) {
            state = JoypadState{};
            return true;
        }
    }
    if (pad.controller != nullptr)
        readController(pad.controller, state);
    else
        readJoystick(pad.joystick, state);
    return true;
}

namespace {
// By keyboard-table code: went down since the last read.
std::array<bool, 256> tapped{};
}  // namespace

// Scancodes outside the mapping table are ignored. The mark stays until readKeyboard has reported
// it.
void InputDevices::noteKeyDown(int scancode)
{
    for (const KeyMapping& m : keyMappings)
        if (m.scancode == scancode)
            tapped[m.code] = true;
}

bool InputDevices::readKeyboard(uint8_t (&keys)[256])
{
    if (script != nullptr) {
        if (script->keyboardReadFails)
            return false;
        std::memcpy(keys, script->keys, sizeof keys);
        return true;
    }
    if (!subsystemsUp)
        return false;
    int count = 0;
    const Uint8* sdlKeys = SDL_GetKeyboardState(&count);
    if (sdlKeys == nullptr)
        return false;
    // Cleared after the failure checks, so a failed read leaves the caller's last keys standing.
    std::memset(keys, 0, sizeof keys);
    // A space bar pressed and released between two reads is up in SDL's table, but tapped[0x39]
    // still makes this read report it down; the next one reports it up.
    for (const KeyMapping& m : keyMappings)
        if ((m.scancode < count && sdlKeys[m.scancode] != 0) || tapped[m.code])
            keys[m.code] = KeyDown;
    tapped.fill(false);
    return true;
}

// Uses up the noted taps, as an ordinary keyboard read does. With joypads = 2, slots 2 and 3 are
// not read and are marked as not failing. A pulled-out pad is recorded as an empty state, so the
// unplugged marks stay false.
void InputDevices::capture(InputScript& frame, int joypads)
{
    frame.joypadCount = std::clamp(joypads, 0, MaxJoypads);
    for (int k = 0; k < MaxJoypads; ++k) {
        frame.joypadUnplugged[k] = false;
        frame.joypadReadFails[k] = k < frame.joypadCount && !readJoypad(k, frame.joypads[k]);
    }
    frame.keyboardReadFails = !readKeyboard(frame.keys);
}

// Forgets the identities too, so the next open hands out slots afresh in the order found. The pads
// are closed before the subsystems they belong to are shut down.
void InputDevices::close()
{
    for (Pad& pad : pads) {
        closePad(pad);
        pad = Pad{};
    }
    padCount = 0;
    devicesSeen = 0;
    VirtualJoypad::detach();
    if (subsystemsUp) {
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER | SDL_INIT_JOYSTICK | SDL_INIT_EVENTS);
        subsystemsUp = false;
    }
}
