/*
 * Fills a patch from the source's word lists in one pass with two states: outside a voice block a
 * line sets the patch or opens a voice, inside it goes to the newest voice until 'end'. Limits on
 * single values are checked as they are read, while whatever depends on the whole block waits for
 * 'end'. The first error ends the parse: fail stores the message and its false is handed up
 * through each caller. The patch then holds only what was read before the error.
 */
#include "sounds/PatchParser.h"

#include <cmath>

// Returns false so that callers can report and leave in one statement. It needs source_, which
// parse sets before anything can fail.
bool PatchParser::fail(int line, const std::string& message)
{
    error_ = source_->where(line, message);
    return false;
}

bool PatchParser::parse(const SourceText& source, Patch& patch)
{
    source_ = &source;
    // readVoiceLine tests whether the error is empty, so a message from an earlier parse must not
    // linger.
    error_.clear();
    patch = Patch{};
    bool inVoice = false;
    int voiceLine = 0;
    for (const auto& line : source.lines()) {
        // The loader drops lines without words, so there is a first one.
        const std::string& key = line.words[0];
        if (inVoice) {
            if (key == "end") {
                // Settings may come in any order within a block, so only now is it known what is
                // lacking. The message names the line that opened the voice.
                const Voice& voice = patch.voices.back();
                if (voice.envelope.empty())
                    return fail(voiceLine, "voice has no envelope");
                // Noise may go without a pitch; the synth then draws a new value for every sample.
                if (voice.wave != Wave::Noise && voice.pitch.empty())
                    return fail(voiceLine, "voice has no pitch");
                if (voice.filter != FilterMode::None && voice.cutoff.empty())
                    return fail(voiceLine, "filter has no cutoff");
                inVoice = false;
            } else if (!readVoiceLine(line, patch.voices.back())) {
                return false;
            }
            continue;
        }
        if (key == "voice") {
            static const char* const Names[] = {"sine", "triangle", "square", "saw", "noise"};
            if (line.words.size() != 2)
                return fail(line.number, "'voice' takes a wave name");
            Voice voice;
            bool known = false;
            // The position of the name becomes the enum value, so this list must keep the order of
            // Wave; the filter names below depend on FilterMode in the same way.
            for (int i = 0; i < 5; ++i) {
                if (line.words[1] == Names[i]) {
                    voice.wave = static_cast<Wave>(i);
                    known = true;
                }
            }
            if (!known)
                return fail(line.number, "unknown wave '" + line.words[1] + "'");
            // The default seed follows from the voice's position, 17, 7936, 15855 and so on, so
            // that noise voices in one effect differ yet repeat on every run. A 'seed' line
            // replaces it.
            voice.seed = static_cast<uint32_t>(patch.voices.size() * 7919 + 17);
            patch.voices.push_back(voice);
            inVoice = true;
            voiceLine = line.number;
        } else if (!readPatchLine(line, patch)) {
            return false;
        }
    }
    if (inVoice)
        return fail(voiceLine, "voice is not closed with 'end'");
    if (patch.voices.empty())
        return fail(0, "the effect has no voices");
    return true;
}

// Wants exactly count numbers after the key. On failure some of values may already be overwritten.
bool PatchParser::readValues(const SourceText::Line& line, double* values, int count)
{
    if (static_cast<int>(line.words.size()) != count + 1)
        return fail(line.number, "'" + line.words[0] + "' takes " + std::to_string(count) + " number(s)");
    // The number reader also takes words such as "inf" and "nan", which are refused here.
    for (int i = 0; i < count; ++i)
        if (!SourceText::readNumber(line.words[static_cast<size_t>(i) + 1], values[i]) || !std::isfinite(values[i]))
            return fail(line.number, "bad number '" + line.words[static_cast<size_t>(i) + 1] + "'");
    return true;
}

