/*
 * Reads picture sources into tables of colours, legends, sprites, fonts, macros and pictures, then
 * draws the pictures and writes them as PNG files. Loading comes first: it only stores a picture's
 * steps, and the names in them are looked up when the picture is drawn, so a step may use a sprite
 * defined further down or in a later file. The Statements table picks the reader for a line of the
 * source, the Steps table the method for a line of a picture. A mistake travels up as a false
 * return with its text in error_, and ends the load or the drawing.
 */
#include "pictures/PictureScript.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "pictures/PngFile.h"

namespace {

// Bounds the nesting of macro calls, and also the chain of legend parents, so that one which leads
// back to itself ends in an error.
constexpr int MaxMacroDepth = 8;

// Quoted text keeps its opening quote as a token, so a text such as "A=B" stays an argument.
bool isOption(const std::string& token) { return token[0] != '"' && token.find('=') != std::string::npos; }

// Sorts the tokens after the first, which is the statement or step word itself. An option splits
// at its first '=', so its value may hold more of them, and an option given twice keeps the last
// value.
void splitArguments(const std::vector<std::string>& tokens, std::vector<std::string>& args,
                    std::map<std::string, std::string>& options)
{
    for (size_t i = 1; i < tokens.size(); ++i) {
        if (isOption(tokens[i])) {
            const size_t eq = tokens[i].find('=');
            options[tokens[i].substr(0, eq)] = tokens[i].substr(eq + 1);
        } else {
            args.push_back(tokens[i]);
        }
    }
}

// Whole numbers with + - and *, so macros can place things relative to an origin.
bool evaluate(const std::string& text, int& value)
{
    // A product is built up in term and joins total, with its sign, only at the next + or - or at
    // the end, so * binds tighter. For 2+3*4, total becomes 2 at the plus, term grows to 3 and
    // then 12, and the result is 14. value is written only on success.
    long total = 0;
    long term = 1;
    int sign = 1;
    size_t i = 0;
    bool expectNumber = true;
    while (i < text.size()) {
        if (expectNumber) {
            int localSign = 1;
            // Minus signs before a number belong to it, so 2*-3 is -6 and --3 is 3. A leading + is
            // refused.
            while (i < text.size() && text[i] == '-') {
                localSign = -localSign;
                ++i;
            }
            if (i >= text.size() || !std::isdigit(static_cast<unsigned char>(text[i])))
                return false;
            long number = 0;
            while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) {
                number = number * 10 + (text[i] - '0');
                // Checked after each digit, so a long row of digits is refused before number can
                // overflow.
                if (number > 1000000)
                    return false;
                ++i;
            }
            term *= localSign * number;
            expectNumber = false;
        } else if (text[i] == '*') {
            expectNumber = true;
            ++i;
        } else if (text[i] == '+' || text[i] == '-') {
            total += sign * term;
            sign = text[i] == '+' ? 1 : -1;
            term = 1;
            expectNumber = true;
            ++i;
        } else {
            return false;
        }
    }
    // Still waiting for a number here means that the text was empty or ended in an operator, as in
    // 3+.
    if (expectNumber)
        return false;
    total += sign * term;
    if (total < -1000000 || total > 1000000)
        return false;
    value = static_cast<int>(total);
    return true;
}

// Empty parts are dropped, so "red,,blue" gives two.
std::vector<std::string> splitList(const std::string& text)
{
    std::vector<std::string> parts;
    std::stringstream stream(text);
    std::string part;
    while (std::getline(stream, part, ','))
        if (!part.empty())
            parts.push_back(part);
    return parts;
}

std::string substitute(std::string text, const std::map<std::string, std::string>& values)
{
    // Longest names first, so $x does not eat the start of $xs.
    std::vector<std::pair<std::string, std::string>> ordered(values.begin(), values.end());
    std::sort(ordered.begin(), ordered.end(),
              [](const auto& a, const auto& b) { return a.first.size() > b.first.size(); });
    for (const auto& [name, value] : ordered) {
        const std::string key = "$" + name;
        // The search goes on behind the value just put in. Otherwise a value that holds its own
        // name, such as x=$x, would be replaced for ever.
        for (size_t at = text.find(key); at != std::string::npos; at = text.find(key, at + value.size()))
            text.replace(at, key.size(), value);
    }
    return text;
}

// A block closes only at a line with this one word, so a line with more words does not end it.
bool isEnd(const SourceText::Line& line) { return line.words.size() == 1 && line.words[0] == "end"; }

std::string option(const std::map<std::string, std::string>& options, const char* key, const char* fallback)
{
    const auto found = options.find(key);
    return found != options.end() ? found->second : fallback;
}

}  // namespace

// How a text step draws: sizes and spacing at scale, the fill bands from top
// to bottom, and the colours of the optional outline, shadow and edges.
struct PictureScript::TextStyle {
    int scaleX = 1;
    int scaleY = 1;
    // How far, in texels of the canvas, the outline reaches from the glyphs. The shadow is widened
    // by the same amount.
    int thick = 0;
    int shadowX = 1;
    int shadowY = 1;
    // In texels of the canvas, already scaled.
    int spacing = 0;
    // How many texels away the mask must be off for a texel to count as an edge.
    int bevel = 1;
    std::vector<uint32_t> fill;
    // Kept apart from the colours, because 0 is a colour that can be asked for, as none.
    bool hasOutline = false, hasShadow = false, hasLight = false, hasDark = false;
    uint32_t outlineColour = 0, shadowColour = 0, lightColour = 0, darkColour = 0;
};

