/*
 * Drives the audio engine through the fixture's frame loop and checks what plays, for how many
 * ticks, what is reported to the listener and what reaches the backend. Sound files are built byte
 * by byte in a content directory, so their lengths are known exactly and can be compared with tick
 * counts. Most checks run on a simulated backend installed by the fixture; the tests near the end
 * use the SDL_mixer backend, alone or inside the engine. The engine is a singleton shared between
 * tests, so its backend, listener and volumes must be put back after each one.
 */
#include <SDL_mixer.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "engine/audio/AudioEngine.h"
#include "engine/audio/SdlMixerBackend.h"
#include "engine/audio/SimulatedAudioBackend.h"
#include "engine/core/Log.h"
#include "engine/nodes/Node.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<uint8_t>;
using Kind = AudioEvent::Kind;

void append(Bytes& out, const Bytes& more) { out.insert(out.end(), more.begin(), more.end()); }
// Stops at the terminating zero, so zero bytes cannot be written this way; numeric fields go
// through appendLe instead.
void appendText(Bytes& out, const char* text) {
    for (; *text; ++text) out.push_back(static_cast<uint8_t>(*text));
}
// Writes the lowest byte first, as WAV and Ogg fields need: 8000 (0x1F40) in 4 bytes becomes 40 1F
// 00 00. `bytes` may be 8 at most, as a larger shift of a 64-bit value is undefined.
void appendLe(Bytes& out, uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

/// A PCM WAV of 16-bit silence lasting `seconds`; `declaredData` overrides the data chunk size.
Bytes wavBytes(double seconds, uint32_t rate = 8000, uint16_t channels = 1,
               std::optional<uint32_t> declaredData = {}, bool listChunkFirst = false) {
    // One 16-bit sample for each channel: 2 bytes for mono, 4 for stereo.
    const uint32_t blockAlign = channels * 2u;
    // Rounds to whole samples before scaling to bytes, so the data cannot end inside a sample
    // group. 2.5 s of mono at 8000 Hz gives 20000 samples, 40000 bytes.
    const uint32_t dataBytes = static_cast<uint32_t>(std::lround(seconds * rate)) * blockAlign;
    Bytes b;
    appendText(b, "RIFF");
    appendLe(b, 36 + dataBytes, 4);
    appendText(b, "WAVE");
    // The chunk declares 5 bytes but takes up 6, since RIFF chunks are padded to an even length. A
    // reader that skips just the declared size lands one byte before "fmt " and misses it.
    if (listChunkFirst) {
        appendText(b, "LIST");
        appendLe(b, 5, 4);
        appendText(b, "INFOx");
        b.push_back(0);  // pad byte of the odd-sized chunk
    }
    appendText(b, "fmt ");
    appendLe(b, 16, 4);
    appendLe(b, 1, 2);
    appendLe(b, channels, 2);
    appendLe(b, rate, 4);
    appendLe(b, rate * blockAlign, 4);
    appendLe(b, blockAlign, 2);
    appendLe(b, 16, 2);
    appendText(b, "data");
    // An override changes the number in the header but not the bytes that follow, so a reader
    // given 0xFFFFFFFF has to work from the data really present.
    appendLe(b, declaredData.value_or(dataBytes), 4);
    b.resize(b.size() + dataBytes, 0);
    return b;
}

// The fields must agree with one another: in MPEG audio the frame length follows from the header
// bits, and a reader steps to the next header by it. A wrong frameBytes would put the next frame
// where no reader looks.
struct MpegKind {
    uint8_t versionLayer;  // second header byte
    uint8_t bitrateRate;   // third header byte
    size_t frameBytes;
    double frameSeconds;
};
// MPEG-1 Layer III, 128 kbit/s, 48 kHz: 1152 samples in 384 bytes.
constexpr MpegKind kMpeg1At48k{0xFB, 0x94, 384, 1152.0 / 48000};
// MPEG-2 Layer III, 64 kbit/s, 22.05 kHz: 576 samples in 208 bytes.
constexpr MpegKind kMpeg2At22k{0xF3, 0x80, 208, 576.0 / 22050};

/// `count` silent MPEG audio frames; with `infoFirst` an encoder's info frame leads.
Bytes mpegFrames(MpegKind kind, int count, bool infoFirst = false) {
    Bytes b;
    for (int i = 0; i < count + (infoFirst ? 1 : 0); ++i) {
        Bytes frame(kind.frameBytes, 0);
        frame[0] = 0xFF;
        frame[1] = kind.versionLayer;
        frame[2] = kind.bitrateRate;
        // In a stereo MPEG-1 frame the marker follows 4 header bytes and 32 bytes of side
        // information, hence 36. MPEG-2 frames have shorter side information, so infoFirst fits
        // kMpeg1At48k but not kMpeg2At22k. The count of 4 leaves out the literal's closing zero.
        if (infoFirst && i == 0) std::copy_n("Xing", 4, frame.begin() + 36);
        append(b, frame);
    }
    return b;
}

/// An ID3v2 tag whose body holds two MPEG frame headers a frame apart, as cover art may.
Bytes id3Tag() {
    // Large enough for both false headers, at offsets 10 and 394. Two headers exactly one frame
    // apart look like real audio to a reader that searches for frames without skipping the tag.
    Bytes body(600, 0);
    for (size_t at : {size_t(10), size_t(10) + kMpeg1At48k.frameBytes}) {
        body[at] = 0xFF;
        body[at + 1] = kMpeg1At48k.versionLayer;
        body[at + 2] = kMpeg1At48k.bitrateRate;
    }
    Bytes b;
    appendText(b, "ID3");
    append(b, {4, 0, 0});
    const size_t n = body.size();
    // ID3v2 stores the size in four bytes of 7 bits each, top bit clear, so that it cannot look
    // like an MPEG sync. 600 = 4 * 128 + 88 is written as 0, 0, 4, 88.
    append(b, {uint8_t(n >> 21 & 0x7F), uint8_t(n >> 14 & 0x7F), uint8_t(n >> 7 & 0x7F), uint8_t(n & 0x7F)});
    append(b, body);
    return b;
}

// Repeatable noise: the same seed gives the same bytes, so a case cannot pass on one run and fail
// on the next. The top byte is taken because the low bits of such a generator repeat after short
// periods.
Bytes garbage(size_t n, uint32_t seed) {
    Bytes b(n);
    for (uint8_t& byte : b) {
        seed = seed * 1664525u + 1013904223u;
        byte = static_cast<uint8_t>(seed >> 24);
    }
    return b;
}

/// An Ogg Vorbis stream shape: identification header, then a last page at `samples`.
Bytes oggVorbis(uint32_t rate, uint64_t samples) {
    auto page = [](Bytes& b, uint64_t granule) {
        appendText(b, "OggS");
        append(b, {0, 0});
        appendLe(b, granule, 8);
        b.resize(b.size() + 13, 0);  // serial, sequence, checksum, segment count
    };
    Bytes b;
    page(b, 0);
    appendText(b, "\x01vorbis");
    appendLe(b, 0, 4);
    b.push_back(2);
    appendLe(b, rate, 4);
    b.resize(b.size() + 200, 0);
    page(b, samples);
    b.resize(b.size() + 50, 0);
    return b;
}

// Joins the parts from left to right; the comma fold guarantees that order, which matters for a
// tag before frames or a tail after them.
template <class... Parts>
Bytes concat(const Parts&... parts) {
    Bytes b;
    (append(b, parts), ...);
    return b;
}

// Turns an event into one line that tests compare whole, such as "MusicPlay sounds/a.wav loop".
// File, loop and release appear only when set, so an unexpected flag makes the comparison fail.
std::string describe(const AudioEvent& e) {
    // Indexed by the numeric value of the kind, so the order must stay that of AudioEvent::Kind; a
    // kind added in the middle of the enum needs its name at the same place here.
    static const char* const kNames[] = {"MusicPlay",  "MusicStop",  "MusicPause",
                                         "MusicResume", "MusicVolume", "MusicEnded",
                                         "EffectPlay", "EffectStop", "EffectsStop",
                                         "EffectsPause", "EffectsResume", "EffectsVolume"};
    std::ostringstream out;
    out << kNames[static_cast<int>(e.kind)];
    if (!e.file.empty()) out << " " << e.file;
    if (e.loop) out << " loop";
    if (e.release) out << " release";
    // The volume is printed in the stream's default format, so 0.5f reads "0.5" and 1.0f reads
    // "1"; expected strings must be written the same way.
    if (e.kind == Kind::MusicVolume) out << " " << e.value;
    if (e.kind == Kind::EffectPlay || e.kind == Kind::EffectStop) out << " #" << e.effect;
    return out.str();
}

AudioEngine& audio() { return AudioEngine::instance(); }

}  // namespace

