/*
 * Checks a tune line by line and builds the Tune from it, stopping at the first mistake. Outside a
 * block a line is a header, a part or a block opener; inside one it goes to the reader for notes,
 * drum grids or the song order. Finished patterns wait in patterns_ with times counted from their
 * own start, and song lines copy their notes into the parts at absolute ticks. So definitions come
 * before use: the meter before patterns, and parts, patterns and the bar count before the song.
 * Readers report mistakes through fail(), which keeps the message for error().
 */
#include "sounds/TuneParser.h"

#include <algorithm>
#include <cctype>

namespace {

struct DrumName {
    const char* name;
    int key;
};

// General MIDI percussion keys under short names the grids can use.
constexpr DrumName DrumNames[] = {
    {"kick", 36},     {"kick2", 35},   {"rim", 37},    {"snare", 38},   {"clap", 39},    {"snare2", 40},
    {"floortom", 41}, {"hat", 42},     {"tomlow", 45}, {"pedal", 44},   {"open", 46},    {"tommid", 47},
    {"tomhigh", 50},  {"crash", 49},   {"ride", 51},   {"china", 52},   {"bell", 53},    {"tamb", 54},
    {"splash", 55},   {"cowbell", 56}, {"crash2", 57}, {"bongohi", 60}, {"bongolo", 61}, {"congamute", 62},
    {"congahi", 63},  {"congalo", 64}, {"timbhi", 65}, {"timblo", 66},  {"agogohi", 67}, {"agogolo", 68},
    {"cabasa", 69},   {"shaker", 70},  {"claves", 75}, {"blockhi", 76}, {"blocklo", 77}, {"triangle", 81},
    {"triopen", 81},  {"trimute", 80},
};

// Tries the table first, then a plain key number, so "38" gives the same key as "snare". The
// numeric range 27..87 reaches beyond the table's 35..81, and -1 means neither form matched.
int drumKey(const std::string& name)
{
    for (const auto& drum : DrumNames)
        if (name == drum.name)
            return drum.key;
    int key = 0;
    if (SourceText::readInt(name, key) && key >= 27 && key <= 87)
        return key;
    return -1;
}

// Zero and -1 differ: '.' is a valid silent step, while -1 marks a character that is no step at
// all.
int stepVelocity(char c)
{
    switch (c) {
    case 'x': return 100;
    case 'X': return 124;
    case 'o': return 72;
    case '.': return 0;
    default: return -1;
    }
}

}  // namespace

// Returns false in every case, so a reader can record the message and leave in one statement. It
// needs source_, which parse() sets before anything can fail.
bool TuneParser::fail(int line, const std::string& message)
{
    error_ = source_->where(line, message);
    return false;
}

