#pragma once

// The locales that tests/locales.sh makes in the build folder; ctest makes
// them before every test that needs them.
namespace testing_support {

// Whether the locale (such as "ja_JP.UTF-8") has been made.
bool localeMade(const char* locale);
// Names that locale alone in the environment, as a player's would: LANG,
// with LC_ALL, LC_MESSAGES and LANGUAGE, which would come before it, cleared.
// A program started after this, or the game's language started again, reads
// in it.
void setLocaleEnvironment(const char* locale);

}  // namespace testing_support
