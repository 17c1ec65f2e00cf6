/*
 * Turns a manifest entry into an MP3 at a loudness chosen for its kind. makeSound first gets a WAV
 * from espeak-ng, from the synthesiser or from sox, then reads it back, scales it to the level
 * levelOf gives, rewrites it in place and hands it to lame. checkSoundRecipe tests an entry
 * without making any file, and shares readTune with makeSound so both accept the same tunes.
 * Failures come back as text: as the return value of the check, or through the error pointer
 * elsewhere.
 */
#include "content/generator/Sounds.h"

#include <cstdio>
#include <sstream>
#include <vector>

#include "content/generator/Draw.h"
#include "content/generator/Process.h"
#include "content/generator/Synth.h"

namespace content {

namespace {

// Rate in Hz for rendered tunes and sox effects; a voice keeps whatever rate its WAV header
// states.
constexpr int kRate = 22050;

// Splits on whitespace with no quoting, so one chord or sox argument cannot contain a space; empty
// text gives an empty list.
std::vector<std::string> words(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

// Fills a freshly constructed Tune: parseNotes appends to the notes already there, so a reused one
// would keep its old melody.
bool readTune(const Entry& e, Tune* tune, std::string* error) {
    if (!parseNotes(e.get("notes"), &tune->notes, error)) return false;
    tune->tempo = e.number("tempo", 120);
    tune->instrument = e.get("instrument", "bell");
    tune->chords = words(e.get("chords"));
    tune->drums = e.get("drums") == "yes";
    // The cast drops the fraction, so 2.7 plays twice and 0.5 becomes 0, which the range test
    // below rejects.
    tune->repeat = static_cast<int>(e.number("repeat", 1));
    bool known = false;
    for (const std::string& name : instrumentNames()) known = known || name == tune->instrument;
    if (!known) {
        *error = "unknown instrument '" + tune->instrument + "'";
        return false;
    }
    // These bounds keep a beat between 0.15 s (tempo 400) and 2 s (tempo 30), and keep zero out of
    // the later division by tempo.
    if (tune->tempo < 30 || tune->tempo > 400 || tune->repeat < 1) {
        *error = "tempo or repeat out of range";
        return false;
    }
    return true;
}

// Needs at least the program name in argv, since the message starts with it; the program's output
// is added so its own complaint reaches the caller.
bool run(const std::vector<std::string>& argv, std::string* error) {
    std::string output;
    const int status = runProcess(argv, &output);
    if (status == 0) return true;
    *error = argv[0] + " failed (" + std::to_string(status) + "): " + output;
    return false;
}

}  // namespace

// Voices above everything, effects under them and music well under both, so a voice over a
// room's music stays clear; a sound a room repeats while nobody plays sits under the music.
// The peaks leave room for a voice or an effect over the music: 0.74 + 0.25 stays under 1.
Level levelOf(const Entry& e) {
    const std::string use = e.get("use");
    // Tested first so that idle overrides the kind: even an idle voice is made at -36.
    if (e.get("level") == "idle") return {-36, 0.25f};
    // Jingles and notes are tunes too, but fall through to the effects' level.
    if (e.recipe == "tune" && (use == "loop" || use == "song")) return {-28, 0.25f};
    if (e.recipe == "voice") return {-16, 0.74f};
    return {-20, 0.74f};
}

std::string checkSoundRecipe(const Entry& e) {
    if (e.recipe == "voice") return e.get("text").empty() ? "a voice needs text=" : "";
    if (e.recipe == "effect") return e.get("sox").empty() ? "an effect needs sox=" : "";
    if (e.recipe == "tune") {
        Tune tune;
        std::string error;
        if (!readTune(e, &tune, &error)) return error;
        const std::string use = e.get("use");
        if (use != "loop" && use != "song" && use != "jingle" && use != "note")
            return "use= must be loop, song, jingle or note";
        // The use is validated before this because expectedSeconds gives an unrecognised one the
        // jingle range. Sixteen beats at tempo 120 last 8 s, too short for a loop; repeat=2 makes
        // 16 s, which fits.
        const auto [lo, hi] = expectedSeconds(e);
        const double seconds = tuneSeconds(tune);
        if (seconds < lo || seconds > hi) {
            return "lasts " + std::to_string(seconds) + " s, outside " + std::to_string(lo) + " to " +
                   std::to_string(hi);
        }
        return "";
    }
    return "unknown sound kind '" + e.recipe + "'";
}

std::pair<double, double> expectedSeconds(const Entry& e) {
    if (e.recipe == "tune") {
        const std::string use = e.get("use");
        if (use == "loop") return {10, 30};
        if (use == "song") return {15, 30};
        if (use == "note") return {0.3, 3};
        return {0.1, 5};
    }
    if (e.recipe == "voice") return {0.2, 8};
    return {0.05, 6};
}

bool makeSound(const Entry& e, const std::string& outFile, const std::string& workDir, std::string* error) {
    char name[32];
    // Sixteen hex digits, ".wav" and the terminator take 21 of the 32 bytes. Naming the file by
    // the entry's path keeps entries that share workDir apart.
    std::snprintf(name, sizeof name, "%016llx.wav", static_cast<unsigned long long>(hash64(e.path)));
    const std::string wav = workDir + "/" + name;
    bool made = false;
    if (e.recipe == "voice") {
        made = run({"espeak-ng", "-v", e.get("voice", "en-us+f3"), "-s", e.get("speed", "135"), "-p",
                    e.get("pitch", "60"), "-w", wav, e.get("text")},
                   error);
    } else if (e.recipe == "tune") {
        Tune tune;
        // readTune explains its own failures but writeWav does not, so an empty error afterwards
        // means the write failed. This relies on the caller passing in an empty string.
        made = readTune(e, &tune, error) && writeWav(wav, renderTune(tune, kRate), kRate);
        if (!made && error->empty()) *error = "cannot write " + wav;
    } else if (e.recipe == "effect") {
        // -R: the same noise every run; -D: no dither noise either.
        std::vector<std::string> argv = {"sox", "-R", "-D", "-n", "-r", std::to_string(kRate),
                                         "-c",  "1",  "-b", "16", wav};
        // The effects must follow the output file, because sox takes everything after that name as
        // the effect chain.
        for (const std::string& w : words(e.get("sox"))) argv.push_back(w);
        made = run(argv, error);
    } else {
        *error = "unknown sound kind '" + e.recipe + "'";
    }
    if (!made) return false;
    std::vector<float> samples;
    int rate = 0;
    if (!readWav(wav, &samples, &rate)) {
        *error = "cannot read " + wav + " back";
        return false;
    }
    const Level level = levelOf(e);
    normaliseLoudness(&samples, rate, level.lufs, level.peak);
    if (!writeWav(wav, samples, rate)) {
        *error = "cannot write " + wav;
        return false;
    }
    const bool encoded =
        run({"lame", "--quiet", "--noreplaygain", "-b", "64", "-m", "m", wav, outFile}, error);
    // The result is kept first so the intermediate WAV is removed whether or not lame succeeded.
    std::remove(wav.c_str());
    return encoded;
}

}  // namespace content