// The tune is reset first and filled as lines are read, so after a false return it may be partly
// filled. Each line must hold at least one word, since words[0] is read unchecked.
bool TuneParser::parse(const SourceText& source, Tune& tune)
{
    source_ = &source;
    patterns_.clear();
    error_.clear();
    tune = Tune{};
    bool songSeen = false;

    enum class Block { None, Notes, Drums, Song };
    Block block = Block::None;
    Pattern pattern;
    std::string patternName;
    int steps = 0;
    // Keeps the line that opened the block, so that a wrong pattern length or a missing 'end' is
    // reported at the start of the block.
    int blockLine = 0;

    for (const auto& line : source.lines()) {
        const std::string& key = line.words[0];
        // Inside a block only "end" is special. The first word is not matched against the header
        // words, so a song line may begin with a part named "tempo".
        if (block != Block::None) {
            if (key == "end") {
                if (line.words.size() != 1)
                    return fail(line.number, "nothing may follow 'end'");
                if (block == Block::Song) {
                    songSeen = true;
                } else {
                    // The -1 makes finishPattern() take the length from position_ instead of from
                    // a step count.
                    if (!finishPattern(blockLine, pattern, block == Block::Drums ? steps : -1))
                        return false;
                    // Stored only after the length check, so song lines can find only patterns
                    // that have at least one whole bar.
                    patterns_[patternName] = pattern;
                }
                block = Block::None;
                continue;
            }
            bool ok = false;
            if (block == Block::Notes)
                ok = readPatternLine(line, pattern);
            else if (block == Block::Drums)
                ok = readGridLine(line, pattern, steps);
            else
                ok = readSongLine(line, tune);
            if (!ok)
                return false;
            continue;
        }

        if (key == "pattern" || key == "drums") {
            if (line.words.size() != 2)
                return fail(line.number, "'" + key + "' takes one name");
            patternName = line.words[1];
            if (patterns_.count(patternName) != 0)
                return fail(line.number, "pattern '" + patternName + "' is defined twice");
            pattern = Pattern{};
            pattern.drums = key == "drums";
            // The bar length is fixed here for the whole block and is what '|' and the final
            // length are checked against.
            barTicks_ = tune.barTicks();
            // The running state starts afresh for each pattern, so nothing carries over from the
            // one before: a first note without a length is a quarter at velocity 100 and gate 90.
            position_ = 0;
            lastDuration_ = Tune::TicksPerQuarter;
            velocity_ = 100;
            gate_ = 90;
            steps = 0;
            blockLine = line.number;
            block = pattern.drums ? Block::Drums : Block::Notes;
        } else if (key == "song") {
            if (songSeen)
                return fail(line.number, "the song order is given twice");
            block = Block::Song;
            blockLine = line.number;
        } else if (key == "part") {
            if (!readPart(line, tune))
                return false;
        } else if (!readHeader(line, tune)) {
            return false;
        }
    }
    if (block != Block::None)
        return fail(blockLine, "block is not closed with 'end'");
    if (!songSeen)
        return fail(0, "no song order");
    if (tune.bars < 1)
        return fail(0, "'bars' is missing");
    // Catches a part the song leaves out, a part declared after the song, and a part whose song
    // line holds only rests.
    for (const auto& part : tune.parts)
        if (part.notes.empty())
            return fail(0, "part '" + part.name + "' plays nothing");
    return true;
}

// A title may have any number of words, which are joined with single spaces. The other headers
// share the one-number check, which runs before the word itself is recognised.
bool TuneParser::readHeader(const SourceText::Line& line, Tune& tune)
{
    const std::string& key = line.words[0];
    if (key == "title") {
        tune.title.clear();
        for (size_t i = 1; i < line.words.size(); ++i)
            tune.title += (i > 1 ? " " : "") + line.words[i];
        return true;
    }
    int value = 0;
    if (line.words.size() != 2 || !SourceText::readInt(line.words[1], value))
        return fail(line.number, "'" + key + "' takes one whole number");
    if (key == "tempo") {
        if (value < 40 || value > 300)
            return fail(line.number, "tempo out of range");
        tune.tempo = value;
    } else if (key == "meter") {
        // Bar counts of patterns are worked out with the meter in force when they are read, so a
        // later change would make them wrong: 3840 ticks are two bars of 4 beats but 1.6 bars of
        // 5.
        if (!patterns_.empty() || value < 1 || value > 8)
            return fail(line.number, "meter must be 1..8 beats and come before the patterns");
        tune.beatsPerBar = value;
    } else if (key == "bars") {
        if (value < 1 || value > 256)
            return fail(line.number, "bars out of range");
        tune.bars = value;
    } else {
        return fail(line.number, "unknown word '" + key + "'");
    }
    return true;
}

