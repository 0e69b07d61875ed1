/*
 * Checks for a made locale by its LC_CTYPE file, and points the environment of this process at the
 * same folder.
 */
#include "support/TestLocale.h"

#include <sys/stat.h>

#include <cstdlib>
#include <string>

#ifndef BLASTPIT_TEST_LOCALES
#define BLASTPIT_TEST_LOCALES "test-locales"
#endif

bool testing_support::localeMade(const char* locale)
{
    struct stat st {};
    const std::string ctype = std::string(BLASTPIT_TEST_LOCALES) + "/" + locale + "/LC_CTYPE";
    return stat(ctype.c_str(), &st) == 0;
}

void testing_support::setLocaleEnvironment(const char* locale)
{
    setenv("LOCPATH", BLASTPIT_TEST_LOCALES, 1);
    setenv("LANG", locale, 1);
    // Any of these left set would outrank LANG.
    for (const char* before : {"LC_ALL", "LC_MESSAGES", "LANGUAGE"})
        unsetenv(before);
}
