// The band's instruments and the timings both halves of the Nutcracker Band room share.
#pragma once

#include "shell/VisibleRect.h"

namespace scene06 {

/// What toy i shows, says and plays. The strings name content files as they are shipped.
struct Instrument {
    const char* name;   // the label under the raised toy
    const char* voice;  // said when the toy has arrived
    const char* tune;   // played once as the background music
};

inline constexpr int kToyCount = 6;
inline constexpr Instrument kInstruments[kToyCount] = {
    {"violin", "sounds/scene06/voice_violin.mp3", "sounds/scene06/violin_2.mp3"},
    {"guitar", "sounds/scene06/voice_guitar.mp3", "sounds/scene06/guitar_2.mp3"},
    {"accordion", "sounds/scene06/voice_accordian.mp3", "sounds/scene06/accordion_2.mp3"},
    {"xylophone", "sounds/scene06/voice_xylophone.mp3", "sounds/scene06/xylophone_2.mp3"},
    {"drum", "sounds/scene06/voice_drum.mp3", "sounds/scene06/drum_2.mp3"},
    {"trumphet", "sounds/scene06/voice_trumpet.mp3", "sounds/scene06/trumpet_2.mp3"},
};

/// The picture number of the end figures' top, neck and lower piece ("scene06/toy_7_top.png").
inline constexpr int kEndFigurePicture = 7;
/// Seconds a selection takes: the rail's slide, the toy's rise, touch off.
inline constexpr float kSelectSeconds = 3.8f;
/// Seconds each picture of the room's frame animations shows.
inline constexpr float kFrameSeconds = 0.2f;

/// Points between neighbours on the rail (412 on the design space).
inline float railSpacing() { return VisibleRect::center().x - 100; }

}  // namespace scene06
