#include "pictures/PictureScript.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "pictures/PngFile.h"

namespace {

constexpr int MaxMacroDepth = 8;

std::vector<std::string> tokenize(const std::string& text)
{
    std::vector<std::string> tokens;
    size_t i = 0;
    while (i < text.size()) {
        if (std::isspace(static_cast<unsigned char>(text[i]))) {
            ++i;
            continue;
        }
        std::string token;
        if (text[i] == '"') {
            // Quoted text keeps its spaces; the quote marks it as text, not an option.
            size_t end = text.find('"', i + 1);
            if (end == std::string::npos)
                end = text.size();
            token = "\"" + text.substr(i + 1, end - i - 1);
            i = end + 1;
        } else {
            while (i < text.size() && !std::isspace(static_cast<unsigned char>(text[i])))
                token += text[i++];
        }
        tokens.push_back(token);
    }
    return tokens;
}

bool isOption(const std::string& token) { return token[0] != '"' && token.find('=') != std::string::npos; }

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
    long total = 0;
    long term = 1;
    int sign = 1;
    size_t i = 0;
    bool expectNumber = true;
    while (i < text.size()) {
        if (expectNumber) {
            int localSign = 1;
            while (i < text.size() && text[i] == '-') {
                localSign = -localSign;
                ++i;
            }
            if (i >= text.size() || !std::isdigit(static_cast<unsigned char>(text[i])))
                return false;
            long number = 0;
            while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) {
                number = number * 10 + (text[i] - '0');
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
    if (expectNumber)
        return false;
    total += sign * term;
    if (total < -1000000 || total > 1000000)
        return false;
    value = static_cast<int>(total);
    return true;
}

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
        for (size_t at = text.find(key); at != std::string::npos; at = text.find(key, at + value.size()))
            text.replace(at, key.size(), value);
    }
    return text;
}

bool isBlankOrComment(const std::string& text)
{
    const size_t first = text.find_first_not_of(" \t\r");
    return first == std::string::npos || text[first] == '#';
}

std::string trimmed(const std::string& text)
{
    const size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos)
        return {};
    const size_t last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

}  // namespace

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
    if (ec) {
        error_ = "cannot read folder " + folder;
        return false;
    }
    std::sort(files.begin(), files.end());
    for (const auto& path : files) {
        std::ifstream in(path);
        std::stringstream text;
        text << in.rdbuf();
        if (!in.good() && !in.eof()) {
            error_ = "cannot read " + path.string();
            return false;
        }
        if (!loadText(path.filename().string(), text.str()))
            return false;
    }
    return true;
}

