/*
 * Breaks a text file into numbered lines of words and converts single words to numbers. load
 * strips comments, splits what is left and keeps only lines with words, so its users never meet an
 * empty one. The number readers accept a word only if all of it is used.
 */
#include "sounds/SourceText.h"

#include <cctype>
#include <charconv>
#include <cstdlib>
#include <fstream>

bool SourceText::load(const std::string& path)
{
    path_ = path;
    lines_.clear();
    std::ifstream in(path);
    if (!in) {
        return false;
    }
    std::string text;
    int number = 0;
    while (std::getline(in, text)) {
        // Counts blank and comment lines too, so messages show the line as an editor does.
        ++number;
        // A comment starts with '#' at the start of a word, so sharps like F#5 stay notes.
        for (size_t i = 0; i < text.size(); ++i) {
            if (text[i] == '#' && (i == 0 || std::isspace(static_cast<unsigned char>(text[i - 1])))) {
                text.erase(i);
                break;
            }
        }
        Line line;
        line.number = number;
        line.words = splitWords(text);
        if (!line.words.empty()) {
            lines_.push_back(std::move(line));
        }
    }
    return true;
}

std::string SourceText::where(int line, const std::string& message) const
{
    return path_ + ":" + std::to_string(line) + ": " + message;
}

std::vector<std::string> SourceText::splitWords(const std::string& text)
{
    std::vector<std::string> words;
    std::string word;
    for (const char c : text) {
        // Commas only separate, so curves read as "0 1, 0.5 0" as well as "0 1 0.5 0".
        if (std::isspace(static_cast<unsigned char>(c)) || c == ',') {
            if (!word.empty()) {
                words.push_back(word);
                word.clear();
            }
        } else {
            word += c;
        }
    }
    // The last word has no separator after it to store it.
    if (!word.empty()) {
        words.push_back(word);
    }
    return words;
}

bool SourceText::readInt(const std::string& word, int& value)
{
    const char* first = word.data();
    const char* last = word.data() + word.size();
    // from_chars takes no plus sign, so it is skipped: "+5" gives 5, while "5x" fails because the
    // reading stops before the end.
    if (first != last && *first == '+') {
        ++first;
    }
    const auto result = std::from_chars(first, last, value);
    return result.ec == std::errc() && result.ptr == last && first != last;
}

bool SourceText::readNumber(const std::string& word, double& value)
{
    if (word.empty()) {
        return false;
    }
    char* end = nullptr;
    value = std::strtod(word.c_str(), &end);
    return end == word.c_str() + word.size();
}