// Gives each test the engine with a fresh simulated backend and a listener that records events as
// text. Tests read the engine's answers, the backend's own state and the recorded events side by
// side.
class AudioTest : public ContentDirTest {
protected:
    void SetUp() override {
        ContentDirTest::SetUp();

        auto simulated = std::make_unique<SimulatedAudioBackend>();
        // The raw pointer has to be taken before the move on the next line, which leaves
        // `simulated` empty.
        backend = simulated.get();
        audio().setBackend(std::move(simulated));
        // Clears what an earlier user of the singleton left behind. It must come before
        // setListener, because reset also forgets the listener.
        audio().reset();
        audio().setListener([this](const AudioEvent& e) {
            events.push_back(describe(e));
            eventFrames.push_back(Director::instance().frameCount());
        });
    }

    void TearDown() override {
        // The listener captures this fixture, so it has to be dropped before the fixture is
        // destroyed; otherwise a later event would write into freed vectors.
        audio().reset();
        audio().setBackend(nullptr);
        ContentDirTest::TearDown();
    }

    /// Writes a content file and returns its content-relative name.
    std::string put(const std::string& name, const Bytes& bytes) {
        // Writing to a name again replaces the old content, which the table tests rely on when
        // they reuse one file name. The backends take full paths, so tests that call them directly
        // prepend `dir` to the returned name.
        fs::path path = dir / name;
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                    static_cast<std::streamsize>(bytes.size()));
        return name;
    }
    std::string wav(const std::string& name, double seconds) { return put(name, wavBytes(seconds)); }

    /// Ticks frames of `dt` while the music plays (at most `limit`); returns how many it took.
    static int framesWhilePlaying(float dt = 1.0f / 60, int limit = 100000) {
        // The check comes before the tick, so silence at the start gives 0, and the tick in which
        // the track ends is counted: 2 s at 60 fps gives 120. The limit keeps a looping track from
        // hanging the test.
        int n = 0;
        while (audio().isBackgroundMusicPlaying() && n < limit) {
            Director::instance().tick(dt, false);
            ++n;
        }
        return n;
    }
    // rfind with position 0 can match only at the start of the text, so this counts events by
    // prefix, whatever file name or flags follow.
    int eventsOf(const std::string& prefix) const {
        return static_cast<int>(std::count_if(events.begin(), events.end(), [&](const std::string& e) {
            return e.rfind(prefix, 0) == 0;
        }));
    }
    // Looks at what reached the backend, which can differ from what was reported: a resume with
    // nothing to resume yields an event but no backend call.
    bool hasCall(AudioCall::Op op) const {
        return std::any_of(backend->calls().begin(), backend->calls().end(),
                           [op](const AudioCall& c) { return c.op == op; });
    }

    // Not owned; the engine holds the object. It stops being the backend in use once a test
    // installs another one.
    SimulatedAudioBackend* backend = nullptr;
    std::vector<std::string> events;
    // Runs parallel to `events`, entry for entry, while SetUp's listener is in place. Tests that
    // install their own listener fill `events` alone, so there the two must not be matched by
    // index.
    std::vector<uint64_t> eventFrames;
};