// The glyphs of a text at scale, one flag per texel.
struct PictureScript::TextMask {
    int width = 0;
    int height = 0;
    // Row after row, width flags to a row.
    std::vector<char> bits;

    bool on(int x, int y) const
    {
        // Outside the mask counts as off, so ink that touches its border still has an edge there.
        return x >= 0 && y >= 0 && x < width && y < height && bits[static_cast<size_t>(y * width + x)];
    }
    // Looks at a square of 2 x reach + 1 texels a side, so the corners count and an outline closes
    // around them. A reach of 0 is the same as on.
    bool near(int x, int y, int reach) const
    {
        for (int oy = -reach; oy <= reach; ++oy)
            for (int ox = -reach; ox <= reach; ++ox)
                if (on(x + ox, y + oy))
                    return true;
        return false;
    }
};

// The first word of a line outside any block picks its reader here. A reader gets the position in
// the source and must leave it on the last line it used.
const PictureScript::StatementEntry PictureScript::Statements[] = {
    {"colour", &PictureScript::readColour}, {"legend", &PictureScript::readLegend},
    {"sprite", &PictureScript::readSprite}, {"font", &PictureScript::readFont},
    {"macro", &PictureScript::readMacro},   {"picture", &PictureScript::readPicture},
};

// The first word of a picture's step, or of a macro's line, picks its method here. A new step
// needs an entry in this table as well as its method.
const PictureScript::StepEntry PictureScript::Steps[] = {
    {"call", &PictureScript::runCall},         {"text", &PictureScript::runText},
    {"fill", &PictureScript::runFill},         {"rect", &PictureScript::runRect},
    {"box", &PictureScript::runBox},           {"clear", &PictureScript::runClear},
    {"bevel", &PictureScript::runBevel},       {"vgrad", &PictureScript::runVgrad},
    {"line", &PictureScript::runLine},         {"disc", &PictureScript::runDisc},
    {"ring", &PictureScript::runRing},         {"ellipse", &PictureScript::runEllipse},
    {"sprite", &PictureScript::runSprite},     {"repeat", &PictureScript::runRepeat},
    {"copy", &PictureScript::runCopy},         {"outline", &PictureScript::runOutline},
    {"recolour", &PictureScript::runRecolour}, {"tint", &PictureScript::runTint},
    {"rays", &PictureScript::runRays},         {"grey", &PictureScript::runGrey},
    {"dissolve", &PictureScript::runDissolve}, {"speckle", &PictureScript::runSpeckle},
};

// Returns false so that a caller can report and give up in one statement.
bool PictureScript::fail(const Line& line, const std::string& message)
{
    error_ = line.file + ":" + std::to_string(line.number) + ": " + message;
    return false;
}

bool PictureScript::loadFolder(const std::string& folder)
{
    std::vector<std::filesystem::path> files;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
        if (entry.is_regular_file() && entry.path().extension() == ".txt")
            files.push_back(entry.path());
    // A folder that cannot be opened sets ec and gives an empty loop, so it is told from a folder
    // without sources only here.
    if (ec) {
        error_ = "cannot read folder " + folder;
        return false;
    }
    // The order of a directory listing is not defined. Sorting fixes which file is read first,
    // which matters as a later definition of the same name replaces an earlier one.
    std::sort(files.begin(), files.end());
    for (const auto& path : files) {
        std::ifstream in(path);
        std::stringstream text;
        text << in.rdbuf();
        // A stream whose file did not open is neither good nor at its end.
        if (!in.good() && !in.eof()) {
            error_ = "cannot read " + path.string();
            return false;
        }
        if (!loadText(path.filename().string(), text.str()))
            return false;
    }
    return true;
}

// Adds to what earlier calls have loaded, so names carry over from one source to the next. The
// name is used only in messages.
bool PictureScript::loadText(const std::string& name, const std::string& text)
{
    SourceText source;
    source.read(name, text, SourceText::Pictures);
    // The readers move reader.at themselves. Each leaves it on its last line, such as the block's
    // end, and the loop's step then goes past that.
    for (Reader reader{source, 0}; reader.at < source.lines().size(); ++reader.at) {
        const auto& words = reader.current().words;
        if (words.empty())
            continue;
        const auto entry = std::find_if(std::begin(Statements), std::end(Statements),
                                        [&](const StatementEntry& e) { return words[0] == e.word; });
        if (entry == std::end(Statements))
            return fail(reader.line(), "unknown statement '" + words[0] + "'");
        if (!(this->*entry->read)(reader))
            return false;
    }
    return true;
}

// Gathers the lines that have words, up to the next end, and leaves the reader on it. Blocks do
// not nest: the first end closes.
bool PictureScript::blockUntilEnd(Reader& reader, std::vector<Line>& into)
{
    // Copied before the reader moves. If end is missing, the message names the line that opened
    // the block, as the reader is then past the last line.
    const Line opener = reader.line();
    for (++reader.at; reader.at < reader.source.lines().size(); ++reader.at) {
        if (isEnd(reader.current()))
            return true;
        if (!reader.current().words.empty())
            into.push_back(reader.line());
    }
    return fail(opener, "no 'end' for this block");
}