bool TuneParser::readPart(const SourceText::Line& line, Tune& tune)
{
    // The word "part", the name and the pairs add up to an even count, as in "part lead channel 1"
    // with four words.
    if (line.words.size() < 2 || line.words.size() % 2 != 0)
        return fail(line.number, "part: a name, then pairs of setting and value");
    TunePart part;
    part.name = line.words[1];
    for (const auto& other : tune.parts)
        if (other.name == part.name)
            return fail(line.number, "part '" + part.name + "' is declared twice");
    bool channelGiven = false;
    for (size_t i = 2; i + 1 < line.words.size(); i += 2) {
        const std::string& setting = line.words[i];
        int value = 0;
        if (!SourceText::readInt(line.words[i + 1], value))
            return fail(line.number, "'" + setting + "' needs a whole number");
        // Channels and programs are written 1-based, as the General MIDI tables list them.
        if (setting == "channel" && value >= 1 && value <= 16) {
            // Channel 10 in the source becomes 9, the value readSongLine() treats as the drum kit.
            part.channel = value - 1;
            channelGiven = true;
        } else if (setting == "program" && value >= 1 && value <= 128) {
            part.program = value - 1;
        } else if (setting == "volume" && value >= 0 && value <= 127) {
            part.volume = value;
        } else if (setting == "pan" && value >= 0 && value <= 127) {
            part.pan = value;
        } else if (setting == "reverb" && value >= 0 && value <= 127) {
            part.reverb = value;
        } else if (setting == "chorus" && value >= 0 && value <= 127) {
            part.chorus = value;
        } else {
            // Reached both by an unknown setting and by a known one whose value is out of range.
            return fail(line.number, "bad setting '" + setting + " " + line.words[i + 1] + "'");
        }
    }
    if (!channelGiven)
        return fail(line.number, "part '" + part.name + "' needs a channel");
    // In MIDI the program, volume and pan belong to the channel, so two parts on one channel would
    // override each other's settings.
    for (const auto& other : tune.parts)
        if (other.channel == part.channel)
            return fail(line.number, "channel shared with part '" + other.name + "'");
    tune.parts.push_back(part);
    return true;
}

// Word order matters: a word can move position_ or change the length, velocity or gate that later
// words inherit, also on the following lines of the pattern.
bool TuneParser::readPatternLine(const SourceText::Line& line, Pattern& pattern)
{
    for (const auto& word : line.words)
        if (!readNoteWord(line.number, word, pattern))
            return false;
    return true;
}

// Adds up the terms between '~' signs. With 480 ticks a quarter, "2~8" gives 960 + 240 = 1200,
// "8." gives 240 + 120 = 360 and "8t" gives 240 * 2 / 3 = 160. A term takes one suffix, a dot or a
// 't', not both.
bool TuneParser::readDuration(int line, const std::string& text, uint32_t& ticks)
{
    // "4" quarter, "8." dotted eighth, "8t" triplet eighth, "2~8" tied values.
    ticks = 0;
    size_t at = 0;
    // The <= gives the empty term after a trailing '~' a pass of its own, so it reaches the number
    // check instead of being dropped. After the last term, at is one past the size and the loop
    // ends.
    while (at <= text.size()) {
        size_t next = text.find('~', at);
        if (next == std::string::npos)
            next = text.size();
        std::string term = text.substr(at, next - at);
        bool dotted = false;
        bool triplet = false;
        if (!term.empty() && term.back() == '.') {
            dotted = true;
            term.pop_back();
        } else if (!term.empty() && term.back() == 't') {
            triplet = true;
            term.pop_back();
        }
        int value = 0;
        if (!SourceText::readInt(term, value) ||
            (value != 1 && value != 2 && value != 4 && value != 8 && value != 16 && value != 32))
            return fail(line, "bad note length '" + text + "'");
        // A whole note is 1920 ticks and the accepted values divide it exactly, down to 60 for a
        // 32nd, whose dotted (90) and triplet (40) forms are whole ticks too.
        uint32_t length = Tune::TicksPerQuarter * 4 / static_cast<uint32_t>(value);
        if (dotted)
            length += length / 2;
        if (triplet)
            length = length * 2 / 3;
        ticks += length;
        at = next + 1;
    }
    return true;
}