// --- durations read from files --------------------------------------------------------------

struct DurationCase {
    const char* name;
    Bytes bytes;
    // Empty when no duration can be read from the bytes.
    std::optional<double> seconds;
};

TEST_F(AudioTest, DurationIsReadFromTheFile) {
    const DurationCase cases[] = {
        {"wav mono 8 kHz", wavBytes(2.5), 2.5},
        {"wav stereo 44.1 kHz", wavBytes(1.0, 44100, 2), 1.0},
        {"wav with a chunk before fmt", wavBytes(0.75, 8000, 1, {}, true), 0.75},
        {"wav streamed, size unknown", wavBytes(0.5, 8000, 1, 0xFFFFFFFFu), 0.5},
        {"wav header cut short", Bytes{'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E'}, {}},
        {"mp3 frames", mpegFrames(kMpeg1At48k, 125), 3.0},
        {"mp3 after an id3 tag holding frame headers", concat(id3Tag(), mpegFrames(kMpeg1At48k, 125)), 3.0},
        {"mp3 with an encoder info frame", mpegFrames(kMpeg1At48k, 125, true), 3.0},
        {"mp3 after garbage", concat(garbage(777, 7), mpegFrames(kMpeg1At48k, 50)), 1.2},
        {"mpeg-2 mp3 with an id3v1 tail", concat(mpegFrames(kMpeg2At22k, 100), garbage(128, 3)),
         100 * kMpeg2At22k.frameSeconds},
        {"mp3 with a cut-off last frame", concat(mpegFrames(kMpeg1At48k, 10), Bytes(200, 0)), 0.24},
        {"ogg vorbis", oggVorbis(44100, 3 * 44100), 3.0},
        {"garbage", garbage(4096, 11), {}},
        {"empty", Bytes{}, {}},
    };
    for (const DurationCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The file is called "sound" with no extension in each case, so the format has to be
        // recognised from the bytes.
        std::optional<double> seconds =
            SimulatedAudioBackend::readDuration((dir / put("sound", c.bytes)).string());
        // Stops the test on a mismatch, which also makes it valid to dereference c.seconds below.
        ASSERT_EQ(seconds.has_value(), c.seconds.has_value());
        if (seconds) {
            EXPECT_NEAR(*seconds, *c.seconds, 1e-9);
        }
    }
    EXPECT_FALSE(SimulatedAudioBackend::readDuration((dir / "absent.wav").string()));
}

TEST_F(AudioTest, EncodedMp3LastsAsLongAsTheSoundItHolds) {
    // Encoders add a delay at the start and padding at the end: a 0.120 s click must not read
    // as 0.18 s, or every room waiting on a sound would wait too long.
    if (std::system("command -v lame >/dev/null 2>&1") != 0) GTEST_SKIP() << "no lame encoder";
    // None of these is a whole number of MP3 frames at 44.1 kHz, so the encoder has to pad: 0.12 s
    // is 5292 samples, about 4.6 frames of 1152.
    for (double length : {0.12, 0.9, 3.0}) {
        SCOPED_TRACE(length);
        const fs::path wavPath = dir / put("click.wav", wavBytes(length, 44100));
        const fs::path mp3Path = dir / "click.mp3";
        const std::string command = "lame --quiet -b 128 '" + wavPath.string() + "' '" + mp3Path.string() + "'";
        ASSERT_EQ(std::system(command.c_str()), 0);
        const std::optional<double> seconds = SimulatedAudioBackend::readDuration(mp3Path.string());
        ASSERT_TRUE(seconds.has_value());
        // One frame lasts about 26 ms here, so a tolerance of 5 ms fails if even a single frame of
        // delay or padding is counted as sound.
        EXPECT_NEAR(*seconds, length, 0.005);
    }
}

// --- music timing -----------------------------------------------------------------------------

namespace {
struct EndCase {
    const char* name;
    Bytes bytes;
    float dt;
    int frames;  // ticks during which the track still plays at their start
};
}  // namespace

// The expected count is the length divided by the step, rounded up. With 0.3 s steps a 1 s track
// still plays at 0.9 s and ends in the fourth tick, at 1.2 s.
TEST_F(AudioTest, TrackPlayedOnceEndsAtItsLength) {
    const EndCase cases[] = {
        {"2 s wav at 60 fps", wavBytes(2.0), 1.0f / 60, 120},
        {"0.5 s wav at 30 fps", wavBytes(0.5), 1.0f / 30, 15},
        {"1 s wav in 0.3 s steps", wavBytes(1.0), 0.3f, 4},
        {"3 s mp3 at 60 fps", mpegFrames(kMpeg1At48k, 125), 1.0f / 60, 180},
    };
    for (const EndCase& c : cases) {
        SCOPED_TRACE(c.name);
        audio().reset();
        events.clear();
        // Needed in each round, as the reset above has removed the previous listener.
        audio().setListener([this](const AudioEvent& e) { events.push_back(describe(e)); });
        const std::string name = put("sounds/once", c.bytes);
        audio().playBackgroundMusic(name, false);
        EXPECT_EQ(framesWhilePlaying(c.dt), c.frames);
        EXPECT_EQ(events, (std::vector<std::string>{"MusicPlay sounds/once", "MusicEnded sounds/once"}));
        // Runs on past the end to show that it is reported once and not again on later ticks.
        frames(30, c.dt);
        EXPECT_EQ(eventsOf("MusicEnded"), 1);
        EXPECT_FALSE(audio().isBackgroundMusicPlaying());
    }
}