bool PatchParser::readCurve(const SourceText::Line& line, Curve& curve, double low, double high)
{
    // A second line for the same curve replaces the first instead of extending it.
    curve.points.clear();
    // The key plus pairs makes an odd number of words, at least three: "env 0 1 0.5 0" has five.
    if (line.words.size() < 3 || line.words.size() % 2 == 0)
        return fail(line.number, "'" + line.words[0] + "' takes pairs of time and value");
    for (size_t i = 1; i + 1 < line.words.size(); i += 2) {
        double t = 0.0;
        double v = 0.0;
        if (!SourceText::readNumber(line.words[i], t) || !SourceText::readNumber(line.words[i + 1], v))
            return fail(line.number, "bad point '" + line.words[i] + " " + line.words[i + 1] + "'");
        // Equal times pass, since they make a jump; Curve::at relies on times that never decrease.
        if (t < 0.0 || (!curve.points.empty() && t < curve.points.back().first))
            return fail(line.number, "times must not go backwards");
        // Written as a negation so that a value that is not a number is refused as well.
        if (!(v >= low && v <= high))
            return fail(line.number, "value out of range in '" + line.words[0] + "'");
        curve.points.emplace_back(t, v);
    }
    return true;
}

// Each range is part of its key's condition, so a known key with a value out of range ends in the
// same message as an unknown key.
bool PatchParser::readPatchLine(const SourceText::Line& line, Patch& patch)
{
    const std::string& key = line.words[0];
    double value = 0.0;
    if (!readValues(line, &value, 1))
        return false;
    if (key == "rate" && (value == 22050.0 || value == 44100.0))
        patch.rate = static_cast<int>(value);
    else if (key == "length" && value > 0.01 && value <= 5.0)
        patch.length = value;
    else if (key == "peak" && value >= -24.0 && value <= -0.5)
        patch.peakDb = value;
    else if (key == "fade" && value >= 0.0005 && value <= 0.2)
        patch.fade = value;
    else if (key == "drive" && value >= 0.0 && value <= 20.0)
        patch.drive = value;
    else
        return fail(line.number, "bad setting '" + key + "'");
    return true;
}

// Keys with their own shape come first: curves, the filter name and pairs. Whatever is left must
// be a key with one number.
bool PatchParser::readVoiceLine(const SourceText::Line& line, Voice& voice)
{
    const std::string& key = line.words[0];
    // Pitch and cutoff have lower limits above zero, so the synth can always glide between their
    // points by ratio.
    if (key == "pitch")
        return readCurve(line, voice.pitch, 1.0, 20000.0);
    if (key == "env")
        return readCurve(line, voice.envelope, 0.0, 1.0);
    if (key == "cutoff")
        return readCurve(line, voice.cutoff, 10.0, 20000.0);
    if (key == "filter") {
        static const char* const Names[] = {"none", "lowpass", "highpass", "bandpass"};
        for (int i = 0; i < 4; ++i) {
            if (line.words.size() == 2 && line.words[1] == Names[i]) {
                voice.filter = static_cast<FilterMode>(i);
                return true;
            }
        }
        return fail(line.number, "filter: none, lowpass, highpass or bandpass");
    }
    double values[2] = {0.0, 0.0};
    if (key == "vibrato" || key == "tremolo" || key == "fm") {
        // If readValues failed, its more exact message is kept; the error is still empty only when
        // the sign test failed.
        if (!readValues(line, values, 2) || values[0] < 0.0 || values[1] < 0.0)
            return error_.empty() ? fail(line.number, "'" + key + "' takes two positive numbers") : false;
        if (key == "vibrato") {
            voice.vibratoRate = values[0];
            voice.vibratoDepth = values[1];
        } else if (key == "tremolo") {
            voice.tremoloRate = values[0];
            // A depth above 1 would turn the gain negative at the bottom of each swing.
            voice.tremoloDepth = std::fmin(values[1], 1.0);
        } else {
            // The wave is already known here, as it stands on the line that opens the block.
            if (voice.wave != Wave::Sine)
                return fail(line.number, "only a sine voice takes 'fm'");
            voice.fmRatio = values[0];
            voice.fmIndex = values[1];
        }
        return true;
    }
    if (!readValues(line, values, 1))
        return false;
    // Seeds stay below 4.0e9, so they fit in 32 bits; a fraction is cut off by the cast.
    const double value = values[0];
    if (key == "start" && value >= 0.0)
        voice.start = value;
    else if (key == "level" && value >= 0.0 && value <= 4.0)
        voice.level = value;
    else if (key == "q" && value >= 0.3 && value <= 20.0)
        voice.resonance = value;
    else if (key == "duty" && value > 0.02 && value < 0.98)
        voice.duty = value;
    else if (key == "seed" && value >= 1.0 && value < 4.0e9)
        voice.seed = static_cast<uint32_t>(value);
    else
        return fail(line.number, "bad setting '" + key + "'");
    return true;
}
