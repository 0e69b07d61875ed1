/*
 * Finds the data folder by looking for an img folder in up to three places, then puts that folder
 * before each path asked for. The search runs once and its answer is kept.
 */
#include "platform/DataPath.h"

#include <sys/stat.h>
#include <unistd.h>

#include <climits>

#ifndef BLASTPIT_DATA_FROM_EXE
// Needs its trailing '/', since names are appended directly.
#define BLASTPIT_DATA_FROM_EXE "../share/games/blastpit/"
#endif

namespace {

bool hasImgFolder(const std::string& dir)
{
    struct stat st {};
    const std::string path = dir + "img";
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string executableFolder()
{
    char buf[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0)
        return {};
    // readlink adds no closing zero, so the length comes from n.
    std::string path(buf, static_cast<size_t>(n));
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return {};
    // Keeps the slash: /usr/games/blastpit gives /usr/games/.
    return path.substr(0, slash + 1);
}

std::string chooseBase()
{
    if (hasImgFolder(""))
        return {};
    const std::string exeDir = executableFolder();
    if (exeDir.empty())
        return {};
    if (hasImgFolder(exeDir))
        return exeDir;
    // Where the install puts the data as seen from the executable's folder.
    const std::string shared = exeDir + BLASTPIT_DATA_FROM_EXE;
    if (hasImgFolder(shared))
        return shared;
    // Nothing found: keep the working directory so that the load fails plainly.
    return {};
}

}  // namespace

const std::string& DataPath::base()
{
    static const std::string chosen = chooseBase();
    return chosen;
}

std::string DataPath::resolve(const char* relative) { return base() + relative; }
