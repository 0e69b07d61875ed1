/*
 * Writes one problem as a single line to standard error, flushed at once.
 */
#include "platform/StartupReport.h"

#include <cstdio>

void reportProblem(const std::string& subject, const std::string& what)
{
    std::fprintf(stderr, "blastpit: %s: %s\n", subject.c_str(), what.c_str());
    std::fflush(stderr);
}
