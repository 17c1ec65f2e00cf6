// Tunes from a written melody: a lead instrument, an optional bass and chord pad and a light
// drum beat, played by a General MIDI soundfont (fluidsynth) or, without one, by a small
// built-in synthesiser, rendered to mono 16-bit WAV. Deterministic: the same tune gives the
// same bytes.
#pragma once

#include <string>
#include <vector>

namespace content {

struct Note {
    int midi = -1;  // -1 = a rest
    float beats = 1;
};

struct Tune {
    std::vector<Note> notes;
    float tempo = 120;                // beats per minute
    std::string instrument = "bell";  // see instrumentNames()
    std::vector<std::string> chords;  // one per bar of four beats, e.g. "C", "Am", "G7"; may be empty
    bool drums = false;
    int repeat = 1;     // times the melody is played
    bool loop = false;  // played over and over: what rings past the end sounds at the start
};

/// Reads a melody such as "C4 E4 G4:2 r:1 A#3:0.5" (pitch, optional ":beats", "r" a rest);
/// false, with the problem in `error`, when a token is not a note.
bool parseNotes(const std::string& text, std::vector<Note>* notes, std::string* error);
/// MIDI number of a pitch name such as "C4", "F#3" or "Bb5"; -1 when it is not one.
int midiOf(const std::string& pitch);
/// The lead instruments a tune can name.
const std::vector<std::string>& instrumentNames();
/// Length of the whole tune in seconds.
double tuneSeconds(const Tune& tune);
/// The General MIDI program (0-based) that plays `instrument`; -1 when it is not one.
int midiProgramOf(const std::string& instrument);
/// The tune's samples at `rate` Hz, exactly its length and peak-normalised, played by the
/// soundfont file `soundfont` or, when that is empty, by the built-in synthesiser. A loop
/// ends on its last beat with the ringing past it folded into its start, so it repeats
/// without a click; other tunes fade out at their end. Empty when the soundfont cannot be
/// loaded.
std::vector<float> renderTune(const Tune& tune, int rate, const std::string& soundfont = "");
/// Writes samples (-1..1) as a mono 16-bit WAV; false on failure.
bool writeWav(const std::string& file, const std::vector<float>& samples, int rate);
/// Reads a mono or stereo 16-bit WAV as mono samples (-1..1) and its rate in Hz; false when
/// it is not one.
bool readWav(const std::string& file, std::vector<float>* samples, int* rate);
/// Integrated loudness in LUFS (EBU R128, gated); -70 or less for silence.
double loudnessOf(const std::vector<float>& samples, int rate);
/// Scales `samples` to `targetLufs`, never past a peak of `peakLimit` (0..1): a sound too
/// spiky for its target stays quieter. Returns the gain applied in dB.
double normaliseLoudness(std::vector<float>* samples, int rate, double targetLufs, float peakLimit);

}  // namespace content
