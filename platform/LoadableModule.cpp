#include "platform/LoadableModule.h"

#include <SDL.h>
#include <unistd.h>

#include "platform/DataPath.h"

#ifndef BLASTPIT_MODULES_FROM_EXE
#define BLASTPIT_MODULES_FROM_EXE "../lib/games/blastpit/"
#endif

void* LoadableModule::find(const char* file, const char* name, std::string& why)
{
    const std::string exeDir = DataPath::executableFolder();
    if (exeDir.empty()) {
        why = std::string(file) + ": the executable's folder cannot be found";
        return nullptr;
    }
    std::string path;
    for (const std::string& dir : {exeDir, exeDir + BLASTPIT_MODULES_FROM_EXE}) {
        path = dir + file;
        if (access(path.c_str(), F_OK) == 0)
            break;
    }
    // SDL loads with every reference bound now: a module that does not fit
    // the game fails here, not halfway through a dialog.
    void* module = SDL_LoadObject(path.c_str());
    if (module == nullptr) {
        why = path + ": " + SDL_GetError();
        return nullptr;
    }
    void* address = SDL_LoadFunction(module, name);
    if (address == nullptr) {
        why = path + ": " + SDL_GetError();
        SDL_UnloadObject(module);
    }
    return address;
}