TEST_F(AudioTest, TrackStartedFromATimerEndsExactlyItsLengthLater) {
    const std::string name = wav("sounds/cue.wav", 2.0);
    Ptr<Node> node = Node::create();
    scene->addChild(node);
    // The callback refers to the local `name`, so it must fire before this test returns; the four
    // seconds run below see to that.
    node->scheduleOnce([&](float) { audio().playBackgroundMusic(name, false); }, 1.0f, "cue");
    seconds(4);
    ASSERT_EQ(events, (std::vector<std::string>{"MusicPlay sounds/cue.wav", "MusicEnded sounds/cue.wav"}));
    EXPECT_EQ(eventFrames[0], 60u);
    // The timer fires in frame 60 and the 2 s track takes 120 more. The tick that started it must
    // not count as playing time, or the end would come in frame 179.
    EXPECT_EQ(eventFrames[1], 180u);
}

// The desktop opens its sound device after the first frame: the music the first screen started
// goes on there, looping or not, paused or not; nothing playing stays silent.
TEST_F(AudioTest, HandedOverBackendTakesTheTrackOver) {
    const std::string name = wav("sounds/title.wav", 2.0);
    struct Case {
        const char* name;
        std::function<void()> before;
        // `loaded` says whether the new backend should hold the track, `playing` whether it sounds
        // right after the handover, and `loop` whether it still sounds once its length has passed.
        bool loaded, playing, loop;
    };
    const Case cases[] = {
        {"a looping track", [&] { audio().playBackgroundMusic(name, true); }, true, true, true},
        {"a track played once", [&] { audio().playBackgroundMusic(name, false); }, true, true, false},
        {"a paused track",
         [&] {
             audio().playBackgroundMusic(name, true);
             audio().pauseBackgroundMusic();
         },
         true, false, true},
        {"a stopped track",
         [&] {
             audio().playBackgroundMusic(name, true);
             audio().stopBackgroundMusic();
         },
         false, false, false},
        {"no track", [] {}, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        audio().reset();
        c.before();
        auto next = std::make_unique<SimulatedAudioBackend>();
        // Kept so that the new backend can be questioned after the engine has taken it over.
        SimulatedAudioBackend* taking = next.get();
        events.clear();
        audio().handOverTo(std::move(next));
        backend = taking;
        // A stopped track is not passed on, even though the old backend may still hold its data; a
        // paused one is.
        EXPECT_EQ(taking->loadedMusic(), c.loaded ? (dir / name).string() : "");
        EXPECT_EQ(audio().isBackgroundMusicPlaying(), c.playing);
        EXPECT_TRUE(events.empty())
            << "the screen's music was started once, as far as anyone listening knows";
        // A paused track arrives paused, and a plain resume must be enough to start it on the new
        // backend.
        if (c.loaded && !c.playing) {
            audio().resumeBackgroundMusic();
            EXPECT_TRUE(audio().isBackgroundMusicPlaying());
        }
        if (c.loaded) {
            // 180 frames are 3 s, longer than the 2 s track, so a track whose loop flag got lost
            // in the handover would be silent by now.
            frames(60 * 3);
            EXPECT_EQ(audio().isBackgroundMusicPlaying(), c.loop) << "a 2 s track after 3 s";
        }
    }
}

TEST_F(AudioTest, LoopingTrackNeverEnds) {
    audio().playBackgroundMusic(wav("sounds/loop.wav", 1.0), true);
    // 3600 ticks are 60 s, or sixty rounds of the 1 s track. Getting the limit back means it
    // played at the start of each tick.
    EXPECT_EQ(framesWhilePlaying(1.0f / 60, 60 * 60), 60 * 60);
    EXPECT_EQ(eventsOf("MusicEnded"), 0);
}

TEST_F(AudioTest, SecondTrackReplacesTheFirst) {
    const std::string first = wav("sounds/first.wav", 1.0);
    const std::string second = wav("sounds/second.wav", 3.0);
    audio().playBackgroundMusic(first, false);
    seconds(0.5);
    // The first track has 0.5 s left at this point. Its end must be cancelled, or it would be
    // reported 30 frames into the second one.
    audio().playBackgroundMusic(second, false);
    EXPECT_EQ(backend->loadedMusic(), (dir / second).string());
    // The first track's end passes unnoticed; the second one ends 3 s after it started.
    EXPECT_EQ(framesWhilePlaying(), 180);
    EXPECT_EQ(events, (std::vector<std::string>{"MusicPlay sounds/first.wav", "MusicPlay sounds/second.wav",
                                                "MusicEnded sounds/second.wav"}));
}

TEST_F(AudioTest, SameTrackAgainRestartsIt) {
    const std::string name = wav("sounds/song.wav", 2.0);
    audio().playBackgroundMusic(name, false);
    seconds(1.5);
    audio().playBackgroundMusic(name, false);
    // A full 120 frames, not the 30 that were left when the second call came.
    EXPECT_EQ(framesWhilePlaying(), 120);
    EXPECT_EQ(eventsOf("MusicEnded"), 1);
}

TEST_F(AudioTest, PauseFreezesTheTrackAndResumeContinuesIt) {
    audio().playBackgroundMusic(wav("sounds/song.wav", 2.0), false);
    seconds(0.5);
    audio().pauseBackgroundMusic();
    EXPECT_FALSE(audio().isBackgroundMusicPlaying());
    // Longer than the whole track, so playing time that ran on during the pause would have ended
    // it.
    seconds(5);
    EXPECT_FALSE(audio().isBackgroundMusicPlaying());
    EXPECT_EQ(eventsOf("MusicEnded"), 0);
    audio().resumeBackgroundMusic();
    EXPECT_TRUE(audio().isBackgroundMusicPlaying());
    // 2 s less the 0.5 s played before the pause leaves 1.5 s, or 90 frames.
    EXPECT_EQ(framesWhilePlaying(), 90);
    EXPECT_EQ(eventsOf("MusicEnded"), 1);
}

struct SilentCase {
    const char* name;
    // Brings the engine into a state in which a resume has nothing to continue.
    std::function<void()> before;
};

TEST_F(AudioTest, ResumeLeavesAStoppedOrEndedTrackSilent) {
    const SilentCase cases[] = {
        {"never played", [] {}},
        {"stopped", [this] {
             audio().playBackgroundMusic(wav("sounds/a.wav", 2.0), true);
             audio().stopBackgroundMusic();
         }},
        {"paused, then stopped", [this] {
             audio().playBackgroundMusic(wav("sounds/a.wav", 2.0), true);
             audio().pauseBackgroundMusic();
             audio().stopBackgroundMusic();
         }},
        {"paused before playing", [this] {
             // A pause with nothing playing must not stick to the next track: that one plays its
             // 0.5 s and ends, so the later resume finds it finished.
             audio().pauseBackgroundMusic();
             audio().playBackgroundMusic(wav("sounds/a.wav", 0.5), false);
             seconds(1);
         }},
        {"ended", [this] {
             audio().playBackgroundMusic(wav("sounds/a.wav", 0.5), false);
             seconds(1);
         }},
    };
    for (const SilentCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Also empties the backend's record of calls, so the hasCall check below sees this case
        // alone.
        audio().reset();
        c.before();
        audio().resumeBackgroundMusic();
        EXPECT_FALSE(audio().isBackgroundMusicPlaying());
        seconds(1);
        EXPECT_FALSE(audio().isBackgroundMusicPlaying());
        // Silence is not enough: the backend must not even be asked, since another backend might
        // restart the track on such a call.
        EXPECT_FALSE(hasCall(AudioCall::Op::ResumeMusic));
    }
}

// --- volume and effects -----------------------------------------------------------------------

TEST_F(AudioTest, MusicVolumeIsClampedAndLeavesEffectsAlone) {
    // Volumes are kept within 0 to 1. Infinity becomes 1 like other values above the range, while
    // NaN, which fails ordinary comparisons, has to end up as 0.
    const struct {
        float given;
        float kept;
    } cases[] = {
        {-0.5f, 0}, {0, 0}, {0.25f, 0.25f}, {1, 1}, {1.5f, 1},
        {std::numeric_limits<float>::infinity(), 1}, {std::numeric_limits<float>::quiet_NaN(), 0},
    };
    const std::string song = wav("sounds/song.wav", 5.0);
    const std::string hum = wav("sounds/hum.wav", 1.0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.given);
        audio().reset();
        events.clear();
        audio().setListener([this](const AudioEvent& e) { events.push_back(describe(e)); });
        audio().playBackgroundMusic(song, true);
        const unsigned effect = audio().playEffect(hum, true);
        const size_t callsBefore = backend->calls().size();

        audio().setBackgroundMusicVolume(c.given);
        EXPECT_EQ(audio().getBackgroundMusicVolume(), c.kept);
        EXPECT_EQ(backend->musicVolume(), c.kept);
        // One request makes exactly one backend call, so the effects cannot have been adjusted by
        // a second one.
        ASSERT_EQ(backend->calls().size(), callsBefore + 1);
        EXPECT_EQ(backend->calls().back().op, AudioCall::Op::SetMusicVolume);
        std::ostringstream expected;
        expected << "MusicVolume " << song << " " << c.kept;
        // The event carries the volume kept, not the one asked for: 1.5 is reported as 1.
        EXPECT_EQ(events.back(), expected.str());
        EXPECT_TRUE(backend->isEffectPlaying(effect));
        EXPECT_TRUE(audio().isBackgroundMusicPlaying());
    }
}

