// Sound effects and the music loop, synthesised from fixed recipes and seeds, then encoded with LAME.
#include "tools/assetgen/sounds.h"

#include <lame/lame.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <stdexcept>

namespace assetgen {

namespace {

constexpr double kRate = kSoundRate;
constexpr double kTwoPi = 2 * M_PI;

// Fixed-seed noise: every run of the generator makes the same samples.
class Noise {
public:
    explicit Noise(uint64_t seed) : state_(seed) {}
    double next() {  // -1..1
        uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        z ^= z >> 31;
        return static_cast<double>(z >> 11) / static_cast<double>(1ull << 52) - 1.0;
    }

private:
    uint64_t state_;
};

std::vector<float> silence(double seconds) {
    return std::vector<float>(static_cast<size_t>(seconds * kRate), 0.f);
}

double seconds(size_t i) { return static_cast<double>(i) / kRate; }

// Scales to the given peak; a fade of a few milliseconds at both ends keeps one-shots from clicking.
void finish(std::vector<float>& s, double peak, bool fadeEnds = true) {
    float m = 0;
    for (float v : s) m = std::max(m, std::fabs(v));
    if (m > 0)
        for (float& v : s) v = static_cast<float>(v * peak / m);
    if (!fadeEnds) return;
    size_t fade = std::min(s.size() / 4, static_cast<size_t>(0.004 * kRate));
    for (size_t i = 0; i < fade; ++i) {
        float g = static_cast<float>(i) / static_cast<float>(fade);
        s[i] *= g;
        s[s.size() - 1 - i] *= g;
    }
}

// Adds a decaying tone: frequency glides from f0 to f1, amplitude decays with time constant `decay`.
void tone(std::vector<float>& s, double at, double length, double f0, double f1, double amp, double decay,
          double attack = 0.002) {
    double phase = 0;
    size_t begin = static_cast<size_t>(at * kRate), n = static_cast<size_t>(length * kRate);
    for (size_t i = 0; i < n && begin + i < s.size(); ++i) {
        double t = seconds(i);
        double f = f0 + (f1 - f0) * (t / length);
        phase += kTwoPi * f / kRate;
        double env = std::exp(-t / decay) * std::min(1.0, t / attack);
        s[begin + i] += static_cast<float>(amp * env * std::sin(phase));
    }
}

// Band-passed noise whose centre moves from f0 to f1, shaped by `shape(t)` (0..1 over the sound).
template <typename Shape>
void noiseBand(std::vector<float>& s, uint64_t seed, double f0, double f1, double q, double amp,
               Shape shape) {
    Noise noise(seed);
    double low = 0, band = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        double t = static_cast<double>(i) / static_cast<double>(s.size());
        double f = 2 * std::sin(M_PI * std::min(0.45 * kRate, f0 + (f1 - f0) * t) / kRate);
        double high = noise.next() - low - q * band;
        band += f * high;
        low += f * band;
        s[i] += static_cast<float>(amp * band * shape(t));
    }
}

std::vector<float> button() {
    auto s = silence(0.12);
    tone(s, 0, 0.12, 1300, 700, 1.0, 0.025);
    noiseBand(s, 11, 4000, 2000, 0.6, 0.6, [](double t) { return std::exp(-t * 40); });
    finish(s, 0.8);
    return s;
}

std::vector<float> tap() {
    auto s = silence(0.09);
    tone(s, 0, 0.09, 760, 640, 1.0, 0.018);
    finish(s, 0.6);
    return s;
}

std::vector<float> itemChime() {
    auto s = silence(0.6);
    const double notes[4] = {1046.5, 1318.5, 1568.0, 2093.0};
    for (int i = 0; i < 4; ++i) {
        tone(s, i * 0.06, 0.6 - i * 0.06, notes[i], notes[i], 1.0, 0.12);
        tone(s, i * 0.06, 0.6 - i * 0.06, notes[i] * 2.76, notes[i] * 2.76, 0.25, 0.05);
    }
    finish(s, 0.75);
    return s;
}

std::vector<float> slide() {
    auto s = silence(0.35);
    noiseBand(s, 23, 500, 3500, 0.5, 1.0, [](double t) { return std::sin(M_PI * t); });
    finish(s, 0.6);
    return s;
}

std::vector<float> towelRub() {
    auto s = silence(0.42);
    noiseBand(s, 37, 900, 700, 0.9, 1.0,
              [](double t) { return 0.3 + 0.7 * std::fabs(std::sin(3 * M_PI * t)); });
    finish(s, 0.5);
    return s;
}

std::vector<float> pop() {
    auto s = silence(0.16);
    tone(s, 0, 0.16, 650, 110, 1.0, 0.04, 0.001);
    noiseBand(s, 41, 2500, 1200, 0.7, 0.5, [](double t) { return std::exp(-t * 30); });
    finish(s, 0.8);
    return s;
}

std::vector<float> tweezers() {
    auto s = silence(0.16);
    for (double at : {0.0, 0.07})
        for (double f : {3150.0, 4720.0, 6310.0}) tone(s, at, 0.08, f, f * 0.98, 0.5, 0.012, 0.0005);
    finish(s, 0.6);
    return s;
}

// The shower: filtered noise made periodic by running the filters round the buffer twice and keeping the
// second lap, with droplet ticks placed modulo the length, so the loop has no seam.
std::vector<float> shower() {
    const size_t n = static_cast<size_t>(2.0 * kRate);
    std::vector<double> white(n);
    Noise noise(53);
    for (double& v : white) v = noise.next();
    std::vector<float> s(n, 0.f);
    double low = 0, band = 0;
    const double f = 2 * std::sin(M_PI * 2500 / kRate), q = 0.8;
    for (int lap = 0; lap < 2; ++lap)
        for (size_t i = 0; i < n; ++i) {
            double high = white[i] - low - q * band;
            band += f * high;
            low += f * band;
            if (lap == 1) s[i] = static_cast<float>(0.7 * band + 0.3 * high * 0.3);
        }
    // Eight slow swells per loop: a whole number of periods keeps the ends equal.
    for (size_t i = 0; i < n; ++i)
        s[i] *= static_cast<float>(0.8 + 0.2 * std::sin(kTwoPi * 4.0 * seconds(i)));
    for (int k = 0; k < 40; ++k) {
        size_t at = static_cast<size_t>((noise.next() * 0.5 + 0.5) * n);
        double freq = 1800 + 1500 * (noise.next() * 0.5 + 0.5);
        for (size_t i = 0; i < static_cast<size_t>(0.02 * kRate); ++i) {
            double t = seconds(i);
            s[(at + i) % n] += static_cast<float>(0.35 * std::exp(-t / 0.004) * std::sin(kTwoPi * freq * t));
        }
    }
    finish(s, 0.55, false);
    return s;
}

// The background music: 8 bars at 120 beats a minute (16 s). Notes are written modulo the loop's
// length, so a tail that rings past the end sounds again at the start and the loop joins seamlessly.
std::vector<float> music() {
    const double beat = 0.5, length = 32 * beat;
    const size_t n = static_cast<size_t>(length * kRate);
    std::vector<float> s(n, 0.f);
    auto note = [&](double at, double dur, double freq, double amp, double decay, bool soft) {
        size_t begin = static_cast<size_t>(at * kRate), count = static_cast<size_t>(dur * kRate);
        for (size_t i = 0; i < count; ++i) {
            double t = seconds(i);
            double env = std::exp(-t / decay) * std::min(1.0, t / 0.01) * std::min(1.0, (dur - t) / 0.05);
            double p = kTwoPi * freq * t;
            double v = soft ? std::sin(p) + 0.2 * std::sin(2 * p) : std::sin(p) + 0.3 * std::sin(3 * p) / 3;
            s[(begin + i) % n] += static_cast<float>(amp * env * v);
        }
    };
    auto hz = [](int midi) { return 440.0 * std::pow(2.0, (midi - 69) / 12.0); };
    // C, A minor, F, G, twice; bass on every beat, a soft chord per bar, a little tune over it.
    const int roots[4] = {48, 45, 41, 43};
    const int chords[4][3] = {{60, 64, 67}, {57, 60, 64}, {53, 57, 60}, {55, 59, 62}};
    const int tune[2][8] = {{76, 74, 72, 74, 76, 76, 76, 0}, {74, 74, 76, 74, 72, 0, 79, 79}};
    for (int bar = 0; bar < 8; ++bar) {
        int c = bar % 4;
        double barStart = bar * 4 * beat;
        for (int b = 0; b < 4; ++b)
            note(barStart + b * beat, beat * 0.95, hz(roots[c] - (b % 2 ? 0 : 12) + 12), 0.35, 0.3, true);
        for (int k = 0; k < 3; ++k) note(barStart, 4 * beat, hz(chords[c][k]), 0.12, 1.2, true);
        for (int e = 0; e < 8; ++e) {
            int m = tune[bar % 2][e];
            if (m == 0) continue;
            if (bar >= 4) m += (bar % 4 == 3) ? -3 : 0;  // the second half answers the first
            note(barStart + e * beat / 2, beat * 0.9, hz(m), 0.22, 0.25, false);
        }
    }
    finish(s, 0.7, false);
    return s;
}

std::vector<float> beep() {
    auto s = silence(0.15);
    tone(s, 0, 0.15, 880, 880, 1.0, 0.05);
    finish(s, 0.6);
    return s;
}

}  // namespace