bool TuneParser::readNoteWord(int line, const std::string& word, Pattern& pattern)
{
    if (word == "|") {
        // A bar line takes no time and only checks the position. With bars of 1920 ticks, a '|' at
        // tick 1800 is refused, while one at 0 or 3840 passes.
        if (position_ % barTicks_ != 0)
            return fail(line, "bar line falls " + std::to_string(position_ % barTicks_) + " ticks into a bar");
        return true;
    }
    // 'v' sets the velocity, 1..127, and 'g' the gate, a percentage from 1 to 100. Both hold until
    // changed or until the pattern ends. Note names start with a capital, so they cannot be
    // mistaken for settings.
    if ((word[0] == 'v' || word[0] == 'g') && word.size() > 1 && std::isdigit(static_cast<unsigned char>(word[1]))) {
        int value = 0;
        if (!SourceText::readInt(word.substr(1), value) || value < 1 || value > (word[0] == 'v' ? 127 : 100))
            return fail(line, "bad setting '" + word + "'");
        (word[0] == 'v' ? velocity_ : gate_) = value;
        return true;
    }

    const auto colon = word.find(':');
    const std::string pitches = word.substr(0, colon);
    // Without ":length" a word takes the duration of the word before it, rests included, so "C4:8
    // D4 r" is two eighth notes and an eighth rest.
    uint32_t duration = lastDuration_;
    if (colon != std::string::npos && !readDuration(line, word.substr(colon + 1), duration))
        return false;
    lastDuration_ = duration;

    if (pitches != "r") {
        size_t at = 0;
        while (at <= pitches.size()) {
            size_t next = pitches.find('+', at);
            if (next == std::string::npos)
                next = pitches.size();
            const std::string name = pitches.substr(at, next - at);
            // Semitones above C, indexed from 'A', which is why the table starts with 9 and not 0.
            static const int Steps[] = {9, 11, 0, 2, 4, 5, 7};  // a b c d e f g
            if (name.size() < 2 || name[0] < 'A' || name[0] > 'G')
                return fail(line, "bad note '" + word + "'");
            int key = Steps[name[0] - 'A'];
            size_t digits = 1;
            if (name[1] == '#') {
                ++key;
                ++digits;
            } else if (name[1] == 'b') {
                --key;
                ++digits;
            }
            int octave = 0;
            if (!SourceText::readInt(name.substr(digits), octave) || octave < -1 || octave > 9)
                return fail(line, "bad octave in '" + word + "'");
            // Octave -1 begins at key 0, so C4 is (4 + 1) * 12 = 60 and Bb3 is 11 - 1 + 48 = 58.
            // The range check must follow the accidental: G9 is 127, but G#9 would be 128 and Cb-1
            // would be -1.
            key += (octave + 1) * 12;
            if (key < 0 || key > 127)
                return fail(line, "note out of range '" + word + "'");
            TuneNote note;
            note.start = position_;
            // The gate shortens only the sounding part: 480 ticks at gate 90 sound for 432. The
            // minimum of 1 matters for very short notes, as 40 ticks at gate 1 would round down to
            // 0.
            note.length = std::max<uint32_t>(1, duration * static_cast<uint32_t>(gate_) / 100);
            note.key = key;
            note.velocity = velocity_;
            pattern.notes.push_back(note);
            at = next + 1;
        }
    }
    // Moved once per word, after the loop, so the notes of a chord start together. It moves by the
    // full duration, whatever the gate.
    position_ += duration;
    return true;
}

bool TuneParser::readGridLine(const SourceText::Line& line, Pattern& pattern, int& steps)
{
    const int key = drumKey(line.words[0]);
    if (key < 0)
        return fail(line.number, "unknown drum '" + line.words[0] + "'");
    std::string grid;
    for (size_t i = 1; i < line.words.size(); ++i) {
        // Spaces and '|' only group the steps for the eye: "x... x..." and "x...|x..." both give
        // eight steps.
        for (const char c : line.words[i])
            if (c != '|')
                grid += c;
    }
    // Lines of one grid run side by side over the same time, so their step counts must agree. The
    // caller sets steps to 0 when a grid opens, which lets the first line choose the count.
    if (steps != 0 && static_cast<int>(grid.size()) != steps) {
        return fail(line.number, "drum line has " + std::to_string(grid.size()) + " steps, the one before has " +
                                     std::to_string(steps));
    }
    steps = static_cast<int>(grid.size());
    // A step is a sixteenth, 120 ticks, so the hit at index 4 starts at tick 480, on the second
    // beat.
    const uint32_t step = Tune::TicksPerQuarter / 4;
    for (size_t i = 0; i < grid.size(); ++i) {
        const int velocity = stepVelocity(grid[i]);
        if (velocity < 0)
            return fail(line.number, std::string("bad drum step '") + grid[i] + "'");
        if (velocity > 0)
            pattern.notes.push_back({static_cast<uint32_t>(i) * step, step, key, velocity});
    }
    return true;
}