bool PictureScript::readColour(Reader& reader)
{
    const auto& tokens = reader.current().words;
    if (tokens.size() != 3)
        return fail(reader.line(), "colour NAME #RRGGBB");
    uint32_t argb = 0;
    // The value is worked out now, not at drawing, so a colour defined by another's name needs
    // that one defined before it.
    if (!colour(reader.line(), tokens[2], argb))
        return false;
    colours_[tokens[1]] = argb;
    return true;
}

bool PictureScript::readLegend(Reader& reader)
{
    const auto& tokens = reader.current().words;
    if (tokens.size() < 2)
        return fail(reader.line(), "legend NAME [PARENT] C=colour ...");
    // Opens the legend if it already exists, so a second statement with the same name adds to it
    // and replaces only the characters it names.
    Legend& legend = legends_[tokens[1]];
    for (size_t t = 2; t < tokens.size(); ++t) {
        // A word without '=' names the parent, which legendColour asks for characters that this
        // legend lacks.
        if (!isOption(tokens[t])) {
            legend.parent = tokens[t];
            continue;
        }
        if (tokens[t].size() < 3 || tokens[t][1] != '=')
            return fail(reader.line(), "legend entries are one character, '=', a colour: " + tokens[t]);
        // Kept as text and resolved when a sprite is drawn, so the colour may be defined later
        // than the legend.
        legend.colours[tokens[t][0]] = tokens[t].substr(2);
    }
    return true;
}

bool PictureScript::readSprite(Reader& reader)
{
    const auto tokens = reader.current().words;
    const Line opener = reader.line();
    if (tokens.size() != 3)
        return fail(opener, "sprite NAME LEGEND");
    Sprite sprite{tokens[2], {}};
    std::vector<Line> rows;
    if (!blockUntilEnd(reader, rows))
        return false;
    for (const Line& row : rows) {
        sprite.rows.push_back(SourceText::trimmed(row.text));
        // With all rows as wide as the first, drawSprite can take its width from that one and
        // index the others freely.
        if (sprite.rows.back().size() != sprite.rows.front().size())
            return fail(row, "rows of sprite " + tokens[1] + " differ in width");
    }
    // drawSprite reads the first row without asking whether there is one.
    if (sprite.rows.empty())
        return fail(opener, "sprite " + tokens[1] + " has no rows");
    sprites_[tokens[1]] = sprite;
    return true;
}

bool PictureScript::readFont(Reader& reader)
{
    const Line opener = reader.line();
    std::vector<std::string> args;
    std::map<std::string, std::string> options;
    splitArguments(reader.current().words, args, options);
    Font font;
    if (args.size() != 2 || !evaluate(args[1], font.height) || font.height <= 0)
        return fail(opener, "font NAME HEIGHT [spacing=N]");
    if (options.count("spacing") && !evaluate(options["spacing"], font.spacing))
        return fail(opener, "bad spacing");
    // Glyph rows are read raw: their ink is '#'.
    const auto& lines = reader.source.lines();
    // blockUntilEnd will not do here: it drops lines without words, and the picture syntax takes a
    // line that begins with '#' for a comment.
    for (++reader.at; reader.at < lines.size(); ++reader.at) {
        const std::string head = SourceText::trimmed(reader.current().text);
        if (head == "end")
            break;
        if (head.empty())
            continue;
        if (!readGlyph(reader, font))
            return false;
    }
    if (reader.at >= lines.size())
        return fail(opener, "no 'end' for this font");
    // Stored only after its end has been found, so a font with a mistake never replaces an earlier
    // one.
    fonts_[args[0]] = font;
    return true;
}

// Starts on the glyph line and takes exactly font.height lines after it, leaving the reader on the
// last. Blank lines are not skipped among them, unlike between glyphs.
bool PictureScript::readGlyph(Reader& reader, Font& font)
{
    const auto& lines = reader.source.lines();
    const auto head = SourceText::splitWords(SourceText::trimmed(reader.current().text), SourceText::Pictures);
    if (head.size() != 2 || head[0] != "glyph")
        return fail(reader.line(), "expected 'glyph C' or 'end'");
    // A blank cannot stand as a word of its own, so its glyph is written as the word space.
    const char key = head[1] == "space" ? ' ' : head[1][0];
    if (head[1] != "space" && head[1].size() != 1)
        return fail(reader.line(), "a glyph is one character or 'space'");
    std::vector<std::string> rows;
    for (int r = 0; r < font.height; ++r) {
        if (++reader.at >= lines.size()) {
            // Steps back onto the last line of the source, so that the message has a line to name.
            --reader.at;
            return fail(reader.line(), "glyph cut short");
        }
        rows.push_back(SourceText::trimmed(reader.current().text));
        // The first row is compared with itself, so the test for an empty row is what keeps glyphs
        // at least one texel wide.
        if (rows.back().size() != rows.front().size() || rows.back().empty())
            return fail(reader.line(), "glyph rows differ in width");
    }
    font.glyphs[key] = rows;
    return true;
}