std::vector<float> synthesise(const std::string& file) {
    if (file == "BG.mp3") return music();
    if (file == "Button.mp3") return button();
    if (file == "Tap_Sound.mp3") return tap();
    if (file == "MakeUp_Items.mp3") return itemChime();
    if (file == "Slide.mp3") return slide();
    if (file == "towel touch.mp3") return towelRub();
    if (file == "Pimple Burst.mp3") return pop();
    if (file == "Twizzer.mp3") return tweezers();
    if (file == "Shower.mp3") return shower();
    return beep();
}

int soundBitRate(const std::string& file) { return file == "BG.mp3" ? 64 : 48; }

std::string encodeMp3(const std::vector<float>& samples, int kbps) {
    lame_t lame = lame_init();
    if (!lame) throw std::runtime_error("LAME could not start");
    lame_set_num_channels(lame, 1);
    lame_set_mode(lame, MONO);
    lame_set_in_samplerate(lame, kSoundRate);
    lame_set_out_samplerate(lame, kSoundRate);
    lame_set_brate(lame, kbps);
    lame_set_quality(lame, 5);
    lame_set_write_id3tag_automatic(lame, 0);
    // The Info frame carries the encoder delay and padding, which gapless decoders use to loop cleanly.
    lame_set_bWriteVbrTag(lame, 1);
    if (lame_init_params(lame) < 0) {
        lame_close(lame);
        throw std::runtime_error("LAME refused the settings");
    }
    std::vector<short> pcm(samples.size());
    for (size_t i = 0; i < samples.size(); ++i)
        pcm[i] = static_cast<short>(std::lround(std::clamp(samples[i], -1.f, 1.f) * 32767.f));
    std::vector<unsigned char> buffer(static_cast<size_t>(1.25 * pcm.size()) + 7200 + 8192);
    std::string out;
    const size_t chunk = 8192;
    for (size_t at = 0; at < pcm.size(); at += chunk) {
        int count = static_cast<int>(std::min(chunk, pcm.size() - at));
        int written = lame_encode_buffer(lame, pcm.data() + at, nullptr, count, buffer.data(),
                                         static_cast<int>(buffer.size()));
        if (written < 0) {
            lame_close(lame);
            throw std::runtime_error("LAME failed to encode");
        }
        out.append(reinterpret_cast<const char*>(buffer.data()), static_cast<size_t>(written));
    }
    int written = lame_encode_flush(lame, buffer.data(), static_cast<int>(buffer.size()));
    if (written > 0) out.append(reinterpret_cast<const char*>(buffer.data()), static_cast<size_t>(written));
    size_t tagSize = lame_get_lametag_frame(lame, buffer.data(), buffer.size());
    if (tagSize > 0 && tagSize <= out.size())
        out.replace(0, tagSize, reinterpret_cast<const char*>(buffer.data()), tagSize);
    lame_close(lame);
    return out;
}

}  // namespace assetgen