bool PictureScript::loadText(const std::string& name, const std::string& text)
{
    std::vector<Line> lines;
    {
        std::stringstream stream(text);
        std::string raw;
        int number = 0;
        while (std::getline(stream, raw))
            lines.push_back(Line{name, ++number, raw});
    }
    size_t i = 0;
    const auto blockUntilEnd = [&](std::vector<Line>& into, const Line& opener) {
        for (++i; i < lines.size(); ++i) {
            if (trimmed(lines[i].text) == "end")
                return true;
            if (!isBlankOrComment(lines[i].text))
                into.push_back(lines[i]);
        }
        return fail(opener, "no 'end' for this block");
    };
    for (; i < lines.size(); ++i) {
        const Line& line = lines[i];
        if (isBlankOrComment(line.text))
            continue;
        const auto tokens = tokenize(line.text);
        const std::string& word = tokens[0];
        if (word == "colour") {
            if (tokens.size() != 3)
                return fail(line, "colour NAME #RRGGBB");
            uint32_t argb = 0;
            if (!colour(line, tokens[2], argb))
                return false;
            colours_[tokens[1]] = argb;
        } else if (word == "legend") {
            if (tokens.size() < 2)
                return fail(line, "legend NAME [PARENT] C=colour ...");
            Legend& legend = legends_[tokens[1]];
            for (size_t t = 2; t < tokens.size(); ++t) {
                if (!isOption(tokens[t])) {
                    legend.parent = tokens[t];
                    continue;
                }
                if (tokens[t].size() < 3 || tokens[t][1] != '=')
                    return fail(line, "legend entries are one character, '=', a colour: " + tokens[t]);
                legend.colours[tokens[t][0]] = tokens[t].substr(2);
            }
        } else if (word == "sprite") {
            if (tokens.size() != 3)
                return fail(line, "sprite NAME LEGEND");
            Sprite sprite{tokens[2], {}};
            std::vector<Line> rows;
            if (!blockUntilEnd(rows, line))
                return false;
            for (const Line& row : rows) {
                sprite.rows.push_back(trimmed(row.text));
                if (sprite.rows.back().size() != sprite.rows.front().size())
                    return fail(row, "rows of sprite " + tokens[1] + " differ in width");
            }
            if (sprite.rows.empty())
                return fail(line, "sprite " + tokens[1] + " has no rows");
            sprites_[tokens[1]] = sprite;
        } else if (word == "font") {
            std::vector<std::string> args;
            std::map<std::string, std::string> options;
            splitArguments(tokens, args, options);
            Font font;
            if (args.size() != 2 || !evaluate(args[1], font.height) || font.height <= 0)
                return fail(line, "font NAME HEIGHT [spacing=N]");
            if (options.count("spacing") && !evaluate(options["spacing"], font.spacing))
                return fail(line, "bad spacing");
            for (++i; i < lines.size(); ++i) {
                const std::string head = trimmed(lines[i].text);
                if (head == "end")
                    break;
                if (head.empty())
                    continue;
                const auto glyphTokens = tokenize(head);
                if (glyphTokens.size() != 2 || glyphTokens[0] != "glyph")
                    return fail(lines[i], "expected 'glyph C' or 'end'");
                const char key = glyphTokens[1] == "space" ? ' ' : glyphTokens[1][0];
                if (glyphTokens[1] != "space" && glyphTokens[1].size() != 1)
                    return fail(lines[i], "a glyph is one character or 'space'");
                std::vector<std::string> rows;
                for (int r = 0; r < font.height; ++r) {
                    if (++i >= lines.size())
                        return fail(lines[i - 1], "glyph cut short");
                    rows.push_back(trimmed(lines[i].text));
                    if (rows.back().size() != rows.front().size() || rows.back().empty())
                        return fail(lines[i], "glyph rows differ in width");
                }
                font.glyphs[key] = rows;
            }
            if (i >= lines.size())
                return fail(line, "no 'end' for this font");
            fonts_[args[0]] = font;
        } else if (word == "macro") {
            if (tokens.size() != 2)
                return fail(line, "macro NAME");
            std::vector<Line> body;
            if (!blockUntilEnd(body, line))
                return false;
            macros_[tokens[1]] = body;
        } else if (word == "picture") {
            Picture picture;
            if (tokens.size() != 4 || !evaluate(tokens[2], picture.width) || !evaluate(tokens[3], picture.height) ||
                picture.width <= 0 || picture.height <= 0 || picture.width > 4096 || picture.height > 4096)
                return fail(line, "picture PATH WIDTH HEIGHT");
            picture.path = tokens[1];
            if (picture.path.find("..") != std::string::npos || picture.path[0] == '/')
                return fail(line, "picture paths stay inside the output folder");
            if (!blockUntilEnd(picture.steps, line))
                return false;
            pictures_.push_back(picture);
        } else {
            return fail(line, "unknown statement '" + word + "'");
        }
    }
    return true;
}

