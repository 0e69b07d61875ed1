/*
 * Turns asset source text into numbered lines of words. load reads a file and hands it to read,
 * which for each line keeps the raw text, removes the comment and lets splitWords cut up what is
 * left. The Syntax passed in decides what counts as comment, separator and quote, and whether
 * lines without words are kept. where then builds messages from the stored path and a line number.
 */
#include "common/SourceText.h"

#include <cctype>
#include <charconv>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {

// The cast matters: isspace is undefined for a negative char.
bool isSpace(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

void dropComment(std::string& text, const SourceText::Syntax& syntax)
{
    if (!syntax.commentAfterWords) {
        const size_t first = text.find_first_not_of(" \t\r");
        if (first != std::string::npos && text[first] == '#')
            text.clear();
        return;
    }
    // Only a '#' at the start or after a space counts, so "F#5 q # rest" loses "# rest" and keeps
    // the sharp.
    for (size_t i = 0; i < text.size(); ++i)
        if (text[i] == '#' && (i == 0 || isSpace(text[i - 1]))) {
            text.erase(i);
            return;
        }
}

}  // namespace

bool SourceText::load(const std::string& path, const Syntax& syntax)
{
    std::ifstream in(path);
    if (!in) {
        path_ = path;
        lines_.clear();
        return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    read(path, text.str(), syntax);
    return true;
}

void SourceText::read(const std::string& name, const std::string& text, const Syntax& syntax)
{
    path_ = name;
    lines_.clear();
    std::stringstream stream(text);
    std::string raw;
    int number = 0;
    while (std::getline(stream, raw)) {
        ++number;
        Line line;
        line.number = number;
        line.text = raw;
        // Runs after line.text is set, because it edits raw in place.
        dropComment(raw, syntax);
        line.words = splitWords(raw, syntax);
        if (syntax.keepEmptyLines || !line.words.empty())
            lines_.push_back(std::move(line));
    }
}

std::string SourceText::where(int line, const std::string& message) const
{
    return path_ + ":" + std::to_string(line) + ": " + message;
}

std::vector<std::string> SourceText::splitWords(const std::string& text, const Syntax& syntax)
{
    std::vector<std::string> words;
    std::string word;
    const auto endWord = [&] {
        if (!word.empty())
            words.push_back(word);
        word.clear();
    };
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (isSpace(c) || (syntax.commaSeparates && c == ',')) {
            endWord();
        } else if (syntax.quotedText && c == '"' && word.empty()) {
            // The closing quote is skipped and an open one runs to the end of the line; the kept
            // opening quote makes even an empty text a word.
            size_t end = text.find('"', i + 1);
            if (end == std::string::npos)
                end = text.size();
            words.push_back("\"" + text.substr(i + 1, end - i - 1));
            i = end;
        } else {
            word += c;
        }
    }
    endWord();
    return words;
}

std::string SourceText::trimmed(const std::string& text)
{
    const size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos)
        return {};
    const size_t last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

bool SourceText::readInt(const std::string& word, int& value)
{
    const char* first = word.data();
    const char* last = word.data() + word.size();
    // from_chars takes no plus sign, so it is stepped over here.
    if (first != last && *first == '+')
        ++first;
    const auto result = std::from_chars(first, last, value);
    // "12x" fails here, yet value already holds 12.
    return result.ec == std::errc() && result.ptr == last && first != last;
}

bool SourceText::readNumber(const std::string& word, double& value)
{
    // strtod stops at the start of an empty word, which would pass the end test below.
    if (word.empty())
        return false;
    char* end = nullptr;
    value = std::strtod(word.c_str(), &end);
    return end == word.c_str() + word.size();
}
