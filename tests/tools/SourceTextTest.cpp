/*
 * Checks how one line is cut into words under the sound and picture rules, which lines of a longer
 * text are kept, and which words read as numbers. The table at the top pairs each line with its
 * expected words, and its sounds flag picks the syntax for read.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/SourceText.h"

namespace {

struct WordsCase {
    const char* name;
    bool sounds;
    const char* line;
    std::vector<std::string> words;
};

const WordsCase WordsCases[] = {
    {"sharp inside a note stays", true, "F#5 q # the rest is a comment", {"F#5", "q"}},
    {"commas separate in curves", true, "0 1, 0.5 0", {"0", "1", "0.5", "0"}},
    {"a hash after a comma is no comment", true, "a,#b", {"a", "#b"}},
    {"a line that is all comment", true, "# nothing", {}},
    {"colours keep their hash", false, "colour red #FF0000", {"colour", "red", "#FF0000"}},
    {"commas stay inside options", false, "x fill=a,b", {"x", "fill=a,b"}},
    {"quoted text keeps spaces and its quote",
     false,
     "text f 1 2 \"A B=C\" x=1",
     {"text", "f", "1", "2", "\"A B=C", "x=1"}},
    {"an open quote runs to the end", false, "t \"ab c", {"t", "\"ab c"}},
    {"an empty quote is still text", false, "t \"\"", {"t", "\""}},
    {"a quote inside a word is a letter", false, "a\"b c", {"a\"b", "c"}},
    {"a comment line in pictures", false, "   # note \"x\"", {}},
    {"a hash later in a picture line is a word", false, "rect 0 0 1 1 # x", {"rect", "0", "0", "1", "1", "#", "x"}},
};

}  // namespace

TEST(SourceText, SplitsWordsByEachSourcesRules)
{
    for (const auto& c : WordsCases) {
        SourceText source;
        source.read("case", c.line, c.sounds ? SourceText::Sounds : SourceText::Pictures);
        // Sound syntax drops a line without words, so lines() can be empty here; picture syntax
        // keeps it with an empty word list. Both count as no words.
        const std::vector<std::string> words = source.lines().empty() ? std::vector<std::string>{}
                                                                      : source.lines()[0].words;
        EXPECT_EQ(words, c.words) << c.name;
    }
}

// Sound sources skip what holds no words; picture blocks are read raw, so
// their lines stay in place with the text as written.
TEST(SourceText, KeepsLineNumbersAndRawLinesWherePicturesNeedThem)
{
    const std::string text = "a\n\n# note\n##..#\n  b c\n";
    SourceText sounds;
    sounds.read("s.tune", text, SourceText::Sounds);
    ASSERT_EQ(sounds.lines().size(), 2u);
    // The number counts lines of the source, not entries kept.
    EXPECT_EQ(sounds.lines()[1].number, 5);
    EXPECT_EQ(sounds.where(5, "bad"), "s.tune:5: bad");

    SourceText pictures;
    pictures.read("p.txt", text, SourceText::Pictures);
    ASSERT_EQ(pictures.lines().size(), 5u);
    EXPECT_TRUE(pictures.lines()[3].words.empty());
    EXPECT_EQ(pictures.lines()[3].text, "##..#");
    EXPECT_EQ(SourceText::trimmed(pictures.lines()[4].text), "b c");
}

TEST(SourceText, ReadsWholeAndDecimalNumbers)
{
    int whole = 0;
    EXPECT_TRUE(SourceText::readInt("+12", whole));
    EXPECT_EQ(whole, 12);
    EXPECT_FALSE(SourceText::readInt("12x", whole));
    // Nothing is left once the plus sign is skipped.
    EXPECT_FALSE(SourceText::readInt("+", whole));
    double number = 0;
    EXPECT_TRUE(SourceText::readNumber("-0.25", number));
    EXPECT_DOUBLE_EQ(number, -0.25);
    // The whole word has to be a number; a unit after it is refused.
    EXPECT_FALSE(SourceText::readNumber("0.5s", number));
    EXPECT_FALSE(SourceText::readNumber("", number));
}
