// Sound recipes: spoken words (festival's US English voice, or espeak-ng when festival is
// missing), tunes and notes (fluidsynth with a General MIDI soundfont, or the built-in
// synthesiser when it is missing) and effects (sox), each encoded to MP3 with lame.
//   voice   text="Good morning!" [pitch=60] [speed=135] [voice=en-us+f3]  (espeak-ng's scales
//           and voice name; festival follows the pitch and speed)
//   tune    notes="C4 E4 G4:2" tempo=120 instrument=bell use=loop|song|jingle|note
//           [chords="C F G C"] [drums=yes] [repeat=2]
//   effect  sox="synth 0.3 sine 300-900 fade 0 0.3 0.2"   (the effects after "sox -n out.wav")
//   any     [level=idle]  (a sound repeated while nobody plays: made quieter than the music)
// Every sound is brought to its kind's loudness (EBU R128) before it is encoded.
#pragma once

#include <string>
#include <utility>

#include "content/generator/Manifest.h"

namespace content {

/// "" when the entry is a sound recipe the generator can make, else the problem.
std::string checkSoundRecipe(const Entry& entry);
struct Level {
    double lufs;  // loudness made at (EBU R128)
    float peak;   // highest sample allowed (0..1); a spikier sound stays under `lufs`
};
/// The level `entry` is made at.
Level levelOf(const Entry& entry);
/// The range of lengths in seconds a sound of this recipe must have.
std::pair<double, double> expectedSeconds(const Entry& entry);
/// The General MIDI soundfont tunes are played from; "" when it is not installed (the
/// built-in synthesiser plays them then).
const std::string& soundfont();
/// Names the tools that make the sounds on this machine (festival or espeak-ng, the soundfont
/// or the built-in synthesiser), so a pack made with a fallback is made again once the real
/// tool is installed.
std::string soundMakers();
/// Makes the MP3 `outFile`, using `workDir` for intermediate files; false with the reason in
/// `error` on failure.
bool makeSound(const Entry& entry, const std::string& outFile, const std::string& workDir,
               std::string* error);

}  // namespace content
