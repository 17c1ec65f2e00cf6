/*
 * Turns tunes written as text into mono float samples, reads and writes such samples as WAV, and
 * brings them to a target loudness. parseNotes makes the notes, scoreOf lays them out with bass,
 * pad and drums on one time line in seconds, and renderTune has that score played by the built-in
 * synthesiser or by fluidsynth. Both players take the same score, so timing is decided in one
 * place. renderTune then fits the result to the length from tuneSeconds and scales its peak. Times
 * come from dividing by the tempo, so it must be above zero.
 */
#include "content/generator/Synth.h"

#include <ebur128.h>
#include <fluidsynth.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <mutex>
#include <sstream>
#include <utility>

namespace content {

namespace {

constexpr double kTwoPi = 6.283185307179586;

/// The lead instruments and the General MIDI programs (0-based) that play them.
constexpr std::pair<const char*, int> kInstruments[] = {
    {"bell", 9},    {"musicbox", 10}, {"xylophone", 13}, {"marimba", 12}, {"piano", 0},      {"guitar", 24},
    {"violin", 40}, {"trumpet", 56},  {"flute", 73},     {"organ", 19},   {"accordion", 21}, {"pad", 89}};

// Key 69 is A at 440 Hz and 12 keys double the frequency: 57 gives 220 Hz, 60 about 261.6 Hz.
double frequency(int midi) { return 440.0 * std::pow(2.0, (midi - 69) / 12.0); }

/// A fixed noise source, so drums and plucks are the same on every run.
class Noise {
public:
    explicit Noise(uint32_t seed) : state_(seed) {}
    float next() {
        // The unsigned state wraps at 32 bits, which the generator relies on.
        state_ = state_ * 1664525u + 1013904223u;
        // The top 24 bits are used, as the low bits of such a generator repeat quickly. Dividing
        // 0..16777215 by 8388608 gives 0 to just under 2, so the result lies from -1 to just under
        // 1.
        return static_cast<float>(state_ >> 8) / 8388608.0f - 1.0f;
    }

private:
    uint32_t state_;
};

/// Adds one note of `instrument` at `start` seconds for `seconds`.
void addNote(std::vector<float>& out, int rate, const std::string& instrument, double f, double start,
             double seconds, float gain, uint32_t seed) {
    // Sustained instruments hold their level for the written length; the others die away by
    // themselves.
    const bool sustained = instrument == "organ" || instrument == "accordion" || instrument == "violin" ||
                           instrument == "trumpet" || instrument == "flute" || instrument == "pad";
    // The extra 0.08 s is the release ramp of the envelope below, so the two numbers must stay
    // equal. A note of 0.1 s lasts 0.18 s on the organ, but 0.25 + 0.6 = 0.85 s on the bell.
    const double ring = sustained ? seconds + 0.08 : std::max(seconds, 0.25) + 0.6;
    const size_t first = static_cast<size_t>(start * rate);
    const size_t count = static_cast<size_t>(ring * rate);
    // The buffer only grows: a short note added after a long one must not cut it off. Notes are
    // mixed by adding, so they may overlap and come in any order.
    if (out.size() < first + count) out.resize(first + count, 0.0f);
    Noise noise(seed);
    // Plucked strings: a delay line of noise that smooths itself (Karplus-Strong).
    std::vector<float> string;
    if (instrument == "guitar") {
        // The line holds one period, so its length sets the pitch: at 44100 samples a second, 440
        // Hz gives 100 samples. The smoothing needs a neighbour, hence at least 2.
        string.resize(std::max<size_t>(2, static_cast<size_t>(rate / f)));
        for (float& s : string) s = noise.next();
    }
    for (size_t i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / rate;
        double v = 0;
        double env = 1;
        if (instrument == "bell" || instrument == "musicbox") {
            // This decay covers the whole sound, and the upper partials fade faster on top of it:
            // the bell's second one falls at 3 + 6 = 9 per second. The factor 3.01 keeps the third
            // slightly out of tune, as in struck metal.
            env = std::exp(-t * (instrument == "bell" ? 3.0 : 4.5));
            v = std::sin(kTwoPi * f * t) + 0.35 * std::sin(kTwoPi * f * 2.0 * t) * std::exp(-t * 6) +
                0.2 * std::sin(kTwoPi * f * 3.01 * t) * std::exp(-t * 9);
        } else if (instrument == "xylophone" || instrument == "marimba") {
            env = std::exp(-t * 7.0);
            v = std::sin(kTwoPi * f * t) + 0.3 * std::sin(kTwoPi * f * 4.0 * t) * std::exp(-t * 25);
        } else if (instrument == "piano") {
            env = std::exp(-t * 2.2);
            v = std::sin(kTwoPi * f * t) + 0.5 * std::sin(kTwoPi * f * 2 * t) +
                0.2 * std::sin(kTwoPi * f * 3 * t);
        } else if (instrument == "guitar") {
            // The line is read round and round, and each sample is replaced once it has been
            // played. At the last position the neighbour is sample 0, already smoothed in this
            // pass.
            const size_t n = string.size(), k = i % n;
            const float next = string[(k + 1) % n];
            v = string[k];
            // Twice 0.497 is 0.994, so each pass loses a little level as well as treble. This is
            // the string's decay, which is why `env` stays 1.
            string[k] = 0.497f * (string[k] + next);
            env = 1;
        } else if (instrument == "bass") {
            env = std::exp(-t * 3.0);
            v = std::sin(kTwoPi * f * t) + 0.3 * std::sin(kTwoPi * f * 2 * t);
        } else {
            // Sustained voices: a small vibrato and a characteristic set of harmonics.
            const double vib = instrument == "violin" ? 0.006 * std::sin(kTwoPi * 5.5 * t)
                                                      : 0.002 * std::sin(kTwoPi * 5 * t);
            const double ph = kTwoPi * f * t * (1 + vib);
            if (instrument == "violin")
                v = std::sin(ph) + 0.5 * std::sin(2 * ph) + 0.33 * std::sin(3 * ph) + 0.2 * std::sin(4 * ph);
            else if (instrument == "trumpet")
                v = std::sin(ph) + 0.8 * std::sin(2 * ph) + 0.6 * std::sin(3 * ph) + 0.4 * std::sin(4 * ph) +
                    0.25 * std::sin(5 * ph);
            else if (instrument == "flute")
                v = std::sin(ph) + 0.1 * std::sin(2 * ph) + 0.03 * noise.next();
            else if (instrument == "pad")
                v = std::sin(ph) + 0.2 * std::sin(2 * ph);
            else
                v = std::sin(ph) + 0.45 * std::sin(3 * ph) + 0.25 * std::sin(5 * ph) + 0.3 * std::sin(2 * ph);
            // Slow attacks suit the bow and the pad; the others speak within 0.03 s.
            const double attack = instrument == "violin" ? 0.08 : instrument == "pad" ? 0.1 : 0.03;
            // The product of a rising and a falling ramp. An organ note of 1 s has a `ring` of
            // 1.08 s: it is at full level from 0.03 s to 1 s and reaches zero at 1.08 s, so it
            // ends without a click.
            env = std::min(1.0, t / attack) * std::min(1.0, std::max(0.0, (ring - t) / 0.08));
        }
        out[first + i] += static_cast<float>(v * env * gain);
    }
}

// Mixes in one drum hit: `kind` 0 is a falling tone, 1 noise over a 190 Hz tone, and other values
// a short burst of noise. The levels are fixed here; the score's velocity is not used.
void addDrum(std::vector<float>& out, int rate, double start, int kind, uint32_t seed) {
    const double length = kind == 0 ? 0.25 : 0.15;
    const size_t first = static_cast<size_t>(start * rate), count = static_cast<size_t>(length * rate);
    if (out.size() < first + count) out.resize(first + count, 0.0f);
    Noise noise(seed);
    double phase = 0;
    for (size_t i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / rate;
        double v = 0;
        if (kind == 0) {
            // The pitch drops from 140 Hz towards 50 Hz, so the phase is summed sample by sample.
            // Multiplying the current frequency by `t` would bend the pitch wrongly.
            phase += kTwoPi * (50 + 90 * std::exp(-t * 30)) / rate;
            v = 0.9 * std::sin(phase) * std::exp(-t * 12);
        } else if (kind == 1) {
            v = 0.35 * noise.next() * std::exp(-t * 25) +
                0.3 * std::sin(kTwoPi * 190 * t) * std::exp(-t * 30);
        } else {
            v = 0.12 * noise.next() * std::exp(-t * 60);
        }
        out[first + i] += static_cast<float>(v);
    }
}

/// Root MIDI note (octave 2) and minor flag of a chord name such as "Am" or "G7".
bool chordRoot(const std::string& name, int* root, bool* minor) {
    // The first character is read below, so an empty name has to leave here.
    if (name.empty()) return false;
    std::string pitch(1, name[0]);
    size_t i = 1;
    // Moves `i` past the accidental, so that the minor sign is looked for after it: "Bbm" gives
    // the pitch "Bb" and then finds the 'm'.
    if (i < name.size() && (name[i] == '#' || name[i] == 'b')) pitch += name[i++];
    // "Am" becomes A2, key 45, and "C" becomes C2, key 36. Other endings are not looked at, so
    // "G7" plays as G major.
    const int m = midiOf(pitch + "2");
    if (m < 0) return false;
    *root = m;
    *minor = i < name.size() && name[i] == 'm';
    return true;
}

/// One note of a tune's parts, as the renderers play it.
struct ScoreNote {
    // The part selects the sound: a fluidsynth channel in one renderer, a voice and its gain in
    // the other.
    enum Part { Lead, Bass, Pad, Drum } part;
    int midi;  // for drums the General MIDI percussion key
    double start, seconds;
    int velocity;  // 1..127
};

// The score carries these keys for both players; synthesise turns them into the kinds addDrum
// knows.
constexpr int kKick = 36, kSnare = 38, kHat = 42;

/// The notes of the melody (repeated), the bass and chord pad of each bar and the drum beat.
std::vector<ScoreNote> scoreOf(const Tune& tune) {
    // Filled part by part, not in order of time: the built-in synthesiser mixes in any order, and
    // playWithSoundfont sorts its events.
    std::vector<ScoreNote> score;
    const double beat = 60.0 / tune.tempo;
    double melodyBeats = 0;
    for (const Note& n : tune.notes) melodyBeats += n.beats;
    const double total = tuneSeconds(tune);
    for (int r = 0; r < std::max(1, tune.repeat); ++r) {
        double at = r * melodyBeats * beat;
        for (const Note& n : tune.notes) {
            // A rest has a negative key: it adds no note but still moves `at` on. Sounding for 95%
            // of the length leaves a gap between repeated notes: one beat at tempo 120 sounds for
            // 0.475 s of 0.5 s.
            if (n.midi >= 0) score.push_back({ScoreNote::Lead, n.midi, at, n.beats * beat * 0.95, 100});
            at += n.beats * beat;
        }
    }
    // Bars have four beats and a begun bar counts as whole: 9 beats make 3 bars. The small
    // subtraction keeps a rounding error from turning exactly 2 bars into 3. What passes the end
    // is handled in renderTune.
    const int bars = static_cast<int>(std::ceil(total / (4 * beat) - 1e-6));
    for (int b = 0; b < bars && !tune.chords.empty(); ++b) {
        int root = 0;
        bool minor = false;
        // The chords go round: with four of them the fifth bar has the first again. A chord that
        // cannot be read leaves its bar without bass and pad.
        if (!chordRoot(tune.chords[static_cast<size_t>(b) % tune.chords.size()], &root, &minor)) continue;
        const double start = b * 4 * beat;
        score.push_back({ScoreNote::Bass, root, start, 2 * beat * 0.9, 80});
        // The second half of the bar moves to the fifth, 7 keys above the root.
        score.push_back({ScoreNote::Bass, root + 7, start + 2 * beat, 2 * beat * 0.9, 70});
        // The triad one octave above the bass: C (36) gives 48, 52, 55 and Am (45) gives 57, 60,
        // 64.
        for (int step : {12, minor ? 15 : 16, 19})
            score.push_back({ScoreNote::Pad, root + step, start, 4 * beat * 0.98, 40});
    }
    if (tune.drums) {
        // `i` counts half beats: the hat sounds on each, the kick on beats 1 and 3, the snare on 2
        // and 4. The margin keeps a hit that falls exactly on the end from being added through
        // rounding.
        for (int i = 0; i * beat * 0.5 < total - 1e-6; ++i) {
            const double start = i * beat * 0.5;
            if (i % 4 == 0) score.push_back({ScoreNote::Drum, kKick, start, 0.25, 90});
            if (i % 4 == 2) score.push_back({ScoreNote::Drum, kSnare, start, 0.15, 70});
            score.push_back({ScoreNote::Drum, kHat, start, 0.1, 45});
        }
    }
    return score;
}

/// The score played by the built-in synthesiser.
std::vector<float> synthesise(const std::vector<ScoreNote>& score, const std::string& instrument, int rate) {
    std::vector<float> out;
    // Each note gets its own seed, so plucks and drum hits differ from one another, yet a score
    // sounds the same on every run.
    uint32_t seed = 1;
    for (const ScoreNote& n : score) {
        switch (n.part) {
            case ScoreNote::Lead:
                addNote(out, rate, instrument, frequency(n.midi), n.start, n.seconds, 0.5f, seed++);
                break;
            case ScoreNote::Bass:
                // The velocity matters here: 80 on the first bass note gives a gain of 0.35, 70 on
                // the second about 0.31.
                addNote(out, rate, "bass", frequency(n.midi), n.start, n.seconds, 0.35f * n.velocity / 80.0f,
                        seed++);
                break;
            case ScoreNote::Pad:
                addNote(out, rate, "pad", frequency(n.midi), n.start, n.seconds, 0.07f, seed++);
                break;
            case ScoreNote::Drum:
                addDrum(out, rate, n.start, n.midi == kKick ? 0 : n.midi == kSnare ? 1 : 2, seed++);
                break;
        }
    }
    return out;
}

/// How long past its last note-off a tune played by the soundfont may still ring.
constexpr double kRingSeconds = 4;

/// The score played by fluidsynth with the General MIDI soundfont `file`: the lead on
/// channel 1, bass and pad on 2 and 3, drums on 10. No reverb or chorus and one thread, so
/// the same score gives the same samples. Empty when the soundfont cannot be loaded.
std::vector<float> playWithSoundfont(const std::vector<ScoreNote>& score, const std::string& instrument,
                                     int rate, const std::string& file) {
    // The log functions belong to the whole process, so they are set once, even when several
    // threads render. Errors are still logged.
    static std::once_flag quiet;
    std::call_once(quiet, [] {
        for (int level : {FLUID_WARN, FLUID_INFO, FLUID_DBG}) fluid_set_log_function(level, nullptr, nullptr);
    });
    fluid_settings_t* settings = new_fluid_settings();
    fluid_settings_setnum(settings, "synth.sample-rate", rate);
    fluid_settings_setint(settings, "synth.reverb.active", 0);
    fluid_settings_setint(settings, "synth.chorus.active", 0);
    fluid_settings_setint(settings, "synth.cpu-cores", 1);
    // Only the samples the tune plays are decoded from the compressed soundfont.
    fluid_settings_setint(settings, "synth.dynamic-sample-loading", 1);
    fluid_synth_t* synth = new_fluid_synth(settings);
    std::vector<float> out;
    // If the synthesiser or the soundfont fails, `out` stays empty, which renderTune passes on to
    // its caller. Programs are chosen after loading, because the font's presets must be there
    // first.
    if (synth && fluid_synth_sfload(synth, file.c_str(), 1) != FLUID_FAILED) {
        // fluidsynth counts channels from 0, so 9 is the General MIDI drum channel 10.
        constexpr int kLead = 0, kBass = 1, kPad = 2, kDrums = 9;
        // The instrument must be one from kInstruments; midiProgramOf gives -1 for others, which
        // is no program.
        fluid_synth_program_change(synth, kLead, midiProgramOf(instrument));
        fluid_synth_program_change(synth, kBass, 32);  // acoustic bass
        fluid_synth_program_change(synth, kPad, 89);   // warm pad
        fluid_synth_cc(synth, kPad, 7, 80);            // channel volume: the pad stays behind
        struct Event {
            size_t frame;
            bool on;
            int channel, key, velocity;
        };
        std::vector<Event> events;
        // Each time is rounded to a frame on its own, so rounding errors do not add up along the
        // tune.
        const auto frame = [&](double seconds) { return static_cast<size_t>(std::lround(seconds * rate)); };
        for (const ScoreNote& n : score) {
            const int channel = n.part == ScoreNote::Lead   ? kLead
                                : n.part == ScoreNote::Bass ? kBass
                                : n.part == ScoreNote::Pad  ? kPad
                                                            : kDrums;
            events.push_back({frame(n.start), true, channel, n.midi, n.velocity});
            events.push_back({frame(n.start + n.seconds), false, channel, n.midi, 0});
        }
        // At the same instant a note ends before the next one starts, so repeated keys sound.
        std::stable_sort(events.begin(), events.end(), [](const Event& a, const Event& b) {
            return a.frame != b.frame ? a.frame < b.frame : !a.on && b.on;
        });
        // The last event is the last note-off, as the events are now sorted. The extra seconds
        // leave room for the tail that a loop folds back over its start.
        const size_t end =
            (events.empty() ? 0 : events.back().frame) + static_cast<size_t>(kRingSeconds * rate);
        out.resize(end, 0.0f);
        std::vector<float> right(end, 0.0f);
        size_t at = 0;
        // Renders from `at` up to `frame` into both buffers, which must already have their full
        // size. Events at the same frame render nothing between them.
        const auto renderTo = [&](size_t frame) {
            if (frame <= at) return;
            fluid_synth_write_float(synth, static_cast<int>(frame - at), out.data(), static_cast<int>(at), 1,
                                    right.data(), static_cast<int>(at), 1);
            at = frame;
        };
        for (const Event& e : events) {
            // A note changes only what is rendered after it, so the samples before the event must
            // be made first.
            renderTo(e.frame);
            if (e.on)
                fluid_synth_noteon(synth, e.channel, e.key, e.velocity);
            else
                fluid_synth_noteoff(synth, e.channel, e.key);
        }
        renderTo(end);
        // fluidsynth renders stereo; the mean of both sides is the mono result.
        for (size_t i = 0; i < end; ++i) out[i] = 0.5f * (out[i] + right[i]);
    }
    // The synthesiser uses the settings, so it has to be deleted before them.
    if (synth) delete_fluid_synth(synth);
    delete_fluid_settings(settings);
    return out;
}

}  // namespace

// "C4" gives (4 + 1) * 12 + 0 = 60 and "Bb3" gives 48 + 11 - 1 = 58. The lowest pitch accepted,
// "Cb0", is 11, so -1 cannot be mistaken for a note.
int midiOf(const std::string& pitch) {
    static const int kSteps[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    if (pitch.size() < 2 || pitch[0] < 'A' || pitch[0] > 'G') return -1;
    int note = kSteps[pitch[0] - 'A'];
    size_t i = 1;
    if (pitch[i] == '#')
        note += 1, ++i;
    else if (pitch[i] == 'b')
        note -= 1, ++i;
    // Exactly one octave digit must be left. The length is tested first, so "C#" is refused before
    // a digit is looked for past its end.
    if (i + 1 != pitch.size() || pitch[i] < '0' || pitch[i] > '8') return -1;
    return (pitch[i] - '0' + 1) * 12 + note;
}

// Appends to `notes` without clearing it, and stops at the first bad token with the earlier notes
// left in place.
bool parseNotes(const std::string& text, std::vector<Note>* notes, std::string* error) {
    std::istringstream in(text);
    for (std::string token; in >> token;) {
        Note note;
        const size_t colon = token.find(':');
        // Without a colon `substr` takes the whole token, and the note keeps its default length.
        const std::string pitch = token.substr(0, colon);
        if (colon != std::string::npos) {
            try {
                // `stof` throws on text that is no number or is out of range; -1 then makes the
                // check below refuse the token.
                note.beats = std::stof(token.substr(colon + 1));
            } catch (...) {
                note.beats = -1;
            }
        }
        note.midi = pitch == "r" ? -1 : midiOf(pitch);
        // A rest and an unreadable pitch both have the key -1, so the text tells them apart.
        // Written as "not above zero", the test also refuses NaN, which `stof` accepts.
        if ((pitch != "r" && note.midi < 0) || !(note.beats > 0)) {
            if (error) *error = "bad note '" + token + "'";
            return false;
        }
        notes->push_back(note);
    }
    if (notes->empty()) {
        if (error) *error = "no notes";
        return false;
    }
    return true;
}

int midiProgramOf(const std::string& instrument) {
    for (const auto& [name, program] : kInstruments) {
        if (instrument == name) return program;
    }
    return -1;
}

const std::vector<std::string>& instrumentNames() {
    // Built once from kInstruments, in its order, so a new instrument in that table appears here
    // too.
    static const std::vector<std::string> names = [] {
        std::vector<std::string> out;
        for (const auto& [name, program] : kInstruments) out.push_back(name);
        return out;
    }();
    return names;
}

double tuneSeconds(const Tune& tune) {
    double beats = 0;
    for (const Note& n : tune.notes) beats += n.beats;
    // A repeat below 1 counts as one, as in scoreOf; the two must agree. 16 beats at tempo 120
    // played twice last 16 s.
    return beats * 60.0 / tune.tempo * std::max(1, tune.repeat);
}

std::vector<float> renderTune(const Tune& tune, int rate, const std::string& soundfont) {
    const double total = tuneSeconds(tune);
    const size_t length = static_cast<size_t>(total * rate);
    const std::vector<ScoreNote> score = scoreOf(tune);
    std::vector<float> out = soundfont.empty() ? synthesise(score, tune.instrument, rate)
                                               : playWithSoundfont(score, tune.instrument, rate, soundfont);
    // Empty when the soundfont could not be played, or when the built-in synthesiser had nothing
    // to play, such as only rests.
    if (out.empty()) return out;
    // A tune that ends in a rest may have rendered too few samples; silence fills it up to
    // `length`.
    out.resize(std::max(out.size(), length), 0.0f);
    if (tune.loop) {
        // The loop ends on its last beat; what still rings there sounds again over its start,
        // as it would if the tune were played twice in a row.
        for (size_t i = length; i < out.size(); ++i) out[i % length] += out[i];
        // The tail may be cut only after it has been folded in. The modulo above also wraps a tail
        // longer than the loop, and needs a `length` of at least one sample.
        out.resize(length);
    } else {
        out.resize(length);
        // What still rings at the end would click when cut, so the last 0.05 s fade out, with the
        // final sample at zero. A shorter tune fades over its whole length.
        const size_t fade = std::min(out.size(), static_cast<size_t>(0.05 * rate));
        for (size_t i = 0; i < fade; ++i)
            out[out.size() - 1 - i] *= static_cast<float>(i) / static_cast<float>(fade);
    }
    float peak = 0;
    for (float v : out) peak = std::max(peak, std::fabs(v));
    // Done last, because folding the tail can raise the peak. Silence is left alone, as there is
    // nothing to divide by.
    if (peak > 0) {
        for (float& v : out) v *= 0.85f / peak;
    }
    return out;
}

// Writes mono 16-bit PCM. The numbers go out in the machine's byte order, so this needs a
// little-endian machine, as WAV is little-endian.
bool writeWav(const std::string& file, const std::vector<float>& samples, int rate) {
    std::ofstream out(file, std::ios::binary);
    if (!out) return false;
    const auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    const auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    const uint32_t bytes = static_cast<uint32_t>(samples.size() * 2);
    out.write("RIFF", 4);
    // The RIFF size leaves out its own first 8 bytes: 44 bytes of header less 8 are 36.
    u32(36 + bytes);
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(1);
    u16(1);
    u32(static_cast<uint32_t>(rate));
    u32(static_cast<uint32_t>(rate * 2));
    u16(2);
    u16(16);
    out.write("data", 4);
    u32(bytes);
    for (float v : samples) {
        // Clamped first, since a larger value would not fit 16 bits: 1.0 becomes 32767 and -1.0
        // becomes -32767.
        const auto s = static_cast<int16_t>(std::lround(std::clamp(v, -1.0f, 1.0f) * 32767.0f));
        u16(static_cast<uint16_t>(s));
    }
    return static_cast<bool>(out);
}

// Reads 16-bit mono or stereo and mixes stereo down to mono. `rate` may already be changed when
// this returns false.
bool readWav(const std::string& file, std::vector<float>* samples, int* rate) {
    std::ifstream in(file, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Copies the bytes because a number may start at any offset; the caller must make sure that
    // they exist.
    const auto u32 = [&](size_t at) {
        uint32_t v = 0;
        std::memcpy(&v, bytes.data() + at, 4);
        return v;
    };
    const auto u16 = [&](size_t at) {
        uint16_t v = 0;
        std::memcpy(&v, bytes.data() + at, 2);
        return v;
    };
    if (bytes.size() < 12 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(8, 4, "WAVE") != 0)
        return false;
    int channels = 0, bits = 0;
    // Walks the chunks, each an id of 4 bytes, a size of 4 and the content, so extra chunks before
    // the samples are skipped.
    for (size_t at = 12; at + 8 <= bytes.size();) {
        const std::string id = bytes.substr(at, 4);
        // Writers that stream (espeak-ng) may leave the data size unknown: read to the end.
        const size_t size = std::min<size_t>(u32(at + 4), bytes.size() - at - 8);
        if (id == "fmt " && size >= 16) {
            channels = u16(at + 10);
            *rate = static_cast<int>(u32(at + 12));
            bits = u16(at + 22);
        } else if (id == "data") {
            // "fmt " must come before "data": until then `bits` is 0 and the file is refused,
            // before `*rate` is looked at.
            if (bits != 16 || channels < 1 || channels > 2 || *rate <= 0) return false;
            // The division drops an incomplete frame at the end.
            const size_t frames = size / (2 * static_cast<size_t>(channels));
            samples->assign(frames, 0.0f);
            for (size_t f = 0; f < frames; ++f) {
                float sum = 0;
                for (int c = 0; c < channels; ++c) {
                    sum += static_cast<float>(static_cast<int16_t>(u16(at + 8 + (f * channels + c) * 2))) /
                           32768.0f;
                }
                (*samples)[f] = sum / static_cast<float>(channels);
            }
            return true;
        }
        // Chunks are padded to an even length: one of 5 bytes takes up 8 + 5 + 1 = 14.
        at += 8 + size + (size & 1);
    }
    return false;
}

// Returns -70 for silence and when measuring fails; normaliseLoudness takes that as "leave alone".
double loudnessOf(const std::vector<float>& samples, int rate) {
    ebur128_state* meter = ebur128_init(1, static_cast<unsigned long>(rate), EBUR128_MODE_I);
    if (!meter) return -70;
    // Sounds shorter than the meter's 400 ms window are measured as if played twice.
    std::vector<float> measured = samples;
    // Copies are added until half a second is reached: 0.2 s at 44100 goes from 8820 to 26460
    // samples. An empty sound would never grow, so it is kept out of the loop.
    while (!measured.empty() && measured.size() < static_cast<size_t>(rate) / 2)
        measured.insert(measured.end(), samples.begin(), samples.end());
    ebur128_add_frames_float(meter, measured.data(), measured.size());
    double lufs = -70;
    // Silence measures as minus infinity, which the finite test catches.
    if (ebur128_loudness_global(meter, &lufs) != EBUR128_SUCCESS || !std::isfinite(lufs)) lufs = -70;
    ebur128_destroy(&meter);
    return std::max(lufs, -70.0);
}

// Returns the gain applied in dB, or 0 when the sound is too quiet to measure and stays unchanged.
double normaliseLoudness(std::vector<float>* samples, int rate, double targetLufs, float peakLimit) {
    const double lufs = loudnessOf(*samples, rate);
    if (lufs <= -70) return 0;
    float peak = 0;
    for (float v : *samples) peak = std::max(peak, std::fabs(v));
    double gainDb = targetLufs - lufs;
    // The smaller gain wins. From -26 to -16 LUFS takes 10 dB, but a peak of 0.5 under a limit of
    // 0.9 allows only about 5.1 dB, so the sound ends near -20.9 LUFS.
    if (peak > 0) gainDb = std::min(gainDb, 20 * std::log10(static_cast<double>(peakLimit / peak)));
    const float gain = static_cast<float>(std::pow(10.0, gainDb / 20));
    for (float& v : *samples) v *= gain;
    return gainDb;
}

}  // namespace content
