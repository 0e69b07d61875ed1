/*
 * Turns a patch into samples by adding all voices into one buffer of doubles and then working on
 * that buffer as a whole. For each sample, addVoice runs oscillator, filter and gain in turn, with
 * Curve giving pitch, cutoff and envelope at that moment. The later passes depend on their order:
 * the offset goes before the fade, so that the ends really reach zero, and scaling comes last, so
 * that nothing shifts the peak afterwards. Oscillator, noise and filter state belong to one voice
 * and one call, so the same patch gives the same samples.
 */
#include "sounds/EffectSynth.h"

#include <algorithm>
#include <cmath>
#include <numbers>

// Holds the first value before the first point and the last value after the last. Halfway from 100
// to 400 it gives 250 linearly but 200 logarithmically, which is an even glide in pitch.
double Curve::at(double t, bool logarithmic) const
{
    if (points.empty())
        return 0.0;
    if (t <= points.front().first)
        return points.front().second;
    for (size_t i = 1; i < points.size(); ++i) {
        const auto& [t1, v1] = points[i];
        // Two points at one time are never chosen as a pair by this strict test, so a jump causes
        // no division by zero.
        if (t < t1) {
            const auto& [t0, v0] = points[i - 1];
            const double f = (t - t0) / (t1 - t0);
            // A ratio needs both ends above zero; otherwise the linear form serves.
            if (logarithmic && v0 > 0.0 && v1 > 0.0)
                return v0 * std::pow(v1 / v0, f);
            return v0 + (v1 - v0) * f;
        }
    }
    return points.back().second;
}

