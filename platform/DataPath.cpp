#include "platform/DataPath.h"

#include <sys/stat.h>
#include <unistd.h>

#include <climits>

#ifndef BLASTPIT_DATA_FROM_EXE
#define BLASTPIT_DATA_FROM_EXE "../share/games/blastpit/"
#endif
#ifndef BLASTPIT_LOCALE_FROM_EXE
#define BLASTPIT_LOCALE_FROM_EXE "../share/locale"
#endif

namespace {

bool isFolder(const std::string& path)
{
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool hasImgFolder(const std::string& dir) { return isFolder(dir + "img"); }

std::string chooseBase()
{
    if (hasImgFolder(""))
        return {};
    const std::string exeDir = DataPath::executableFolder();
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

std::string DataPath::executableFolder()
{
    char buf[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0)
        return {};
    std::string path(buf, static_cast<size_t>(n));
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return {};
    return path.substr(0, slash + 1);
}

std::string DataPath::resolve(const char* relative) { return base() + relative; }

std::string DataPath::localeFolder()
{
    // As the data is looked for: beside the data chosen, then beside the
    // executable (the build folder, where the data may come from elsewhere),
    // then where the install puts them.
    const std::string exeDir = executableFolder();
    for (const std::string& dir : {base(), exeDir}) {
        const std::string beside = dir + "locale";
        if (!isFolder(beside))
            continue;
        if (beside.front() == '/')
            return beside;
        // The translations are looked up later, wherever the working
        // directory is by then.
        char cwd[PATH_MAX];
        if (getcwd(cwd, sizeof cwd) != nullptr)
            return std::string(cwd) + "/" + beside;
    }
    return exeDir.empty() ? std::string() : exeDir + BLASTPIT_LOCALE_FROM_EXE;
}
