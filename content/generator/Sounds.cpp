#include "content/generator/Sounds.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <sstream>
#include <vector>

#include "content/generator/Draw.h"
#include "content/generator/Process.h"
#include "content/generator/Synth.h"

namespace content {

namespace {

constexpr int kRate = 22050;
// Debian's festvox-us-slt-hts and fluidr3mono-gm-soundfont.
constexpr const char* kFestivalVoice = "cmu_us_slt_arctic_hts";
constexpr const char* kFestivalVoiceDir = "/usr/share/festival/voices/us/cmu_us_slt_arctic_hts";
// Debian's festvox-italp16k with the festlex-ifd lexicon.
constexpr const char* kItalianVoice = "lp_diphone";
constexpr const char* kItalianVoiceDir = "/usr/share/festival/voices/italian/lp_diphone";
constexpr const char* kSoundfont = "/usr/share/sounds/sf3/FluidR3Mono_GM.sf3";

// Splits on whitespace with no quoting, so one chord or sox argument cannot contain a space; empty
// text gives an empty list.
std::vector<std::string> words(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

bool readTune(const Entry& e, Tune* tune, std::string* error) {
    if (!parseNotes(e.get("notes"), &tune->notes, error)) return false;
    tune->tempo = e.number("tempo", 120);
    tune->instrument = e.get("instrument", "bell");
    tune->chords = words(e.get("chords"));
    tune->drums = e.get("drums") == "yes";
    tune->repeat = static_cast<int>(e.number("repeat", 1));
    tune->loop = e.get("use") == "loop";
    bool known = false;
    for (const std::string& name : instrumentNames()) known = known || name == tune->instrument;
    if (!known) {
        *error = "unknown instrument '" + tune->instrument + "'";
        return false;
    }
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

/// A line to say; pitch and speed are on espeak-ng's scales (0 to 99, words per minute).
struct Speech {
    std::string text;
    float pitch = 60;
    float speed = 135;
};

Speech speechOf(const Entry& e) { return {e.get("text"), e.number("pitch", 60), e.number("speed", 135)}; }

/// `text` from UTF-8 to Latin-1, which festival's Italian lexicon reads; other letters become '?'.
std::string latin1(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if ((c == 0xc2 || c == 0xc3) && i + 1 < text.size()) {
            out +=
                static_cast<char>((c == 0xc3 ? 0xc0 : 0x80) | (static_cast<unsigned char>(text[++i]) & 0x3f));
        } else if ((c & 0xc0) != 0x80) {
            out += '?';
        }
    }
    return out;
}

/// `text` as a Scheme string.
std::string schemeString(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') out += '\\';
        out += c == '\n' ? ' ' : c;
    }
    return out + "\"";
}

/// Says `speech` into `wav` with festival's US English voice, at a child's pace: a tenth
/// slower than the voice's own at the usual speed, pitch moved a semitone and a half for
/// every 10 steps of espeak-ng's scale. The same text gives the same bytes.
bool speakWithFestival(const Speech& speech, const std::string& wav, std::string* error) {
    char engine[160];
    std::snprintf(engine, sizeof engine,
                  "(set! hts_engine_params (append hts_engine_params '((\"-r\" %.3f) (\"-fm\" %.3f))))",
                  0.9 * speech.speed / 135, (speech.pitch - 60) * 0.15);
    const std::string say = "(let ((u (utt.synth (Utterance Text " + schemeString(speech.text) +
                            ")))) (utt.wave.resample u " + std::to_string(kRate) + ") (utt.save.wave u " +
                            schemeString(wav) + " 'riff))";
    // A small Lisp heap: festival's default one takes longer to set up than a line takes to say.
    return run(
        {"festival", "--heap", "1000000", "-b", std::string("(voice_") + kFestivalVoice + ")", engine, say},
        error);
}

/// Says `speech` into `wav` with festival's Italian voice, as slow as the English one; the
/// diphone voice keeps its own pitch. The same text gives the same bytes.
bool speakItalianWithFestival(const Speech& speech, const std::string& wav, std::string* error) {
    char stretch[80];
    std::snprintf(stretch, sizeof stretch, "(Parameter.set 'Duration_Stretch %.3f)",
                  135 / (0.9 * speech.speed));
    const std::string say = "(let ((u (utt.synth (Utterance Text " + schemeString(latin1(speech.text)) +
                            ")))) (utt.wave.resample u " + std::to_string(kRate) + ") (utt.save.wave u " +
                            schemeString(wav) + " 'riff))";
    return run(
        {"festival", "--heap", "1000000", "-b", std::string("(voice_") + kItalianVoice + ")", stretch, say},
        error);
}

/// Says `speech` into `wav` with the espeak-ng voice `voice` (such as "en-us+f3").
bool speakWithEspeak(const Speech& speech, const std::string& voice, const std::string& wav,
                     std::string* error) {
    return run({"espeak-ng", "-v", voice, "-s", std::to_string(std::lround(speech.speed)), "-p",
                std::to_string(std::lround(speech.pitch)), "-w", wav, speech.text},
               error);
}

/// True when festival and its voice are installed; said once in the log when they are not.
bool festivalInstalled() {
    static const bool installed = [] {
        std::string output;
        const bool found = std::filesystem::is_directory(kFestivalVoiceDir) &&
                           runProcess({"festival", "--version"}, &output) == 0;
        if (!found) {
            // One piece, so a line from another worker cannot land inside it.
            std::cerr
                << std::string("content: festival or its voice ") + kFestivalVoice +
                       " is missing (Debian: festival festvox-us-slt-hts): voices are made with espeak-ng\n";
        }
        return found;
    }();
    return installed;
}

/// True when festival's Italian voice is installed; said once in the log when it is not.
bool italianInstalled() {
    static const bool installed = [] {
        const bool found = festivalInstalled() && std::filesystem::is_directory(kItalianVoiceDir);
        if (!found) {
            std::cerr
                << std::string("content: festival's Italian voice ") + kItalianVoice +
                       " is missing (Debian: festvox-italp16k festlex-ifd): Italian is made with espeak-ng\n";
        }
        return found;
    }();
    return installed;
}

/// Says the voice line of `e` in its language: English and Italian with festival, the others
/// (and English or Italian without festival) with espeak-ng's voice for the language.
bool speak(const Entry& e, const std::string& wav, std::string* error) {
    const Speech speech = speechOf(e);
    if (e.language.empty()) {
        return festivalInstalled() ? speakWithFestival(speech, wav, error)
                                   : speakWithEspeak(speech, e.get("voice", "en-us+f3"), wav, error);
    }
    if (e.language == "it" && italianInstalled()) return speakItalianWithFestival(speech, wav, error);
    return speakWithEspeak(speech, e.language + "+f3", wav, error);
}

/// Plays the tune of `e` into `wav`.
bool playTune(const Entry& e, const std::string& wav, std::string* error) {
    Tune tune;
    if (!readTune(e, &tune, error)) return false;
    const std::vector<float> samples = renderTune(tune, kRate, soundfont());
    if (samples.empty()) {
        *error = "cannot play the soundfont " + soundfont();
        return false;
    }
    if (!writeWav(wav, samples, kRate)) {
        *error = "cannot write " + wav;
        return false;
    }
    return true;
}

}  // namespace

// Said once in the log when it is missing.
const std::string& soundfont() {
    static const std::string file = [] {
        if (std::filesystem::is_regular_file(kSoundfont)) return std::string(kSoundfont);
        std::cerr << std::string("content: the soundfont ") + kSoundfont +
                         " is missing (Debian: fluidr3mono-gm-soundfont): tunes are made by the built-in "
                         "synthesiser\n";
        return std::string();
    }();
    return file;
}

std::string soundMakers() {
    return std::string(festivalInstalled() ? "festival " : "espeak-ng ") +
           (italianInstalled() ? "lp_diphone " : "") + (soundfont().empty() ? "synthesiser" : soundfont());
}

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
    // By where it lands: each language's copy of a line is made beside the others.
    std::snprintf(name, sizeof name, "%016llx.wav", static_cast<unsigned long long>(hash64(packPath(e, 0))));
    const std::string wav = workDir + "/" + name;
    bool made = false;
    if (e.recipe == "voice") {
        made = speak(e, wav, error);
    } else if (e.recipe == "tune") {
        made = playTune(e, wav, error);
    } else if (e.recipe == "effect") {
        // -R: the same noise every run; -D: no dither noise either.
        std::vector<std::string> argv = {"sox", "-R", "-D", "-n", "-r", std::to_string(kRate),
                                         "-c",  "1",  "-b", "16", wav};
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
    std::remove(wav.c_str());
    return encoded;
}

}  // namespace content