TEST_F(AudioTest, EffectsAndMusicAreIndependent) {
    const std::string song = wav("sounds/song.wav", 5.0);
    const unsigned hum = audio().playEffect(wav("sounds/hum.wav", 1.0), true);
    const unsigned pop = audio().playEffect(wav("sounds/pop.wav", 0.5));
    const unsigned ding = audio().playEffect(wav("sounds/ding.wav", 3.0));
    // 0 stands for "no effect started", so a real id must differ from it.
    EXPECT_NE(hum, 0u);
    EXPECT_NE(pop, hum);
    EXPECT_NE(ding, pop);

    audio().playBackgroundMusic(song, true);
    // Even releasing the music data must leave a running effect alone.
    audio().stopBackgroundMusic(true);
    EXPECT_TRUE(backend->isEffectPlaying(hum));

    // Exactly the length of the pop; the 3 s ding would go on, so its silence below comes from
    // stopEffect.
    seconds(0.5);
    EXPECT_FALSE(backend->isEffectPlaying(pop));  // ran out
    audio().stopEffect(ding);
    EXPECT_FALSE(backend->isEffectPlaying(ding));
    EXPECT_TRUE(backend->isEffectPlaying(hum));

    audio().playBackgroundMusic(song, true);
    audio().stopAllEffects();
    EXPECT_FALSE(backend->isEffectPlaying(hum));
    EXPECT_TRUE(audio().isBackgroundMusicPlaying());
}

// --- bad input --------------------------------------------------------------------------------

TEST_F(AudioTest, MissingMusicLogsOnceAndPlaysNothing) {
    audio().playBackgroundMusic(wav("sounds/a.wav", 2.0), true);
    // Drops anything logged so far, so that the count below covers the missing file alone.
    logLines.clear();
    audio().playBackgroundMusic("sounds/none.mp3", false);
    ASSERT_EQ(logLines.size(), 1u);
    EXPECT_NE(logLines[0].find("sounds/none.mp3"), std::string::npos);
    EXPECT_EQ(missing, (std::vector<std::string>{"sounds/none.mp3"}));
    EXPECT_FALSE(audio().isBackgroundMusicPlaying());  // and the old track is gone
    seconds(3);
    EXPECT_FALSE(audio().isBackgroundMusicPlaying());
    // The request is reported although the file is missing, and no MusicEnded follows, because
    // nothing ever started.
    EXPECT_EQ(events.back(), "MusicPlay sounds/none.mp3");
    EXPECT_EQ(logLines.size(), 1u);
}