bool PictureScript::readMacro(Reader& reader)
{
    const auto tokens = reader.current().words;
    if (tokens.size() != 2)
        return fail(reader.line(), "macro NAME");
    std::vector<Line> body;
    if (!blockUntilEnd(reader, body))
        return false;
    // The body is stored as written. Its steps are checked only when a call runs them.
    macros_[tokens[1]] = body;
    return true;
}

bool PictureScript::readPicture(Reader& reader)
{
    const auto tokens = reader.current().words;
    Picture picture;
    // Width and height may be sums, as in 16*4. Both must come to 1 to 4096.
    if (tokens.size() != 4 || !evaluate(tokens[2], picture.width) || !evaluate(tokens[3], picture.height) ||
        picture.width <= 0 || picture.height <= 0 || picture.width > 4096 || picture.height > 4096)
        return fail(reader.line(), "picture PATH WIDTH HEIGHT");
    picture.path = tokens[1];
    // Refuses two dots anywhere in the path, and a path that begins at the root.
    if (picture.path.find("..") != std::string::npos || picture.path[0] == '/')
        return fail(reader.line(), "picture paths stay inside the output folder");
    if (!blockUntilEnd(reader, picture.steps))
        return false;
    pictures_.push_back(picture);
    return true;
}

// Turns a word into a texel: none, a hex number or a name from the colours read so far. On failure
// the reason is reported at the given line.
bool PictureScript::colour(const Line& line, const std::string& token, uint32_t& argb)
{
    if (token == "none") {
        argb = 0;
        return true;
    }
    if (token[0] == '#') {
        const std::string hex = token.substr(1);
        // Checked before the conversion, since std::stoul throws when it finds no digits and
        // otherwise stops at the first character it cannot use.
        const bool hexOnly = !hex.empty() && std::all_of(hex.begin(), hex.end(), [](char c) {
            return std::isxdigit(static_cast<unsigned char>(c));
        });
        if (!hexOnly || (hex.size() != 6 && hex.size() != 8))
            return fail(line, "colours are #RRGGBB or #AARRGGBB: " + token);
        argb = static_cast<uint32_t>(std::stoul(hex, nullptr, 16));
        // Six digits mean a solid colour: #CC2020 becomes 0xFFCC2020. With eight, the first two
        // are the alpha.
        if (hex.size() == 6)
            argb |= 0xFF000000u;
    } else {
        const auto found = colours_.find(token);
        if (found == colours_.end())
            return fail(line, "unknown colour '" + token + "'");
        argb = found->second;
    }
    // Opaque pure green turns see-through in the game; keep it out of the art.
    if (argb == 0xFF00FF00u)
        return fail(line, "opaque pure green is the game's see-through key");
    return true;
}

// Looks in the legend itself first and then in its parent, so a child's entry overrides the
// parent's. The depth ends the search when parents form a circle.
bool PictureScript::legendColour(const Line& line, const std::string& legend, char key, uint32_t& argb, int depth)
{
    const auto found = legends_.find(legend);
    if (found == legends_.end())
        return fail(line, "unknown legend '" + legend + "'");
    const auto entry = found->second.colours.find(key);
    if (entry != found->second.colours.end())
        return colour(line, entry->second, argb);
    if (found->second.parent.empty() || depth > MaxMacroDepth)
        return fail(line, std::string("legend '") + legend + "' has no colour for '" + key + "'");
    return legendColour(line, found->second.parent, key, argb, depth + 1);
}

bool PictureScript::writeAll(const std::string& outputRoot)
{
    for (const Picture& picture : pictures_) {
        Canvas canvas;
        // The first mistake stops the run. Pictures written before it stay on the disk.
        if (!draw(picture, canvas))
            return false;
        const std::filesystem::path path = std::filesystem::path(outputRoot) / picture.path;
        std::error_code ec;
        // Makes all missing folders of the path. One that is already there is no error.
        std::filesystem::create_directories(path.parent_path(), ec);
        if (ec) {
            error_ = "cannot create " + path.parent_path().string();
            return false;
        }
        if (!writePng(canvas, path.string(), error_))
            return false;
    }
    return true;
}

// Starts from a fresh see-through canvas, whatever the caller passed in, and runs the steps in
// order, each over what the earlier ones left. After a failure the canvas holds the steps done so
// far.
bool PictureScript::draw(const Picture& picture, Canvas& canvas)
{
    canvas = Canvas(picture.width, picture.height);
    for (const Line& step : picture.steps)
        if (!run(step, canvas, 0))
            return false;
    return true;
}

bool PictureScript::run(const Line& line, Canvas& canvas, int depth)
{
    // Split from the text, not taken from line.words, because a macro's values are put into the
    // text only.
    const auto tokens = SourceText::splitWords(line.text, SourceText::Pictures);
    // A macro line may come out empty once its values are put in.
    if (tokens.empty())
        return fail(line, "empty step");
    Step step{line, tokens[0], {}, {}, canvas, depth};
    splitArguments(tokens, step.args, step.options);
    const auto entry = std::find_if(std::begin(Steps), std::end(Steps),
                                    [&](const StepEntry& e) { return step.word == e.word; });
    if (entry == std::end(Steps))
        return fail(line, "unknown step '" + step.word + "'");
    return (this->*entry->run)(step);
}

