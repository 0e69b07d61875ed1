#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// A value that moves over time through breakpoints (seconds, value). Two
// points at one time make a jump.
struct Curve {
    std::vector<std::pair<double, double>> points;

    bool empty() const { return points.empty(); }
    double at(double t, bool logarithmic) const;
};

enum class Wave { Sine, Triangle, Square, Saw, Noise };
enum class FilterMode { None, LowPass, HighPass, BandPass };

struct Voice {
    Wave wave = Wave::Sine;
    double start = 0.0;  // seconds into the effect
    double level = 1.0;
    Curve pitch;     // Hz; for noise, the sample-and-hold rate (none: white)
    Curve envelope;  // 0..1, linear between points
    Curve cutoff;    // Hz
    FilterMode filter = FilterMode::None;
    double resonance = 0.707;
    double duty = 0.5;
    double vibratoRate = 0.0, vibratoDepth = 0.0;  // Hz, fraction of the pitch
    double tremoloRate = 0.0, tremoloDepth = 0.0;  // Hz, fraction of the level
    double fmRatio = 0.0, fmIndex = 0.0;           // sine only
    uint32_t seed = 1;
};

struct Patch {
    int rate = 44100;
    double length = 0.5;   // seconds
    double peakDb = -3.0;  // the loudest sample, after the mix is scaled
    double fade = 0.004;   // seconds of fade at both ends
    double drive = 0.0;    // soft saturation of the mix; 0 is clean
    std::vector<Voice> voices;
};