TEST_F(AudioTest, MissingEffectLogsOnceAndReturnsNoId) {
    EXPECT_EQ(audio().playEffect("sounds/none.wav"), 0u);
    ASSERT_EQ(logLines.size(), 1u);
    EXPECT_NE(logLines[0].find("sounds/none.wav"), std::string::npos);
    EXPECT_EQ(missing, (std::vector<std::string>{"sounds/none.wav"}));
    // A failed effect is still reported, with id 0, so a listener learns which file was asked for.
    EXPECT_EQ(events, (std::vector<std::string>{"EffectPlay sounds/none.wav #0"}));
}

TEST_F(AudioTest, UnreadableFilePlaysForTheDefaultLengthAndIsReportedOnce) {
    const std::string name = put("sounds/broken.mp3", garbage(2048, 5));
    audio().playBackgroundMusic(name, false);
    EXPECT_EQ(logLines.size(), 1u);
    // The file exists but gives no duration, so the default length stands in for it and a screen
    // waiting for the track's end still goes on.
    EXPECT_EQ(framesWhilePlaying(), static_cast<int>(SimulatedAudioBackend::kDefaultSeconds * 60));
    audio().playBackgroundMusic(name, false);
    // The report is remembered by file, not by kind of sound: playing it again as music or as an
    // effect adds no line.
    audio().playEffect(name);
    EXPECT_EQ(logLines.size(), 1u);
    EXPECT_TRUE(missing.empty());
}

// --- stopping and the event record -------------------------------------------------------------

TEST_F(AudioTest, StopKeepsTheDataUnlessAskedToRelease) {
    const std::string name = wav("sounds/song.wav", 2.0);
    audio().playBackgroundMusic(name, true);
    audio().stopBackgroundMusic();
    EXPECT_FALSE(audio().isBackgroundMusicPlaying());
    // A plain stop leaves the track loaded; only the release flag empties this, as checked below.
    EXPECT_EQ(backend->loadedMusic(), (dir / name).string());
    audio().playBackgroundMusic(name, true);
    audio().stopBackgroundMusic(true);
    EXPECT_FALSE(audio().isBackgroundMusicPlaying());
    EXPECT_EQ(backend->loadedMusic(), "");
    // Runs past the track's 2 s to show that a stop cancels the end event as well.
    seconds(3);
    EXPECT_EQ(eventsOf("MusicEnded"), 0);
}

TEST_F(AudioTest, EveryCallIsReportedWithTheFileAsNamed) {
    put("hd/sounds/intro/bgm.mp3", mpegFrames(kMpeg1At48k, 50));
    const std::string tap = wav("sounds/tap.wav", 0.2);
    // The music file lies under "hd" but is asked for without it. Events must show the name as
    // asked, while the backend gets the path the search found.
    FileUtils::instance().setSearchPaths({"hd"});

    // With no track loaded the pause is still reported, but without a file name. The same holds
    // for the resume after the release further down.
    audio().pauseBackgroundMusic();
    audio().playBackgroundMusic("sounds/intro/bgm.mp3", true);
    audio().pauseBackgroundMusic();
    audio().resumeBackgroundMusic();
    audio().setBackgroundMusicVolume(0.5f);
    const unsigned id = audio().playEffect(tap);
    audio().stopEffect(id);
    audio().stopAllEffects();
    audio().stopBackgroundMusic(true);
    audio().resumeBackgroundMusic();
    audio().playBackgroundMusic("sounds/intro/bgm.mp3", false);
    seconds(2);

    EXPECT_EQ(events, (std::vector<std::string>{
                          "MusicPause",
                          "MusicPlay sounds/intro/bgm.mp3 loop",
                          "MusicPause sounds/intro/bgm.mp3",
                          "MusicResume sounds/intro/bgm.mp3",
                          "MusicVolume sounds/intro/bgm.mp3 0.5",
                          "EffectPlay sounds/tap.wav #" + std::to_string(id),
                          "EffectStop #" + std::to_string(id),
                          "EffectsStop",
                          "MusicStop sounds/intro/bgm.mp3 release",
                          "MusicResume",
                          "MusicPlay sounds/intro/bgm.mp3",
                          "MusicEnded sounds/intro/bgm.mp3",
                      }));
    // 1.2 s at 60 fps. The calls before the last play run no frames, so the count starts at 0 for
    // that track.
    EXPECT_EQ(eventFrames.back(), 72u);  // 50 frames of 24 ms
    // The first call on record is the play, not the pause before it, which had no track to act on.
    EXPECT_EQ(backend->calls().front().path, (dir / "hd/sounds/intro/bgm.mp3").string());
}

TEST_F(AudioTest, SoundsPlayingCountsTheEffectsSoundingAndTheMusic) {
    EXPECT_EQ(audio().soundsPlaying(), 0);
    audio().playBackgroundMusic(wav("sounds/song.wav", 5.0), true);
    const unsigned hum = audio().playEffect(wav("sounds/hum.wav", 1.0), true);
    audio().playEffect(wav("sounds/tap.wav", 0.5));
    audio().playEffect("sounds/absent.wav");
    // The looping music, the hum and the tap; the absent file started nothing and is not counted.
    EXPECT_EQ(audio().soundsPlaying(), 3);
    seconds(1);
    EXPECT_EQ(audio().soundsPlaying(), 2) << "the tap has ended, the hum loops";
    audio().pauseBackgroundMusic();
    // Paused music does not count as sounding, so the hum alone is left.
    EXPECT_EQ(audio().soundsPlaying(), 1);
    audio().stopEffect(hum);
    EXPECT_EQ(audio().soundsPlaying(), 0);
}