// Most steps take whole numbers first and then colours or names.
bool PictureScript::numbers(const Step& step, size_t count, std::vector<int>& out)
{
    // Takes the first count arguments and leaves the rest to the caller, which finds its colours
    // there. No error is reported here; the caller does that with the form of its step.
    if (step.args.size() < count)
        return false;
    out.resize(count);
    for (size_t k = 0; k < count; ++k)
        if (!evaluate(step.args[k], out[k]))
            return false;
    return true;
}

bool PictureScript::colourAt(const Step& step, size_t k, uint32_t& argb)
{
    return k < step.args.size() ? colour(step.line, step.args[k], argb) : fail(step.line, "missing colour");
}

bool PictureScript::usage(const Step& step, const std::string& form)
{
    return fail(step.line, "wrong arguments for '" + step.word + "'" + form);
}

bool PictureScript::runCall(Step& step)
{
    // The values are options, so they come in any order, and the macro's name is the only plain
    // argument.
    if (step.args.size() != 1)
        return fail(step.line, "call MACRO name=value ...");
    const auto found = macros_.find(step.args[0]);
    if (found == macros_.end())
        return fail(step.line, "unknown macro '" + step.args[0] + "'");
    // Steps of a picture run at depth 0 and each call adds one, so eight calls can be nested and a
    // ninth fails. A macro that calls itself ends here.
    if (step.depth >= MaxMacroDepth)
        return fail(step.line, "macros nested too deeply");
    for (const Line& body : found->second) {
        // Works on a copy, so that the stored body keeps its $ names for the next call. The copy
        // keeps file and number, so mistakes are reported inside the macro.
        Line expanded = body;
        expanded.text = substitute(body.text, step.options);
        // Every name given has been replaced by now, so a '$' that is left has no value.
        if (expanded.text.find('$') != std::string::npos)
            return fail(expanded, "macro value not given in: " + SourceText::trimmed(expanded.text));
        if (!run(expanded, step.canvas, step.depth + 1))
            return false;
    }
    return true;
}

bool PictureScript::runFill(Step& step)
{
    uint32_t c = 0;
    if (!colourAt(step, 0, c))
        return false;
    // Replaces everything, alpha included, so a fill with none empties the canvas.
    step.canvas.fillRect(0, 0, step.canvas.width(), step.canvas.height(), c);
    return true;
}

bool PictureScript::runRect(Step& step)
{
    std::vector<int> n;
    uint32_t c = 0;
    if (!numbers(step, 4, n) || !colourAt(step, 4, c))
        return usage(step, ": X Y W H COLOUR");
    step.canvas.fillRect(n[0], n[1], n[2], n[3], c);
    return true;
}

bool PictureScript::runBox(Step& step)
{
    std::vector<int> n;
    uint32_t c = 0;
    if (!numbers(step, 4, n) || !colourAt(step, 4, c))
        return usage(step, ": X Y W H COLOUR");
    // Four strips one texel thick, drawn inside the rectangle. For 0 0 4 3 they are rows 0 and 2
    // and columns 0 and 3.
    step.canvas.fillRect(n[0], n[1], n[2], 1, c);
    step.canvas.fillRect(n[0], n[1] + n[3] - 1, n[2], 1, c);
    step.canvas.fillRect(n[0], n[1], 1, n[3], c);
    step.canvas.fillRect(n[0] + n[2] - 1, n[1], 1, n[3], c);
    return true;
}

bool PictureScript::runClear(Step& step)
{
    std::vector<int> n;
    if (!numbers(step, 4, n))
        return usage(step, ": X Y W H");
    // Writes see-through texels, which copying or drawing a sprite's '.' cannot do.
    step.canvas.fillRect(n[0], n[1], n[2], n[3], 0);
    return true;
}

bool PictureScript::runBevel(Step& step)
{
    std::vector<int> n;
    uint32_t light = 0, dark = 0;
    if (!numbers(step, 4, n) || !colourAt(step, 4, light) || !colourAt(step, 5, dark))
        return usage(step, ": X Y W H LIGHT DARK");
    // The order settles the corners. The dark bottom row covers the lower end of the light column,
    // and the dark right column starts one lower, so the top right corner stays light.
    step.canvas.fillRect(n[0], n[1], n[2], 1, light);
    step.canvas.fillRect(n[0], n[1], 1, n[3], light);
    step.canvas.fillRect(n[0], n[1] + n[3] - 1, n[2], 1, dark);
    step.canvas.fillRect(n[0] + n[2] - 1, n[1] + 1, 1, n[3] - 1, dark);
    return true;
}

bool PictureScript::runVgrad(Step& step)
{
    std::vector<int> n;
    if (!numbers(step, 4, n) || step.args.size() < 5)
        return usage(step, ": X Y W H COLOUR ...");
    std::vector<uint32_t> bands;
    // All arguments from the fifth on are colours, from top to bottom.
    for (size_t k = 4; k < step.args.size(); ++k) {
        uint32_t c = 0;
        if (!colourAt(step, k, c))
            return false;
        bands.push_back(c);
    }
    step.canvas.verticalGradient(n[0], n[1], n[2], n[3], bands);
    return true;
}