bool PictureScript::colour(const Line& line, const std::string& token, uint32_t& argb)
{
    if (token == "none") {
        argb = 0;
        return true;
    }
    if (token[0] == '#') {
        const std::string hex = token.substr(1);
        const bool hexOnly = !hex.empty() && std::all_of(hex.begin(), hex.end(), [](char c) {
            return std::isxdigit(static_cast<unsigned char>(c));
        });
        if (!hexOnly || (hex.size() != 6 && hex.size() != 8))
            return fail(line, "colours are #RRGGBB or #AARRGGBB: " + token);
        argb = static_cast<uint32_t>(std::stoul(hex, nullptr, 16));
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
        if (!draw(picture, canvas))
            return false;
        const std::filesystem::path path = std::filesystem::path(outputRoot) / picture.path;
        std::error_code ec;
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

bool PictureScript::draw(const Picture& picture, Canvas& canvas)
{
    canvas = Canvas(picture.width, picture.height);
    for (const Line& step : picture.steps)
        if (!run(step, canvas, 0))
            return false;
    return true;
}

bool PictureScript::drawSprite(const Line& line, Canvas& canvas, const std::string& name, int x, int y,
                               const std::map<std::string, std::string>& options)
{
    const auto found = sprites_.find(name);
    if (found == sprites_.end())
        return fail(line, "unknown sprite '" + name + "'");
    const Sprite& sprite = found->second;
    const auto legendOption = options.find("legend");
    const std::string legend = legendOption != options.end() ? legendOption->second : sprite.legend;
    const auto flipOption = options.find("flip");
    const std::string flip = flipOption != options.end() ? flipOption->second : "";
    const int height = static_cast<int>(sprite.rows.size());
    const int width = static_cast<int>(sprite.rows.front().size());
    for (int row = 0; row < height; ++row)
        for (int col = 0; col < width; ++col) {
            const char key = sprite.rows[static_cast<size_t>(row)][static_cast<size_t>(col)];
            if (key == '.')
                continue;
            uint32_t argb = 0;
            if (!legendColour(line, legend, key, argb))
                return false;
            const int dx = flip.find('x') != std::string::npos ? width - 1 - col : col;
            const int dy = flip.find('y') != std::string::npos ? height - 1 - row : row;
            canvas.put(x + dx, y + dy, argb);
        }
    return true;
}

bool PictureScript::drawText(const Line& line, Canvas& canvas, const std::vector<std::string>& args,
                             const std::map<std::string, std::string>& options)
{
    if (args.size() != 4 || args[3][0] != '"')
        return fail(line, "text FONT X Y \"TEXT\" [options]");
    const auto fontFound = fonts_.find(args[0]);
    if (fontFound == fonts_.end())
        return fail(line, "unknown font '" + args[0] + "'");
    const Font& font = fontFound->second;
    int x = 0, y = 0;
    if (!evaluate(args[1], x) || !evaluate(args[2], y))
        return fail(line, "bad position");
    const std::string text = args[3].substr(1);

    const auto number = [&](const char* key, int fallback, int& value) {
        const auto found = options.find(key);
        value = fallback;
        return found == options.end() || evaluate(found->second, value);
    };
    int scale = 1, scaleX = 1, scaleY = 1, thick = 0, shadowX = 1, shadowY = 1, spacing = 0, bevel = 0;
    if (!number("scale", 1, scale) || !number("sx", scale, scaleX) || !number("sy", scale, scaleY) ||
        !number("thick", options.count("outline") ? 1 : 0, thick) || !number("sdx", 1, shadowX) ||
        !number("sdy", 1, shadowY) || !number("spacing", font.spacing * scaleX, spacing) ||
        !number("bevel", 1, bevel) || scaleX <= 0 || scaleY <= 0 || scaleX > 16 || scaleY > 16)
        return fail(line, "bad text option");

    // The glyphs at scale, as a mask.
    int maskWidth = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const auto glyph = font.glyphs.find(text[i]);
        if (glyph == font.glyphs.end())
            return fail(line, std::string("font '") + args[0] + "' has no glyph '" + text[i] + "'");
        maskWidth += static_cast<int>(glyph->second.front().size()) * scaleX + (i + 1 < text.size() ? spacing : 0);
    }
    const int maskHeight = font.height * scaleY;
    std::vector<char> mask(static_cast<size_t>(maskWidth * maskHeight), 0);
    int penX = 0;
    for (const char c : text) {
        const auto& rows = font.glyphs.at(c);
        const int glyphWidth = static_cast<int>(rows.front().size());
        for (int r = 0; r < maskHeight; ++r)
            for (int col = 0; col < glyphWidth * scaleX; ++col)
                if (rows[static_cast<size_t>(r / scaleY)][static_cast<size_t>(col / scaleX)] == '#')
                    mask[static_cast<size_t>(r * maskWidth + penX + col)] = 1;
        penX += glyphWidth * scaleX + spacing;
    }
    const auto on = [&](int mx, int my) {
        return mx >= 0 && my >= 0 && mx < maskWidth && my < maskHeight && mask[static_cast<size_t>(my * maskWidth + mx)];
    };

    const auto alignOption = options.find("align");
    const std::string align = alignOption != options.end() ? alignOption->second : "left";
    if (align == "center")
        x -= maskWidth / 2;
    else if (align == "right")
        x -= maskWidth;
    else if (align != "left")
        return fail(line, "align is left, center or right");

    std::vector<uint32_t> fill;
    for (const std::string& name : splitList(options.count("fill") ? options.at("fill") : "white")) {
        uint32_t argb = 0;
        if (!colour(line, name, argb))
            return false;
        fill.push_back(argb);
    }
    const auto optionalColour = [&](const char* key, bool& present, uint32_t& argb) {
        present = options.count(key) != 0;
        return !present || colour(line, options.at(key), argb);
    };
    bool hasOutline = false, hasShadow = false, hasLight = false, hasDark = false;
    uint32_t outlineColour = 0, shadowColour = 0, lightColour = 0, darkColour = 0;
    if (!optionalColour("outline", hasOutline, outlineColour) || !optionalColour("shadow", hasShadow, shadowColour) ||
        !optionalColour("light", hasLight, lightColour) || !optionalColour("dark", hasDark, darkColour))
        return false;

    const auto nearMask = [&](int mx, int my) {
        for (int oy = -thick; oy <= thick; ++oy)
            for (int ox = -thick; ox <= thick; ++ox)
                if (on(mx + ox, my + oy))
                    return true;
        return false;
    };
    const int pad = thick + std::max(std::abs(shadowX), std::abs(shadowY));
    if (hasShadow)
        for (int my = -pad; my < maskHeight + pad; ++my)
            for (int mx = -pad; mx < maskWidth + pad; ++mx)
                if (nearMask(mx - shadowX, my - shadowY))
                    canvas.put(x + mx, y + my, shadowColour);
    if (hasOutline)
        for (int my = -thick; my < maskHeight + thick; ++my)
            for (int mx = -thick; mx < maskWidth + thick; ++mx)
                if (!on(mx, my) && nearMask(mx, my))
                    canvas.put(x + mx, y + my, outlineColour);
    const double bands = static_cast<double>(fill.size() - 1);
    for (int my = 0; my < maskHeight; ++my) {
        const double t = maskHeight > 1 ? bands * my / (maskHeight - 1) : 0.0;
        const size_t band = fill.size() > 1 ? std::min(static_cast<size_t>(t), fill.size() - 2) : 0;
        for (int mx = 0; mx < maskWidth; ++mx) {
            if (!on(mx, my))
                continue;
            uint32_t argb = fill[band];
            if (fill.size() > 1 && Canvas::ditherOn(x + mx, y + my, t - static_cast<double>(band)))
                argb = fill[band + 1];
            // Edge light from the top left, shade toward the bottom right.
            if (hasLight && (!on(mx, my - bevel) || !on(mx - bevel, my)))
                argb = lightColour;
            if (hasDark && (!on(mx, my + bevel) || !on(mx + bevel, my)))
                argb = darkColour;
            canvas.put(x + mx, y + my, argb);
        }
    }
    return true;
}

bool PictureScript::run(const Line& line, Canvas& canvas, int depth)
{
    const auto tokens = tokenize(line.text);
    const std::string& word = tokens[0];
    std::vector<std::string> args;
    std::map<std::string, std::string> options;
    splitArguments(tokens, args, options);

    if (word == "call") {
        if (args.size() != 1)
            return fail(line, "call MACRO name=value ...");
        const auto found = macros_.find(args[0]);
        if (found == macros_.end())
            return fail(line, "unknown macro '" + args[0] + "'");
        if (depth >= MaxMacroDepth)
            return fail(line, "macros nested too deeply");
        for (const Line& body : found->second) {
            Line expanded = body;
            expanded.text = substitute(body.text, options);
            if (expanded.text.find('$') != std::string::npos)
                return fail(expanded, "macro value not given in: " + trimmed(expanded.text));
            if (!run(expanded, canvas, depth + 1))
                return false;
        }
        return true;
    }
    if (word == "text")
        return drawText(line, canvas, args, options);

    // The other steps take whole numbers and then colours or names.
    const auto numbers = [&](size_t count, std::vector<int>& out) {
        if (args.size() < count)
            return false;
        out.resize(count);
        for (size_t k = 0; k < count; ++k)
            if (!evaluate(args[k], out[k]))
                return false;
        return true;
    };
    const auto colourAt = [&](size_t k, uint32_t& argb) {
        return k < args.size() ? colour(line, args[k], argb) : fail(line, "missing colour");
    };
    std::vector<int> n;
    uint32_t c = 0;
    uint32_t c2 = 0;
    const std::string usage = "wrong arguments for '" + word + "'";

    if (word == "fill") {
        if (!colourAt(0, c))
            return false;
        canvas.fillRect(0, 0, canvas.width(), canvas.height(), c);
    } else if (word == "rect" || word == "box" || word == "clear") {
        const bool clear = word == "clear";
        if (!numbers(4, n) || (!clear && !colourAt(4, c)))
            return fail(line, usage + ": X Y W H" + (clear ? "" : " COLOUR"));
        if (word == "box") {
            canvas.fillRect(n[0], n[1], n[2], 1, c);
            canvas.fillRect(n[0], n[1] + n[3] - 1, n[2], 1, c);
            canvas.fillRect(n[0], n[1], 1, n[3], c);
            canvas.fillRect(n[0] + n[2] - 1, n[1], 1, n[3], c);
        } else {
            canvas.fillRect(n[0], n[1], n[2], n[3], clear ? 0 : c);
        }
    } else if (word == "bevel") {
        if (!numbers(4, n) || !colourAt(4, c) || !colourAt(5, c2))
            return fail(line, usage + ": X Y W H LIGHT DARK");
        canvas.fillRect(n[0], n[1], n[2], 1, c);
        canvas.fillRect(n[0], n[1], 1, n[3], c);
        canvas.fillRect(n[0], n[1] + n[3] - 1, n[2], 1, c2);
        canvas.fillRect(n[0] + n[2] - 1, n[1] + 1, 1, n[3] - 1, c2);
    } else if (word == "vgrad") {
        if (!numbers(4, n) || args.size() < 5)
            return fail(line, usage + ": X Y W H COLOUR ...");
        std::vector<uint32_t> bands;
        for (size_t k = 4; k < args.size(); ++k) {
            if (!colourAt(k, c))
                return false;
            bands.push_back(c);
        }
        canvas.verticalGradient(n[0], n[1], n[2], n[3], bands);
    } else if (word == "line") {
        if (!numbers(4, n) || !colourAt(4, c))
            return fail(line, usage + ": X0 Y0 X1 Y1 COLOUR");
        canvas.line(n[0], n[1], n[2], n[3], c);
    } else if (word == "disc" || word == "ring") {
        if (!numbers(3, n) || !colourAt(3, c))
            return fail(line, usage + ": CX CY R COLOUR");
        if (word == "disc")
            canvas.ellipse(n[0], n[1], n[2], n[2], c);
        else
            canvas.ring(n[0], n[1], n[2], c);
    } else if (word == "ellipse") {
        if (!numbers(4, n) || !colourAt(4, c))
            return fail(line, usage + ": CX CY RX RY COLOUR");
        canvas.ellipse(n[0], n[1], n[2], n[3], c);
    } else if (word == "sprite") {
        n.assign(2, 0);
        if (args.size() != 3 || !evaluate(args[1], n[0]) || !evaluate(args[2], n[1]))
            return fail(line, usage + ": NAME X Y [flip=x|y|xy] [legend=NAME]");
        return drawSprite(line, canvas, args[0], n[0], n[1], options);
    } else if (word == "repeat") {
        n.assign(6, 0);
        if (args.size() != 7)
            return fail(line, usage + ": NAME X Y DX DY NX NY");
        for (size_t k = 0; k < 6; ++k)
            if (!evaluate(args[k + 1], n[k]))
                return fail(line, usage);
        for (int j = 0; j < n[5]; ++j)
            for (int i = 0; i < n[4]; ++i)
                if (!drawSprite(line, canvas, args[0], n[0] + i * n[2], n[1] + j * n[3], options))
                    return false;
    } else if (word == "copy") {
        if (!numbers(6, n))
            return fail(line, usage + ": SX SY W H DX DY [flip=x|y|xy]");
        const std::string flip = options.count("flip") ? options.at("flip") : "";
        const Canvas source = canvas;
        canvas.copyFrom(source, n[0], n[1], n[2], n[3], n[4], n[5], flip.find('x') != std::string::npos,
                        flip.find('y') != std::string::npos);
    } else if (word == "outline") {
        if (!numbers(4, n) || !colourAt(4, c))
            return fail(line, usage + ": X Y W H COLOUR");
        canvas.outline(n[0], n[1], n[2], n[3], c);
    } else if (word == "recolour") {
        if (!numbers(4, n) || !colourAt(4, c) || !colourAt(5, c2))
            return fail(line, usage + ": X Y W H FROM TO");
        canvas.recolour(n[0], n[1], n[2], n[3], c, c2);
    } else if (word == "tint") {
        int percent = 0;
        if (args.size() != 6 || !numbers(4, n) || !colourAt(4, c) || !evaluate(args[5], percent))
            return fail(line, usage + ": X Y W H COLOUR PERCENT");
        canvas.mixToward(n[0], n[1], n[2], n[3], c, percent);
    } else if (word == "grey") {
        if (!numbers(4, n))
            return fail(line, usage + ": X Y W H");
        canvas.toGrey(n[0], n[1], n[2], n[3]);
    } else if (word == "dissolve") {
        if (!numbers(6, n))
            return fail(line, usage + ": X Y W H PERCENT SEED");
        canvas.dissolve(n[0], n[1], n[2], n[3], n[4], static_cast<uint32_t>(n[5]));
    } else if (word == "speckle") {
        if (args.size() != 7 || !numbers(4, n) || !colourAt(4, c))
            return fail(line, usage + ": X Y W H COLOUR PERMILLE SEED");
        int perMille = 0, seed = 0;
        if (!evaluate(args[5], perMille) || !evaluate(args[6], seed))
            return fail(line, usage);
        canvas.speckle(n[0], n[1], n[2], n[3], c, perMille, static_cast<uint32_t>(seed));
    } else {
        return fail(line, "unknown step '" + word + "'");
    }
    return true;
}
