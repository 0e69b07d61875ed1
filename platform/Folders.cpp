/*
 * Makes folders, lists files by suffix and probes paths with direct system calls, keeping nothing
 * between calls.
 */
#include "platform/Folders.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cerrno>

bool makeFolders(const std::string& path)
{
    if (path.empty())
        return false;
    // Each folder from the top down: one there already is no failure.
    for (size_t end = path.find('/', 1); end != std::string::npos; end = path.find('/', end + 1))
        if (mkdir(path.substr(0, end).c_str(), 0777) != 0 && errno != EEXIST)
            return false;
    // The loop makes only the parts that end before a slash: for "/a/b" it makes "/a", and the
    // last part is made here.
    if (mkdir(path.c_str(), 0777) != 0 && errno != EEXIST)
        return false;
    // EEXIST also comes back when a plain file has the name, so only this check tells whether a
    // folder is there.
    struct stat made {};
    return stat(path.c_str(), &made) == 0 && S_ISDIR(made.st_mode);
}

std::vector<std::string> filesNamedWith(const std::string& folder, std::string_view suffix)
{
    std::vector<std::string> files;
    DIR* dir = opendir(folder.c_str());
    if (dir == nullptr)
        return files;
    while (const dirent* entry = readdir(dir)) {
        const std::string_view name = entry->d_name;
        // A file named exactly as the suffix, with nothing before it, is left out too.
        if (name.size() <= suffix.size() || !name.ends_with(suffix))
            continue;
        std::string path = folder + "/" + std::string(name);
        struct stat file {};
        if (stat(path.c_str(), &file) == 0 && S_ISREG(file.st_mode))
            files.push_back(std::move(path));
    }
    closedir(dir);
    return files;
}

bool nothingAt(const std::string& path)
{
    struct stat there {};
    // Other errors, such as a folder that may not be searched, do not prove the place empty and
    // give false.
    return lstat(path.c_str(), &there) != 0 && (errno == ENOENT || errno == ENOTDIR);
}