bool PictureScript::runLine(Step& step)
{
    std::vector<int> n;
    uint32_t c = 0;
    if (!numbers(step, 4, n) || !colourAt(step, 4, c))
        return usage(step, ": X0 Y0 X1 Y1 COLOUR");
    step.canvas.line(n[0], n[1], n[2], n[3], c);
    return true;
}

bool PictureScript::runDisc(Step& step)
{
    std::vector<int> n;
    uint32_t c = 0;
    if (!numbers(step, 3, n) || !colourAt(step, 3, c))
        return usage(step, ": CX CY R COLOUR");
    // A disc of radius R is 2 x R + 1 texels across, as the centre texel counts too.
    step.canvas.ellipse(n[0], n[1], n[2], n[2], c);
    return true;
}

bool PictureScript::runRing(Step& step)
{
    std::vector<int> n;
    uint32_t c = 0;
    if (!numbers(step, 3, n) || !colourAt(step, 3, c))
        return usage(step, ": CX CY R COLOUR");
    step.canvas.ring(n[0], n[1], n[2], c);
    return true;
}

bool PictureScript::runEllipse(Step& step)
{
    std::vector<int> n;
    uint32_t c = 0;
    if (!numbers(step, 4, n) || !colourAt(step, 4, c))
        return usage(step, ": CX CY RX RY COLOUR");
    step.canvas.ellipse(n[0], n[1], n[2], n[3], c);
    return true;
}

bool PictureScript::drawSprite(const Step& step, const std::string& name, int x, int y)
{
    const auto found = sprites_.find(name);
    if (found == sprites_.end())
        return fail(step.line, "unknown sprite '" + name + "'");
    const Sprite& sprite = found->second;
    // An option on the step overrides the sprite's own legend, so one shape can be drawn in
    // several sets of colours.
    const std::string legend = option(step.options, "legend", sprite.legend.c_str());
    const std::string flip = option(step.options, "flip", "");
    int scale = 1;
    if (!evaluate(option(step.options, "scale", "1"), scale) || scale < 1 || scale > 64)
        return fail(step.line, "a sprite's scale is a whole number from 1 to 64");
    const int height = static_cast<int>(sprite.rows.size());
    const int width = static_cast<int>(sprite.rows.front().size());
    for (int row = 0; row < height; ++row)
        for (int col = 0; col < width; ++col) {
            const char key = sprite.rows[static_cast<size_t>(row)][static_cast<size_t>(col)];
            // '.' leaves the canvas as it is. A character whose colour is none does not: it writes
            // a see-through texel.
            if (key == '.')
                continue;
            uint32_t argb = 0;
            if (!legendColour(step.line, legend, key, argb))
                return false;
            // The flip is done on the grid, before scaling. In a row of width 5, column 0 goes to
            // 4 and column 2 stays.
            const int dx = flip.find('x') != std::string::npos ? width - 1 - col : col;
            const int dy = flip.find('y') != std::string::npos ? height - 1 - row : row;
            // Each texel of the grid becomes a square of scale x scale.
            step.canvas.fillRect(x + dx * scale, y + dy * scale, scale, scale, argb);
        }
    return true;
}

bool PictureScript::runSprite(Step& step)
{
    int x = 0, y = 0;
    // Exactly three arguments; flip, legend and scale are read by drawSprite.
    if (step.args.size() != 3 || !evaluate(step.args[1], x) || !evaluate(step.args[2], y))
        return usage(step, ": NAME X Y [flip=x|y|xy] [legend=NAME] [scale=N]");
    return drawSprite(step, step.args[0], x, y);
}

bool PictureScript::runRepeat(Step& step)
{
    std::vector<int> n(6, 0);
    if (step.args.size() != 7)
        return usage(step, ": NAME X Y DX DY NX NY");
    for (size_t k = 0; k < 6; ++k)
        if (!evaluate(step.args[k + 1], n[k]))
            return usage(step, "");
    // n holds X Y DX DY NX NY. With 2 3 10 12 3 2 the sprite lands at x = 2, 12, 22 and y = 3, 15,
    // row by row. A count of 0 draws nothing, and the step's options hold for each copy.
    for (int j = 0; j < n[5]; ++j)
        for (int i = 0; i < n[4]; ++i)
            if (!drawSprite(step, step.args[0], n[0] + i * n[2], n[1] + j * n[3]))
                return false;
    return true;
}

bool PictureScript::runCopy(Step& step)
{
    std::vector<int> n;
    if (!numbers(step, 6, n))
        return usage(step, ": SX SY W H DX DY [flip=x|y|xy]");
    const std::string flip = option(step.options, "flip", "");
    const Canvas source = step.canvas;
    // The flip turns the block within itself; its top left corner still goes to DX DY.
    step.canvas.copyFrom(source, n[0], n[1], n[2], n[3], n[4], n[5], flip.find('x') != std::string::npos,
                         flip.find('y') != std::string::npos);
    return true;
}

bool PictureScript::runOutline(Step& step)
{
    std::vector<int> n;
    uint32_t c = 0;
    if (!numbers(step, 4, n) || !colourAt(step, 4, c))
        return usage(step, ": X Y W H COLOUR");
    // Only ink inside the rectangle counts, and the outline stays inside it too, so leave one
    // texel of room around the shape.
    step.canvas.outline(n[0], n[1], n[2], n[3], c);
    return true;
}