namespace {

constexpr double Pi = std::numbers::pi;

// Smooths the step of a square or saw edge so high notes do not alias.
double polyBlep(double phase, double step)
{
    // Just after the edge the correction runs from -1 back to 0 within one step; just before it,
    // below, from 0 up to 1.
    if (phase < step) {
        const double t = phase / step;
        return t + t - t * t - 1.0;
    }
    if (phase > 1.0 - step) {
        const double t = (phase - 1.0) / step;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

class NoiseSource {
public:
    explicit NoiseSource(uint32_t seed) : state_(seed) {}
    double next()
    {
        state_ = state_ * 1664525u + 1013904223u;
        // The upper 24 bits are scaled to the range from -1 up to, but not including, 1.
        return static_cast<double>(state_ >> 8) / 8388608.0 - 1.0;
    }

private:
    uint32_t state_;
};

// Two-pole state-variable filter in its trapezoidal form: stable at any cutoff.
class StateVariableFilter {
public:
    double process(double in, double cutoff, double q, double rate, FilterMode mode)
    {
        // The limit keeps the tangent away from its pole at half the rate; at 44100 Hz the cutoff
        // stops at 19845 Hz.
        const double g = std::tan(Pi * std::min(cutoff, rate * 0.45) / rate);
        const double k = 1.0 / q;
        const double a1 = 1.0 / (1.0 + g * (g + k));
        const double a2 = g * a1;
        const double a3 = g * a2;
        const double v3 = in - ic2_;
        const double v1 = a1 * ic1_ + a2 * v3;
        const double v2 = ic2_ + a2 * ic1_ + a3 * v3;
        // Both states are updated only after v1 and v2 are known, as both were computed from the
        // old ones.
        ic1_ = 2.0 * v1 - ic1_;
        ic2_ = 2.0 * v2 - ic2_;
        switch (mode) {
        case FilterMode::LowPass: return v2;
        case FilterMode::HighPass: return in - k * v1 - v2;
        case FilterMode::BandPass: return v1;
        case FilterMode::None: break;
        }
        return in;
    }

private:
    double ic1_ = 0.0;
    double ic2_ = 0.0;
};

}  // namespace

// Adds the voice from its start to the end of the mix. Nothing but the envelope silences it, so
// one that ends above 0 sounds on to the end; a start past the end adds nothing.
void EffectSynth::addVoice(const Patch& patch, const Voice& voice, std::vector<double>& mix)
{
    const double rate = patch.rate;
    const size_t first = static_cast<size_t>(std::lround(voice.start * rate));
    NoiseSource noise(voice.seed);
    StateVariableFilter filter;
    double phase = 0.0;
    double modPhase = 0.0;
    double held = noise.next();
    for (size_t i = first; i < mix.size(); ++i) {
        // Curve times count from the voice's own start, not from the start of the effect.
        const double t = static_cast<double>(i - first) / rate;
        double frequency = voice.pitch.at(t, true);
        if (voice.vibratoDepth > 0.0)
            frequency *= 1.0 + voice.vibratoDepth * std::sin(2.0 * Pi * voice.vibratoRate * t);
        // At most half a cycle per sample, and never backwards when deep vibrato pushes the
        // frequency below zero.
        const double step = std::clamp(frequency / rate, 0.0, 0.5);

        double sample = 0.0;
        switch (voice.wave) {
        case Wave::Sine: {
            double modulation = 0.0;
            if (voice.fmIndex > 0.0) {
                modulation = voice.fmIndex * std::sin(2.0 * Pi * modPhase);
                // The modulator advances in proportion to the carrier, so the ratio holds while
                // the pitch glides.
                modPhase += step * voice.fmRatio;
                modPhase -= std::floor(modPhase);
            }
            sample = std::sin(2.0 * Pi * phase + modulation);
            break;
        }
        case Wave::Triangle: sample = 1.0 - 4.0 * std::fabs(phase - 0.5); break;
        case Wave::Square: {
            sample = phase < voice.duty ? 1.0 : -1.0;
            sample += polyBlep(phase, step);
            // Shifts the phase so that the falling edge lies at 0: with duty 0.5, phase 0.2
            // becomes -0.3 and wraps to 0.7.
            double falling = phase - voice.duty;
            falling -= std::floor(falling);
            sample -= polyBlep(falling, step);
            break;
        }
        case Wave::Saw: sample = 2.0 * phase - 1.0 - polyBlep(phase, step); break;
        case Wave::Noise:
            if (voice.pitch.empty()) {
                sample = noise.next();
            } else {
                // Held noise: a lower rate gives a rougher, darker rumble.
                sample = held;
            }
            break;
        }
        phase += step;
        // Each finished cycle draws the next held value; at 441 Hz and a rate of 44100 that is
        // every 100 samples.
        if (phase >= 1.0) {
            phase -= std::floor(phase);
            held = noise.next();
        }

        if (voice.filter != FilterMode::None)
            sample = filter.process(sample, voice.cutoff.at(t, true), voice.resonance, rate, voice.filter);
        double gain = voice.level * voice.envelope.at(t, false);
        // The factor starts at 1 and dips to 1 - depth: a depth of 0.4 swings between 1 and 0.6.
        if (voice.tremoloDepth > 0.0)
            gain *= 1.0 - voice.tremoloDepth * 0.5 * (1.0 - std::cos(2.0 * Pi * voice.tremoloRate * t));
        mix[i] += sample * gain;
    }
}

std::vector<int16_t> EffectSynth::render(const Patch& patch)
{
    const size_t count = static_cast<size_t>(std::lround(patch.length * patch.rate));
    std::vector<double> mix(count, 0.0);
    for (const auto& voice : patch.voices)
        addVoice(patch, voice, mix);

    if (patch.drive > 0.0) {
        double loudest = 0.0;
        for (const double s : mix)
            loudest = std::max(loudest, std::fabs(s));
        if (loudest > 0.0) {
            // The mix is brought to a peak of 1 before tanh, so drive acts alike on quiet and loud
            // mixes, and dividing by norm keeps that peak at 1. With drive 2, a sample at half the
            // peak rises to about 0.79.
            const double norm = std::tanh(patch.drive);
            for (double& s : mix)
                s = std::tanh(patch.drive * s / loudest) / norm;
        }
    }

    // A gentle high-pass at 15 Hz, then the remaining mean, so no offset is left.
    const double pole = std::exp(-2.0 * Pi * 15.0 / patch.rate);
    double lastIn = 0.0;
    double lastOut = 0.0;
    for (double& s : mix) {
        const double out = s - lastIn + pole * lastOut;
        lastIn = s;
        lastOut = out;
        s = out;
    }
    double mean = 0.0;
    for (const double s : mix)
        mean += s;
    mean /= static_cast<double>(std::max<size_t>(1, count));
    for (double& s : mix)
        s -= mean;

    // At most half the length, so the two fades never overlap.
    const size_t fade = std::min(count / 2, static_cast<size_t>(std::lround(patch.fade * patch.rate)));
    for (size_t i = 0; i < fade; ++i) {
        const double g = 0.5 - 0.5 * std::cos(Pi * static_cast<double>(i) / static_cast<double>(fade));
        mix[i] *= g;
        mix[count - 1 - i] *= g;
    }

    double loudest = 0.0;
    for (const double s : mix)
        loudest = std::max(loudest, std::fabs(s));
    // A silent mix gets scale 0 instead of a division by zero. A peak of -20 dB is a factor of
    // 0.1, so the loudest sample becomes 3277.
    const double scale = loudest > 0.0 ? std::pow(10.0, patch.peakDb / 20.0) * 32767.0 / loudest : 0.0;
    std::vector<int16_t> samples(count);
    for (size_t i = 0; i < count; ++i)
        samples[i] = static_cast<int16_t>(std::lround(std::clamp(mix[i] * scale, -32767.0, 32767.0)));
    return samples;
}
