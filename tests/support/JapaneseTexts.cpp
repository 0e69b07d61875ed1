// Linked into a test binary of the shell, runs all of its tests in the
// Japanese locale, as the texts they expect from the dialog and the message
// boxes are the Japanese ones, whatever locale the machine or the person
// running them has: the games it starts inherit it, and the game's language
// in its own process follows it.
#include <gtest/gtest.h>

#include "app/Language.h"
#include "support/TestLocale.h"

namespace {

constexpr const char* Japanese = "ja_JP.UTF-8";

class JapaneseTexts : public ::testing::Environment {
public:
    void SetUp() override
    {
        testing_support::setLocaleEnvironment(Japanese);
        Language::start();
        if (!testing_support::localeMade(Japanese))
            FAIL() << "no " << Japanese << " locale: tests/locales.sh makes it (the locales.made test)";
    }
};

[[maybe_unused]] ::testing::Environment* const environment = ::testing::AddGlobalTestEnvironment(new JapaneseTexts);

}  // namespace