bool PictureScript::runRecolour(Step& step)
{
    std::vector<int> n;
    uint32_t from = 0, to = 0;
    if (!numbers(step, 4, n) || !colourAt(step, 4, from) || !colourAt(step, 5, to))
        return usage(step, ": X Y W H FROM TO");
    // The colours must match exactly. With none as FROM, the see-through texels are filled.
    step.canvas.recolour(n[0], n[1], n[2], n[3], from, to);
    return true;
}

bool PictureScript::runTint(Step& step)
{
    std::vector<int> n;
    uint32_t c = 0;
    int percent = 0;
    if (step.args.size() != 6 || !numbers(step, 4, n) || !colourAt(step, 4, c) || !evaluate(step.args[5], percent))
        return usage(step, ": X Y W H COLOUR PERCENT");
    // At 0 percent nothing changes and at 100 the colour is replaced, but each texel keeps its
    // alpha.
    step.canvas.mixToward(n[0], n[1], n[2], n[3], c, percent);
    return true;
}

bool PictureScript::runRays(Step& step)
{
    std::vector<int> n;
    uint32_t c = 0;
    int percent = 0;
    if (step.args.size() != 9 || !numbers(step, 7, n) || !colourAt(step, 7, c) || !evaluate(step.args[8], percent))
        return usage(step, ": X Y W H CX CY RAYS COLOUR PERCENT");
    // n holds the rectangle, the middle of the burst and then the number of rays. The middle may
    // lie outside the rectangle.
    step.canvas.mixTowardInRays(n[0], n[1], n[2], n[3], n[4], n[5], n[6], c, percent);
    return true;
}

bool PictureScript::runGrey(Step& step)
{
    std::vector<int> n;
    if (!numbers(step, 4, n))
        return usage(step, ": X Y W H");
    step.canvas.toGrey(n[0], n[1], n[2], n[3]);
    return true;
}

bool PictureScript::runDissolve(Step& step)
{
    std::vector<int> n;
    if (!numbers(step, 6, n))
        return usage(step, ": X Y W H PERCENT SEED");
    // The same seed removes the same texels from a rectangle of the same size, wherever it lies.
    step.canvas.dissolve(n[0], n[1], n[2], n[3], n[4], static_cast<uint32_t>(n[5]));
    return true;
}

bool PictureScript::runSpeckle(Step& step)
{
    std::vector<int> n;
    uint32_t c = 0;
    // The colour stands between the numbers, so the last two are read on their own and not by
    // numbers.
    if (step.args.size() != 7 || !numbers(step, 4, n) || !colourAt(step, 4, c))
        return usage(step, ": X Y W H COLOUR PERMILLE SEED");
    int perMille = 0, seed = 0;
    if (!evaluate(step.args[5], perMille) || !evaluate(step.args[6], seed))
        return usage(step, "");
    step.canvas.speckle(n[0], n[1], n[2], n[3], c, perMille, static_cast<uint32_t>(seed));
    return true;
}

bool PictureScript::runText(Step& step)
{
    const auto& args = step.args;
    // The opening quote is still on the word and shows that it is text. It is taken off before the
    // mask is built.
    if (args.size() != 4 || args[3][0] != '"')
        return fail(step.line, "text FONT X Y \"TEXT\" [options]");
    const auto fontFound = fonts_.find(args[0]);
    if (fontFound == fonts_.end())
        return fail(step.line, "unknown font '" + args[0] + "'");
    const Font& font = fontFound->second;
    int x = 0, y = 0;
    if (!evaluate(args[1], x) || !evaluate(args[2], y))
        return fail(step.line, "bad position");
    TextStyle style;
    TextMask mask;
    if (!readTextStyle(step, font, style) || !buildTextMask(step, font, args[3].substr(1), style, mask))
        return false;
    const std::string align = option(step.options, "align", "left");
    // The mask has to be built first, as its width decides the shift. For a text 5 texels wide,
    // center moves x left by 2 and right by 5, which puts its last texel just before X.
    if (align == "center")
        x -= mask.width / 2;
    else if (align == "right")
        x -= mask.width;
    else if (align != "left")
        return fail(step.line, "align is left, center or right");
    if (!readTextColours(step, style))
        return false;
    paintText(step.canvas, x, y, mask, style);
    return true;
}

bool PictureScript::readTextStyle(const Step& step, const Font& font, TextStyle& style)
{
    // Sets the fallback first and fails only when the option is there but is no number, so a
    // missing option passes.
    const auto number = [&](const char* key, int fallback, int& value) {
        const auto found = step.options.find(key);
        value = fallback;
        return found == step.options.end() || evaluate(found->second, value);
    };
    int scale = 1;
    // The order matters, because later fallbacks use earlier results: sx and sy fall back to
    // scale, and spacing to the font's spacing times the width scale. An explicit spacing is not
    // scaled. With scale=2 sy=3, glyphs are drawn 2 wide and 3 high for each texel.
    if (!number("scale", 1, scale) || !number("sx", scale, style.scaleX) || !number("sy", scale, style.scaleY) ||
        !number("thick", step.options.count("outline") ? 1 : 0, style.thick) || !number("sdx", 1, style.shadowX) ||
        !number("sdy", 1, style.shadowY) || !number("spacing", font.spacing * style.scaleX, style.spacing) ||
        !number("bevel", 1, style.bevel) || style.scaleX <= 0 || style.scaleY <= 0 || style.scaleX > 16 ||
        style.scaleY > 16)
        return fail(step.line, "bad text option");
    return true;
}