TEST_F(AudioTest, ResetSilencesEverythingAndForgetsTheListener) {
    audio().playBackgroundMusic(wav("sounds/song.wav", 2.0), true);
    const unsigned hum = audio().playEffect(wav("sounds/hum.wav", 1.0), true);
    audio().setBackgroundMusicVolume(0.3f);
    // Events up to here are thrown away, so the last check proves that the reset itself and the
    // play after it reach no listener.
    events.clear();
    audio().reset();
    EXPECT_FALSE(audio().isBackgroundMusicPlaying());
    EXPECT_FALSE(backend->isEffectPlaying(hum));
    EXPECT_EQ(audio().getBackgroundMusicVolume(), 1.0f);
    EXPECT_EQ(backend->musicVolume(), 1.0f);
    EXPECT_TRUE(backend->calls().empty());
    audio().playBackgroundMusic("sounds/song.wav", false);
    EXPECT_TRUE(events.empty());
}

// --- the SDL_mixer backend --------------------------------------------------------------------

TEST_F(AudioTest, SdlMixerPlaysAndStopsOnTheDummyDevice) {
    // Driven directly rather than through the engine, so paths are absolute and SDL_mixer's own
    // state can be compared with the backend's answers.
    SdlMixerBackend mixer;
    if (!mixer.openDevice()) GTEST_SKIP() << "no audio device: " << (logLines.empty() ? "" : logLines[0]);
    logLines.clear();
    const std::string song = (dir / wav("sounds/song.wav", 5.0)).string();
    const std::string hum = (dir / wav("sounds/hum.wav", 5.0)).string();
    const std::string broken = (dir / put("sounds/broken.wav", garbage(512, 9))).string();

    EXPECT_TRUE(mixer.playMusic(song, true));
    EXPECT_TRUE(mixer.isMusicPlaying());
    mixer.pauseMusic();
    EXPECT_FALSE(mixer.isMusicPlaying());
    mixer.resumeMusic();
    EXPECT_TRUE(mixer.isMusicPlaying());

    const unsigned effect = mixer.playEffect(hum, true);
    EXPECT_NE(effect, 0u);
    mixer.setMusicVolume(0.25f);
    // A volume of -1 asks SDL_mixer without changing anything. Its scale ends at 128, so 0.25
    // becomes 32.
    EXPECT_EQ(Mix_VolumeMusic(-1), 32);
    EXPECT_EQ(Mix_Volume(-1, -1), MIX_MAX_VOLUME);  // every effect channel at full volume
    // Counts the effect channels in use; music has its own stream in SDL_mixer and is not among
    // them.
    EXPECT_EQ(Mix_Playing(-1), 1);
    mixer.stopEffect(effect);
    EXPECT_EQ(Mix_Playing(-1), 0);
    mixer.playEffect(hum, true);
    mixer.playEffect(hum, false);
    mixer.stopAllEffects();
    EXPECT_EQ(Mix_Playing(-1), 0);
    EXPECT_TRUE(mixer.isMusicPlaying());

    mixer.stopMusic(true);
    EXPECT_FALSE(mixer.isMusicPlaying());
    EXPECT_TRUE(mixer.playMusic(song, false));
    EXPECT_TRUE(mixer.isMusicPlaying());
    // An empty path fails like a missing file and silences the current music, but it logs nothing,
    // as the check two lines down shows.
    EXPECT_FALSE(mixer.playMusic("", true));
    EXPECT_FALSE(mixer.isMusicPlaying());
    EXPECT_TRUE(logLines.empty());

    EXPECT_FALSE(mixer.playMusic(broken, true));
    EXPECT_EQ(mixer.playEffect(broken, false), 0u);
    // One line for the music and one for the effect, although both name the same file.
    EXPECT_EQ(logLines.size(), 2u);
    EXPECT_FALSE(mixer.isMusicPlaying());
}

TEST_F(AudioTest, SdlMixerTriesAnEffectThatFailedToLoadAgainOnlyInAnotherPack) {
    SdlMixerBackend mixer;
    if (!mixer.openDevice()) GTEST_SKIP() << "no audio device: " << (logLines.empty() ? "" : logLines[0]);
    logLines.clear();
    const std::string broken = (dir / put("sounds/broken.wav", garbage(512, 9))).string();
    const std::string hum = (dir / wav("sounds/hum.wav", 5.0)).string();
    // Repeats the request as a child tapping quickly would; a failed load must give 0 each time
    // without filling the log.
    auto tapFast = [&] {
        for (int i = 0; i < 5; ++i) EXPECT_EQ(mixer.playEffect(broken, false), 0u);
    };
    tapFast();
    // Five requests, one line: after the first failure the file is not tried again.
    EXPECT_EQ(logLines.size(), 1u);
    EXPECT_NE(mixer.playEffect(hum, false), 0u) << "other effects still play";
    EXPECT_EQ(mixer.effectsPlaying(), 1);

    // The absolute path and the broken file stay the same; changing the search list alone makes
    // the backend forget the failure. The retry fails again, which shows as exactly one more line.
    FileUtils::instance().setSearchPaths({"sounds"});
    tapFast();
    EXPECT_EQ(logLines.size(), 2u) << "a new search list may find a good copy";
    FileUtils::instance().setContentRoot((dir / "sounds").string());
    tapFast();
    EXPECT_EQ(logLines.size(), 3u) << "so may a new content root";
}

