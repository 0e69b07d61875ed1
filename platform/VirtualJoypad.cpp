#include "platform/VirtualJoypad.h"

#include <SDL.h>

#include <cstdlib>
#include <iterator>
#include <sstream>
#include <string>

#include "platform/Clock.h"
#include "platform/KeyCodes.h"

namespace {

constexpr uint32_t LeadInMs = 500;
constexpr uint32_t StepMs = 400;
// Shorter than a step, so that two equal pushes in a row are parted by a release.
constexpr uint32_t PushMs = 200;

enum class Push { Up, Down, Left, Right, South, East, Start };

// Plain fields only: the input service is closed from a destructor at exit,
// when a static of this file with a destructor of its own may be gone.
struct Plan {
    SDL_Joystick* joystick = nullptr;
    // Long enough for a lobby's wait, a match and the pause menu's way to Quit.
    Push pushes[160] = {};
    size_t count = 0;
    bool started = false;
    uint32_t start = 0;
};

Plan plan;

bool parse(const std::string& word, Push& push)
{
    static const struct {
        const char* name;
        Push push;
    } names[] = {{"up", Push::Up},       {"down", Push::Down}, {"left", Push::Left},  {"right", Push::Right},
                 {"south", Push::South}, {"east", Push::East}, {"start", Push::Start}};
    for (const auto& n : names)
        if (word == n.name) {
            push = n.push;
            return true;
        }
    return false;
}

}  // namespace

void VirtualJoypad::attachFromEnvironment()
{
    const char* text = std::getenv("BLASTPIT_TEST_JOYPAD");
    if (text == nullptr || plan.joystick != nullptr)
        return;
    std::stringstream words(text);
    std::string word;
    while (std::getline(words, word, ',')) {
        Push push;
        if (plan.count < std::size(plan.pushes) && parse(word, push))
            plan.pushes[plan.count++] = push;
    }
    // A stick on axes 0 and 1, a D-pad hat, and buttons in SDL's controller
    // order up to Start (0 south, 1 east, ... 6 start).
    const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 2, StartButton + 1, 1);
    if (index >= 0)
        plan.joystick = SDL_JoystickOpen(index);
}

void VirtualJoypad::detach()
{
    if (plan.joystick == nullptr)
        return;
    // Taken before closing, as the handle is no use afterwards. Device indices shift when a device
    // goes, but the instance id stays the same.
    const SDL_JoystickID id = SDL_JoystickInstanceID(plan.joystick);
    SDL_JoystickClose(plan.joystick);
    for (int i = SDL_NumJoysticks() - 1; i >= 0; --i)
        if (SDL_JoystickGetDeviceInstanceID(i) == id)
            SDL_JoystickDetachVirtual(i);
    plan = Plan{};
}

void VirtualJoypad::play()
{
    if (plan.joystick == nullptr)
        return;
    const uint32_t now = Clock::tick();
    if (!plan.started) {
        plan.started = true;
        plan.start = now;
    }
    const int32_t elapsed = ticksBetween(plan.start, now) - static_cast<int32_t>(LeadInMs);
    const bool inPlan = elapsed >= 0 && static_cast<size_t>(elapsed / StepMs) < plan.count;
    const bool pushing = inPlan && static_cast<uint32_t>(elapsed) % StepMs < PushMs;
    const Push push = inPlan ? plan.pushes[static_cast<size_t>(elapsed) / StepMs] : Push::South;

    // Up and down on the stick, left and right on the D-pad: both paths.
    const Sint16 y = pushing && push == Push::Up ? -32767 : pushing && push == Push::Down ? 32767 : 0;
    const Uint8 hat = pushing && push == Push::Left    ? SDL_HAT_LEFT
                      : pushing && push == Push::Right ? SDL_HAT_RIGHT
                                                       : SDL_HAT_CENTERED;
    SDL_JoystickSetVirtualAxis(plan.joystick, 0, 0);
    SDL_JoystickSetVirtualAxis(plan.joystick, 1, y);
    SDL_JoystickSetVirtualHat(plan.joystick, 0, hat);
    SDL_JoystickSetVirtualButton(plan.joystick, 0, pushing && push == Push::South ? 1 : 0);
    SDL_JoystickSetVirtualButton(plan.joystick, 1, pushing && push == Push::East ? 1 : 0);
    SDL_JoystickSetVirtualButton(plan.joystick, StartButton, pushing && push == Push::Start ? 1 : 0);
}