// Goes through the text twice: first to check the glyphs and measure the width, then to set the
// flags in a mask of that size.
bool PictureScript::buildTextMask(const Step& step, const Font& font, const std::string& text, const TextStyle& style,
                                  TextMask& mask)
{
    mask.width = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const auto glyph = font.glyphs.find(text[i]);
        if (glyph == font.glyphs.end())
            return fail(step.line, std::string("font '") + step.args[0] + "' has no glyph '" + text[i] + "'");
        // Spacing is added only between glyphs. Two glyphs one texel wide with spacing 1 make 3
        // texels.
        mask.width += static_cast<int>(glyph->second.front().size()) * style.scaleX +
                      (i + 1 < text.size() ? style.spacing : 0);
    }
    mask.height = font.height * style.scaleY;
    mask.bits.assign(static_cast<size_t>(mask.width * mask.height), 0);
    int penX = 0;
    for (const char c : text) {
        // The first pass has found every glyph, so at cannot throw here.
        const auto& rows = font.glyphs.at(c);
        const int glyphWidth = static_cast<int>(rows.front().size());
        for (int r = 0; r < mask.height; ++r)
            for (int col = 0; col < glyphWidth * style.scaleX; ++col)
                if (rows[static_cast<size_t>(r / style.scaleY)][static_cast<size_t>(col / style.scaleX)] == '#')
                    mask.bits[static_cast<size_t>(r * mask.width + penX + col)] = 1;
        penX += glyphWidth * style.scaleX + style.spacing;
    }
    return true;
}

bool PictureScript::readTextColours(const Step& step, TextStyle& style)
{
    // The default white is looked up as a colour name like any other.
    for (const std::string& name : splitList(option(step.options, "fill", "white"))) {
        uint32_t argb = 0;
        if (!colour(step.line, name, argb))
            return false;
        style.fill.push_back(argb);
    }
    // A missing option is no mistake: it only leaves its flag false, and paintText then skips that
    // part.
    const auto optionalColour = [&](const char* key, bool& present, uint32_t& argb) {
        present = step.options.count(key) != 0;
        return !present || colour(step.line, step.options.at(key), argb);
    };
    return optionalColour("outline", style.hasOutline, style.outlineColour) &&
           optionalColour("shadow", style.hasShadow, style.shadowColour) &&
           optionalColour("light", style.hasLight, style.lightColour) &&
           optionalColour("dark", style.hasDark, style.darkColour);
}

// Shadow first, then the outline around the glyphs, then the glyphs in their bands.
void PictureScript::paintText(Canvas& canvas, int x, int y, const TextMask& mask, const TextStyle& style)
{
    const int thick = style.thick;
    // The loops must start this far outside the mask, since a shadow is widened by thick and then
    // moved. With thick 1 and an offset of 2, that is 3 texels on each side.
    const int pad = thick + std::max(std::abs(style.shadowX), std::abs(style.shadowY));
    if (style.hasShadow)
        for (int my = -pad; my < mask.height + pad; ++my)
            for (int mx = -pad; mx < mask.width + pad; ++mx)
                if (mask.near(mx - style.shadowX, my - style.shadowY, thick))
                    canvas.put(x + mx, y + my, style.shadowColour);
    if (style.hasOutline)
        for (int my = -thick; my < mask.height + thick; ++my)
            for (int mx = -thick; mx < mask.width + thick; ++mx)
                if (!mask.on(mx, my) && mask.near(mx, my, thick))
                    canvas.put(x + mx, y + my, style.outlineColour);
    const auto& fill = style.fill;
    // The bands work as in Canvas::verticalGradient, but over the height of the text. A single
    // colour gives 0 bands.
    const double bands = static_cast<double>(fill.size() - 1);
    for (int my = 0; my < mask.height; ++my) {
        // A mask one row high would divide by zero.
        const double t = mask.height > 1 ? bands * my / (mask.height - 1) : 0.0;
        const size_t band = fill.size() > 1 ? std::min(static_cast<size_t>(t), fill.size() - 2) : 0;
        for (int mx = 0; mx < mask.width; ++mx) {
            if (!mask.on(mx, my))
                continue;
            uint32_t argb = fill[band];
            // Uses places on the canvas, not in the mask, so the pattern lines up with gradients
            // drawn beside it.
            if (fill.size() > 1 && Canvas::ditherOn(x + mx, y + my, t - static_cast<double>(band)))
                argb = fill[band + 1];
            // Edge light from the top left, shade toward the bottom right.
            const int bevel = style.bevel;
            if (style.hasLight && (!mask.on(mx, my - bevel) || !mask.on(mx - bevel, my)))
                argb = style.lightColour;
            // Tested after the light, so dark wins where both apply. A 3 x 3 block with bevel 1
            // has a dark right column and bottom row, light on the other three edge texels and the
            // fill in the middle.
            if (style.hasDark && (!mask.on(mx, my + bevel) || !mask.on(mx + bevel, my)))
                argb = style.darkColour;
            canvas.put(x + mx, y + my, argb);
        }
    }
}