TEST_F(AudioTest, SdlMixerWithoutADeviceStaysSilent) {
    const char* driver = getenv("SDL_AUDIODRIVER");
    // Copied into a string because setenv may invalidate the pointer that getenv returned.
    const std::string saved = driver ? driver : "";
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    auto mixer = std::make_unique<SdlMixerBackend>();
    SdlMixerBackend* raw = mixer.get();
    const bool opened = raw->openDevice();
    // Put back at once, before the skip and the assertions that can leave the test early, or later
    // tests would inherit the bad driver name. A variable that was set but empty is treated like
    // one not set.
    if (saved.empty()) {
        unsetenv("SDL_AUDIODRIVER");
    } else {
        setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
    }
    if (opened) GTEST_SKIP() << "audio was already running; the device could not be made to fail";
    // The failure to open is the one thing logged; the same count at the end shows that the calls
    // in between add nothing.
    ASSERT_EQ(logLines.size(), 1u);

    audio().setBackend(std::move(mixer));
    audio().playBackgroundMusic(wav("sounds/song.wav", 1.0), false);
    EXPECT_FALSE(audio().isBackgroundMusicPlaying());
    EXPECT_EQ(audio().playEffect(wav("sounds/tap.wav", 1.0)), 0u);
    audio().pauseBackgroundMusic();
    audio().resumeBackgroundMusic();
    audio().stopAllEffects();
    audio().stopBackgroundMusic(true);
    // As long as the track itself. It never started, so no end may be reported either.
    seconds(1);
    EXPECT_EQ(logLines.size(), 1u);
    EXPECT_EQ(eventsOf("MusicEnded"), 0);
}

TEST_F(AudioTest, SdlMixerWithoutItsLibraryStaysSilent) {
    struct Case {
        const char* file;
        // Text that the single log line has to contain; it tells a library that failed to load
        // from one that lacks the mixer's functions.
        const char* logged;
    };
    // A library that is not there, and one that is there but is not the mixer.
    for (const Case& c : {Case{"libno-such-mixer.so.0", "cannot load libno-such-mixer.so.0"},
                          Case{"libSDL2-2.0.so.0", "libSDL2-2.0.so.0 has no Mix_"}}) {
        SCOPED_TRACE(c.file);
        logLines.clear();
        // The backend takes the library's file name, so a failing library can be chosen without
        // touching the system.
        audio().setBackend(std::make_unique<SdlMixerBackend>(c.file));
        audio().playBackgroundMusic(wav("sounds/song.wav", 1.0), true);
        EXPECT_FALSE(audio().isBackgroundMusicPlaying());
        EXPECT_EQ(audio().playEffect(wav("sounds/tap.wav", 1.0)), 0u);
        audio().setBackgroundMusicVolume(0.5f);
        audio().pauseAllEffects();
        audio().resumeAllEffects();
        audio().stopBackgroundMusic(true);
        seconds(1);
        audio().reset();
        // Checked after the whole series of calls and the reset, so neither a retry nor a repeated
        // message can go unnoticed.
        ASSERT_EQ(logLines.size(), 1u);
        EXPECT_NE(logLines[0].find(c.logged), std::string::npos) << logLines[0];
    }
}

// --- effects held and their volume ----------------------------------------------------------------

TEST_F(AudioTest, PausedEffectsWaitWhileNewOnesPlayAndTheVolumeLeavesTheMusicAlone) {
    const unsigned pop = audio().playEffect(wav("sounds/pop.wav", 0.5));
    audio().playBackgroundMusic(wav("sounds/song.wav", 5.0), true);
    seconds(0.25);
    audio().pauseAllEffects();
    // Starts after the pause and must not be held by it: the pause applies to the effects sounding
    // at that moment, not to later ones.
    const unsigned ding = audio().playEffect(wav("sounds/ding.wav", 0.5));
    seconds(1);
    EXPECT_TRUE(backend->isEffectPlaying(pop)) << "frozen half-way";
    EXPECT_FALSE(backend->isEffectPlaying(ding)) << "started after the pause, it played out";
    EXPECT_TRUE(audio().isBackgroundMusicPlaying()) << "the music is not an effect";
    audio().resumeAllEffects();
    // The pop has now played 0.25 + 0.2 = 0.45 s of its 0.5 s; the next 0.1 s takes it past the
    // end.
    seconds(0.2);
    EXPECT_TRUE(backend->isEffectPlaying(pop));
    seconds(0.1);
    EXPECT_FALSE(backend->isEffectPlaying(pop)) << "the other half played after the resume";

    // Covers a value kept as it is and one clamped at each end of the range, with the music volume
    // checked each time to show that the two are separate.
    for (const auto& [given, kept] : {std::pair{0.25f, 0.25f}, {-1.0f, 0.0f}, {2.0f, 1.0f}}) {
        audio().setEffectsVolume(given);
        EXPECT_EQ(audio().getEffectsVolume(), kept);
        EXPECT_EQ(backend->effectsVolume(), kept);
        EXPECT_EQ(audio().getBackgroundMusicVolume(), 1.0f);
    }
    audio().setEffectsVolume(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(audio().getEffectsVolume(), 0.0f);
    audio().reset();
    EXPECT_EQ(audio().getEffectsVolume(), 1.0f);
}

TEST_F(AudioTest, SdlMixerPausesOnlyTheEffectsSoundingAndSetsTheirVolume) {
    SdlMixerBackend mixer;
    if (!mixer.openDevice()) GTEST_SKIP() << "no audio device";
    const std::string hum = (dir / wav("sounds/hum.wav", 5.0)).string();
    // Set before any effect plays, so the volume must reach channels that are still idle: half of
    // 128 is 64.
    mixer.setEffectsVolume(0.5f);
    EXPECT_EQ(Mix_Volume(-1, -1), MIX_MAX_VOLUME / 2);
    mixer.playEffect(hum, true);
    mixer.pauseEffects();
    // With -1 this returns the number of paused channels, so after the second effect starts it
    // must still be 1.
    EXPECT_EQ(Mix_Paused(-1), 1);
    mixer.playEffect(hum, true);
    EXPECT_EQ(Mix_Paused(-1), 1) << "one started later plays";
    mixer.resumeEffects();
    EXPECT_EQ(Mix_Paused(-1), 0);
    // Must undo the half volume set above, or the next screen's effects would stay quiet.
    mixer.reset();
    EXPECT_EQ(Mix_Volume(-1, -1), MIX_MAX_VOLUME);
}
