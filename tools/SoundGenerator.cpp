// Synthesises every sound effect and music track the game names, as 16-bit
// mono PCM WAV files at 22050 Hz (the mixer's own rate, so nothing is
// resampled on load). Deterministic: the noise comes from a fixed-seed
// generator and nothing reads the clock, so two runs write identical bytes.
//
// Usage: sound_generator <output directory>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace
{

constexpr int kRate = 22050;
constexpr double kPi = 3.14159265358979323846;
constexpr double kTwoPi = 2.0 * kPi;

using Buffer = std::vector<double>;

int Samples(double seconds) { return static_cast<int>(seconds * kRate + 0.5); }

// Small fixed-seed generator for noise: the output must not depend on the
// standard library's engines or on the time.
class CNoise
{
public:
    explicit CNoise(uint32_t seed) : m_state(seed ? seed : 1u) {}
    // Uniform in [-1, 1).
    double Next()
    {
        m_state ^= m_state << 13;
        m_state ^= m_state >> 17;
        m_state ^= m_state << 5;
        return static_cast<double>(m_state) / 2147483648.0 - 1.0;
    }
    double Unit() { return 0.5 * (Next() + 1.0); }

private:
    uint32_t m_state;
};

// Chamberlin state-variable filter, retuned per sample for sweeps.
class CFilter
{
public:
    // Returns the band-pass output; the low-pass output is kept in Low().
    double BandPass(double in, double hz, double q)
    {
        const double f = 2.0 * std::sin(kPi * std::min(hz, kRate * 0.2) / kRate);
        const double damp = 1.0 / q;
        m_low += f * m_band;
        const double high = in - m_low - damp * m_band;
        m_band += f * high;
        return m_band;
    }
    double Low() const { return m_low; }

private:
    double m_low = 0.0;
    double m_band = 0.0;
};

// Attack then exponential decay, in seconds.
double Pluck(double t, double attack, double decay)
{
    if (t < 0.0)
        return 0.0;
    if (t < attack)
        return t / attack;
    return std::exp(-(t - attack) / decay);
}

// A smooth rise and fall over `length` seconds (a raised sine hump).
double Hump(double t, double length)
{
    if (t < 0.0 || t > length)
        return 0.0;
    return std::sin(kPi * t / length);
}

// Exponential glide between two frequencies over `length` seconds.
double Glide(double t, double from, double to, double length)
{
    const double k = std::clamp(t / length, 0.0, 1.0);
    return from * std::pow(to / from, k);
}

double NoteHz(int midi) { return 440.0 * std::pow(2.0, (midi - 69) / 12.0); }

// Scales the peak to `peak` and ramps both ends over 3 ms so that no sound
// starts or ends with a step.
void Finish(Buffer& buffer, double peak)
{
    double max = 0.0;
    for (double v : buffer)
        max = std::max(max, std::fabs(v));
    if (max > 0.0)
        for (double& v : buffer)
            v *= peak / max;
    const int ramp = std::min<int>(Samples(0.003), static_cast<int>(buffer.size()) / 2);
    for (int i = 0; i < ramp; ++i)
    {
        const double g = static_cast<double>(i) / ramp;
        buffer[i] *= g;
        buffer[buffer.size() - 1 - i] *= g;
    }
}

// A tone with its own phase, so that glides stay continuous.
struct CTone
{
    double phase = 0.0;
    double Step(double hz)
    {
        phase += kTwoPi * hz / kRate;
        if (phase > kTwoPi)
            phase -= kTwoPi;
        return std::sin(phase);
    }
};

void WriteLE(std::FILE* file, uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        std::fputc(static_cast<int>((value >> (8 * i)) & 0xFF), file);
}

bool WriteWav(const std::string& path, const Buffer& buffer)
{
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    const uint32_t dataBytes = static_cast<uint32_t>(buffer.size() * 2);
    std::fwrite("RIFF", 1, 4, file);
    WriteLE(file, 36 + dataBytes, 4);
    std::fwrite("WAVEfmt ", 1, 8, file);
    WriteLE(file, 16, 4);          // format chunk size
    WriteLE(file, 1, 2);           // PCM
    WriteLE(file, 1, 2);           // mono
    WriteLE(file, kRate, 4);
    WriteLE(file, kRate * 2, 4);   // bytes per second
    WriteLE(file, 2, 2);           // block align
    WriteLE(file, 16, 2);          // bits per sample
    std::fwrite("data", 1, 4, file);
    WriteLE(file, dataBytes, 4);
    for (double v : buffer)
    {
        const long s = std::lround(std::clamp(v, -1.0, 1.0) * 32767.0);
        WriteLE(file, static_cast<uint32_t>(static_cast<int16_t>(s)) & 0xFFFF, 2);
    }
    const bool ok = std::fflush(file) == 0 && !std::ferror(file);
    return std::fclose(file) == 0 && ok;
}

// --- Effects -------------------------------------------------------------

// A foot landing on a knob: a short wet "plop", its pitch falling.
Buffer Stick(double startHz, double endHz, uint32_t seed)
{
    Buffer out(Samples(0.14));
    CTone tone;
    CNoise noise(seed);
    CFilter click;
    for (size_t i = 0; i < out.size(); ++i)
    {
        const double t = static_cast<double>(i) / kRate;
        const double hz = Glide(t, startHz, endHz, 0.06);
        double v = tone.Step(hz) * Pluck(t, 0.002, 0.035);
        v += 0.25 * click.BandPass(noise.Next(), 1800.0, 2.0) * Pluck(t, 0.0005, 0.006);
        out[i] = v;
    }
    Finish(out, 0.75);
    return out;
}

// A foot leaving its knob: a little suction pop, its pitch rising.
Buffer Unstick()
{
    Buffer out(Samples(0.13));
    CTone tone;
    CNoise noise(7);
    CFilter pop;
    for (size_t i = 0; i < out.size(); ++i)
    {
        const double t = static_cast<double>(i) / kRate;
        double v = tone.Step(Glide(t, 170.0, 620.0, 0.07)) * Pluck(t, 0.006, 0.03);
        v += 0.35 * pop.BandPass(noise.Next(), 1400.0, 3.0) * Hump(t, 0.02);
        out[i] = v;
    }
    Finish(out, 0.7);
    return out;
}

// The tongue going out: wet noise swept upward with a fast wobble.
Buffer Slurp()
{
    const double length = 0.36;
    Buffer out(Samples(length));
    CNoise noise(11);
    CFilter band;
    for (size_t i = 0; i < out.size(); ++i)
    {
        const double t = static_cast<double>(i) / kRate;
        const double hz = Glide(t, 380.0, 2300.0, length);
        const double wobble = 0.6 + 0.4 * std::sin(kTwoPi * 23.0 * t);
        out[i] = band.BandPass(noise.Next(), hz, 6.0) * Hump(t, length) * wobble;
    }
    Finish(out, 0.6);
    return out;
}

// A low glottal pulse train through two vowel-like resonances.
Buffer Voiced(double length, const std::function<double(double)>& pitch, double f1, double f2,
              const std::function<double(double)>& envelope)
{
    Buffer out(Samples(length));
    CFilter r1, r2;
    double phase = 0.0;
    for (size_t i = 0; i < out.size(); ++i)
    {
        const double t = static_cast<double>(i) / kRate;
        const double hz = pitch(t);
        phase += hz / kRate;
        if (phase >= 1.0)
            phase -= 1.0;
        // A rounded 3 ms pulse per period rather than a bare impulse, which
        // would buzz harshly.
        const double width = 0.003 * hz;
        const double pulse = phase < width ? 0.5 * (1.0 - std::cos(kTwoPi * phase / width)) : 0.0;
        const double v = r1.BandPass(pulse, f1, 8.0) + 0.6 * r2.BandPass(pulse, f2, 10.0);
        out[i] = v * envelope(t);
    }
    return out;
}

// The frog munching the fly: two soft low syllables, "gn-om".
Buffer Gnom()
{
    auto envelope = [](double t) { return Hump(t, 0.11) + 0.9 * Hump(t - 0.14, 0.15); };
    auto pitch = [](double t) { return t < 0.13 ? 150.0 : Glide(t - 0.14, 135.0, 105.0, 0.15); };
    Buffer out = Voiced(0.32, pitch, 450.0, 900.0, envelope);
    Finish(out, 0.7);
    return out;
}

// The frog's croak: "rib-bit", a buzzing low voice in two syllables.
Buffer Ribbit()
{
    auto envelope = [](double t) {
        return Pluck(t, 0.015, 0.09) * (t < 0.17 ? 1.0 : 0.0) + 0.85 * Pluck(t - 0.22, 0.01, 0.06);
    };
    auto pitch = [](double t) { return t < 0.2 ? 62.0 : 74.0; };
    Buffer out = Voiced(0.42, pitch, 520.0, 1350.0, envelope);
    Finish(out, 0.75);
    return out;
}

// A struck bell-like tone: a sine with one inharmonic partial.
double Chime(double t, double hz, double decay)
{
    if (t < 0.0)
        return 0.0;
    const double env = Pluck(t, 0.003, decay);
    return env * (std::sin(kTwoPi * hz * t) + 0.3 * std::sin(kTwoPi * hz * 2.76 * t) * std::exp(-t / (decay * 0.4)));
}

// The petal gun on a win: a soft thump, a breath of air and a rising chime.
Buffer PetalGun()
{
    const double length = 0.9;
    Buffer out(Samples(length));
    CNoise noise(23);
    CFilter air;
    CTone thump;
    const int notes[] = {72, 76, 79, 84};
    for (size_t i = 0; i < out.size(); ++i)
    {
        const double t = static_cast<double>(i) / kRate;
        double v = 0.8 * thump.Step(Glide(t, 140.0, 70.0, 0.08)) * Pluck(t, 0.003, 0.05);
        v += 0.3 * air.BandPass(noise.Next(), Glide(t, 600.0, 3000.0, 0.3), 2.0) * Hump(t, 0.3);
        for (int n = 0; n < 4; ++n)
            v += 0.35 * Chime(t - 0.05 - 0.07 * n, NoteHz(notes[n]), 0.25);
        out[i] = v;
    }
    Finish(out, 0.7);
    return out;
}

// A petal pushed by the finger: a faint breath of air.
Buffer PetalWaft()
{
    const double length = 0.45;
    Buffer out(Samples(length));
    CNoise noise(31);
    CFilter air;
    for (size_t i = 0; i < out.size(); ++i)
    {
        const double t = static_cast<double>(i) / kRate;
        const double hz = 1500.0 + 500.0 * std::sin(kPi * t / length);
        out[i] = air.BandPass(noise.Next(), hz, 1.5) * Hump(t, length) * Hump(t, length);
    }
    Finish(out, 0.35);
    return out;
}

// A swipe: a short whoosh whose colour sweeps with the stroke.
Buffer Swipe(double fromHz, double toHz, uint32_t seed)
{
    const double length = 0.2;
    Buffer out(Samples(length));
    CNoise noise(seed);
    CFilter band;
    for (size_t i = 0; i < out.size(); ++i)
    {
        const double t = static_cast<double>(i) / kRate;
        const double env = Hump(t, length) * std::exp(-t / 0.12);
        out[i] = band.BandPass(noise.Next(), Glide(t, fromHz, toHz, length), 2.5) * env;
    }
    Finish(out, 0.5);
    return out;
}

// The pointer coming over a button: a tiny high tick.
Buffer ButtonHover()
{
    Buffer out(Samples(0.08));
    for (size_t i = 0; i < out.size(); ++i)
        out[i] = Chime(static_cast<double>(i) / kRate, NoteHz(88), 0.015);
    Finish(out, 0.35);
    return out;
}

// A button pressed: two quick wooden notes, a fifth apart.
Buffer ButtonPress()
{
    Buffer out(Samples(0.16));
    for (size_t i = 0; i < out.size(); ++i)
    {
        const double t = static_cast<double>(i) / kRate;
        out[i] = Chime(t, NoteHz(79), 0.03) + Chime(t - 0.045, NoteHz(86), 0.04);
    }
    Finish(out, 0.55);
    return out;
}

// A button growing into view: a soft rising bubble.
Buffer GrowIn()
{
    const double length = 0.15;
    Buffer out(Samples(length));
    CTone tone;
    for (size_t i = 0; i < out.size(); ++i)
    {
        const double t = static_cast<double>(i) / kRate;
        out[i] = tone.Step(Glide(t, 320.0, 950.0, length)) * Hump(t, length);
    }
    Finish(out, 0.3);
    return out;
}

// --- Music ---------------------------------------------------------------

// A loop is rendered on a ring: a note that rings past the loop's end goes on
// at its start, so the last sample runs into the first as it does everywhere
// else and the loop restarts without a click.
class CLoop
{
public:
    explicit CLoop(int length) : m_ring(length, 0.0) {}

    // Adds `voice` for `seconds` from sample `start`. Voices are cut off
    // there while still faintly sounding; the last 10 ms fade to silence so
    // the cut does not tick.
    void Add(int start, double seconds, const std::function<double(double)>& voice)
    {
        const int n = Samples(seconds);
        const int fade = std::max(1, std::min(Samples(0.01), n));
        const int size = static_cast<int>(m_ring.size());
        for (int i = 0; i < n; ++i)
        {
            const double gain = i < n - fade ? 1.0 : static_cast<double>(n - i) / (fade + 1);
            m_ring[(start + i) % size] += gain * voice(static_cast<double>(i) / kRate);
        }
    }

    Buffer& Ring() { return m_ring; }

private:
    Buffer m_ring;
};

// A theme of the loops below: four chords of two bars each (root first) and
// 64 eighth notes of melody, -1 a rest.
struct CTheme
{
    int chords[4][4];
    int melody[64];
    uint32_t seed;       // places the water drops
    double melodyLevel;
};

// A slow lullaby over soft pads, 8 bars that loop.
Buffer Lullaby(const CTheme& theme)
{
    const int beat = 11024;  // about 120 beats a minute, a whole number of samples
    const int bars = 8;
    CLoop loop(beat * 4 * bars);
    const auto& chords = theme.chords;
    for (int bar = 0; bar < bars; ++bar)
    {
        const int* chord = chords[(bar / 2) % 4];
        const int start = bar * 4 * beat;
        if (bar % 2 == 0)
        {
            // Pad: slow swell held through both bars, released into the next.
            for (int v = 1; v < 4; ++v)
            {
                const double hz = NoteHz(chord[v]);
                loop.Add(start, 5.0, [hz](double t) {
                    const double env = std::min(t / 1.2, 1.0) * (t < 4.0 ? 1.0 : std::exp(-(t - 4.0) / 0.3));
                    const double vibrato = 1.0 + 0.002 * std::sin(kTwoPi * 4.5 * t);
                    return 0.07 * env * (std::sin(kTwoPi * hz * vibrato * t) + 0.2 * std::sin(kTwoPi * 2.0 * hz * t));
                });
            }
        }
        // Bass on beats one and three.
        for (int b = 0; b < 4; b += 2)
        {
            const double hz = NoteHz(chord[0] - 12);
            loop.Add(start + b * beat, 1.2, [hz](double t) {
                return 0.28 * Pluck(t, 0.01, 0.35) * (std::sin(kTwoPi * hz * t) + 0.15 * std::sin(kTwoPi * 2.0 * hz * t));
            });
        }
    }

    const int eighth = beat / 2;
    for (int step = 0; step < 64; ++step)
    {
        if (theme.melody[step] < 0)
            continue;
        const double hz = NoteHz(theme.melody[step]);
        const double level = theme.melodyLevel;
        // A marimba-like voice: fundamental and a soft fourth harmonic.
        loop.Add(step * eighth, 1.0, [hz, level](double t) {
            return level * Pluck(t, 0.004, 0.28) * (std::sin(kTwoPi * hz * t) + 0.25 * std::sin(kTwoPi * 4.0 * hz * t) * std::exp(-t / 0.05));
        });
    }

    // Drops on the water, placed by the fixed generator.
    CNoise noise(theme.seed);
    for (int d = 0; d < 10; ++d)
    {
        const int start = static_cast<int>(noise.Unit() * bars * 4) * beat + eighth;
        const double base = 900.0 + 600.0 * noise.Unit();
        loop.Add(start, 0.12, [base](double t) {
            return 0.06 * Pluck(t, 0.002, 0.03) * std::sin(kTwoPi * Glide(t, base, base * 2.2, 0.05) * t);
        });
    }

    Buffer& out = loop.Ring();
    double max = 0.0;
    for (double v : out)
        max = std::max(max, std::fabs(v));
    // No end ramps here: the ring is continuous across the loop point.
    if (max > 0.0)
        for (double& v : out)
            v *= 0.6 / max;
    return out;
}

// The menu: Cmaj9, Am7, Fmaj7, G6sus under a C major pentatonic tune.
const CTheme kMenuTheme = {
    {{48, 55, 64, 71}, {45, 52, 60, 67}, {41, 48, 57, 64}, {43, 50, 59, 64}},
    {76, -1, 79, 81, -1, 79, 76, -1, 74, -1, 72, 74, 76, -1, -1, -1,
     72, -1, 76, 79, -1, 76, 74, -1, 72, -1, 69, 72, 74, -1, -1, -1,
     69, -1, 72, 74, -1, 76, 74, 72, 69, -1, 72, -1, 67, -1, -1, -1,
     71, -1, 74, 76, -1, 79, 76, 74, 72, -1, 74, -1, 79, -1, 76, -1},
    97,
    0.22,
};

// Play on a pond: quieter and sparser, Fmaj7, Em7, Dm9, Cmaj7.
const CTheme kPondTheme = {
    {{41, 48, 57, 64}, {40, 47, 55, 62}, {38, 45, 53, 64}, {36, 43, 52, 59}},
    {72, -1, -1, -1, 69, -1, 67, -1, 69, -1, -1, -1, -1, -1, -1, -1,
     67, -1, -1, -1, 64, -1, 67, -1, 62, -1, -1, -1, -1, -1, -1, -1,
     65, -1, -1, -1, 69, -1, 72, -1, 74, -1, -1, -1, 72, -1, -1, -1,
     67, -1, -1, -1, 64, -1, 62, -1, 64, -1, -1, -1, -1, -1, -1, -1},
    131,
    0.16,
};

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: %s <output directory>\n", argv[0]);
        return 2;
    }
    const std::string dir = argv[1];
    struct Entry
    {
        const char* name;
        std::function<Buffer()> make;
    };
    const Entry entries[] = {
        {"stick-1", [] { return Stick(520.0, 180.0, 3); }},
        {"stick-2", [] { return Stick(600.0, 210.0, 5); }},
        {"unstick", Unstick},
        {"slurp", Slurp},
        {"gnom", Gnom},
        {"ribbit", Ribbit},
        {"petal-gun", PetalGun},
        {"petal-waft", PetalWaft},
        {"swipeleft", [] { return Swipe(2600.0, 900.0, 41); }},
        {"swiperight", [] { return Swipe(900.0, 2600.0, 43); }},
        {"swipeup", [] { return Swipe(700.0, 3200.0, 47); }},
        {"swipedown", [] { return Swipe(3200.0, 700.0, 53); }},
        {"button-hover", ButtonHover},
        {"button-press", ButtonPress},
        {"grow-in", GrowIn},
        {"music-menu", [] { return Lullaby(kMenuTheme); }},
        {"music-pond", [] { return Lullaby(kPondTheme); }},
    };
    for (const Entry& entry : entries)
    {
        const std::string path = dir + "/" + entry.name + ".wav";
        if (!WriteWav(path, entry.make()))
        {
            std::fprintf(stderr, "sound_generator: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