bool TuneParser::finishPattern(int line, Pattern& pattern, int steps)
{
    uint32_t length = position_;
    if (steps >= 0)
        length = static_cast<uint32_t>(steps) * (Tune::TicksPerQuarter / 4);
    // A grid of 32 steps is 3840 ticks, two bars of 1920. Zero length is refused separately
    // because it would pass the remainder test.
    if (length == 0 || length % barTicks_ != 0)
        return fail(line, "pattern is not a whole number of bars");
    pattern.bars = static_cast<int>(length / barTicks_);
    return true;
}

// Lays the items end to end from bar 0, each written as name, transposition, repeat, as in
// "riff+12*2". A "-" is a bar of rest, and the total must equal tune.bars exactly.
bool TuneParser::readSongLine(const SourceText::Line& line, Tune& tune)
{
    auto part = std::find_if(tune.parts.begin(), tune.parts.end(),
                             [&](const TunePart& p) { return p.name == line.words[0]; });
    if (part == tune.parts.end())
        return fail(line.number, "no part named '" + line.words[0] + "'");
    if (!part->notes.empty())
        return fail(line.number, "part '" + part->name + "' is ordered twice");
    uint32_t bar = 0;
    for (size_t i = 1; i < line.words.size(); ++i) {
        std::string item = line.words[i];
        int repeat = 1;
        // The repeat is cut off first, so that "-*4" becomes "-" and counts as four bars of rest
        // before a '-' can be taken for a transposition sign.
        const auto star = item.find('*');
        if (star != std::string::npos) {
            if (!SourceText::readInt(item.substr(star + 1), repeat) || repeat < 1)
                return fail(line.number, "bad repeat in '" + line.words[i] + "'");
            item.erase(star);
        }
        if (item == "-") {
            bar += static_cast<uint32_t>(repeat);
            continue;
        }
        int transpose = 0;
        // The first '+' or '-' starts the transposition and stays with its number, so "riff-12" is
        // riff moved by -12. A pattern whose name contains either sign cannot be ordered here.
        const auto sign = item.find_first_of("+-");
        if (sign != std::string::npos) {
            if (!SourceText::readInt(item.substr(sign), transpose))
                return fail(line.number, "bad transposition in '" + line.words[i] + "'");
            item.erase(sign);
        }
        const auto found = patterns_.find(item);
        if (found == patterns_.end())
            return fail(line.number, "no pattern named '" + item + "'");
        const Pattern& pattern = found->second;
        // On the drum channel a key selects an instrument and not a pitch, so grids go only there
        // and note patterns only elsewhere.
        if (pattern.drums != (part->channel == 9))
            return fail(line.number, "'" + item + (pattern.drums ? "' is a drum grid" : "' is not a drum grid"));
        if (pattern.drums && transpose != 0)
            return fail(line.number, "drum grids cannot be transposed");
        for (int r = 0; r < repeat; ++r) {
            // Each note is a copy, so the stored pattern keeps its relative times and original
            // keys for the next use. With bars of 1920 ticks, a note at 240 placed from bar 2
            // starts at 3840 + 240 = 4080.
            for (TuneNote note : pattern.notes) {
                note.start += bar * tune.barTicks();
                note.key += transpose;
                if (note.key < 0 || note.key > 127)
                    return fail(line.number, "transposed note out of range");
                part->notes.push_back(note);
            }
            bar += static_cast<uint32_t>(pattern.bars);
        }
    }
    if (static_cast<int>(bar) != tune.bars) {
        return fail(line.number, "part '" + part->name + "' fills " + std::to_string(bar) + " bars, the tune has " +
                                     std::to_string(tune.bars));
    }
    return true;
}
