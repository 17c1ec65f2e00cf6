/*
 * Checks the exact text EventLog writes: one JSON object a line, with its keys in a fixed order.
 * The log gets a string stream and a clock that returns a constant, so a whole line can be
 * compared character by character. Audio events are handed over directly as a table of cases, URLs
 * and missing files arrive through the hooks the log installs in the engine, and scene starts are
 * also counted by name.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <sstream>

#include "app/EventLog.h"
#include "engine/audio/AudioEngine.h"
#include "engine/core/FileUtils.h"
#include "engine/platform/UrlOpener.h"

using engine::AudioEvent;

namespace {

// Fields that a kind has no use for stay at their defaults, so a case names just what its line
// should show.
AudioEvent audioEvent(AudioEvent::Kind kind, std::string file = "", bool loop = false, float value = 0,
                      unsigned effect = 0) {
    AudioEvent e;
    e.kind = kind;
    e.file = std::move(file);
    e.loop = loop;
    e.value = value;
    e.effect = effect;
    return e;
}

// `line` is the expected text without its newline, which the test adds.
struct AudioCase {
    const char* name;
    AudioEvent event;
    const char* line;
};

// Test names and failure messages show the case by name.
void PrintTo(const AudioCase& c, std::ostream* os) { *os << c.name; }

class EventLogAudio : public ::testing::TestWithParam<AudioCase> {};

// The clock's 2.5 has to come out as 2.500, since times are padded to three decimals.
TEST_P(EventLogAudio, WritesOneLineInTheDocumentedKeyOrder) {
    std::ostringstream out;
    EventLog log(out, [] { return 2.5; });
    log.audio(GetParam().event);
    EXPECT_EQ(out.str(), std::string(GetParam().line) + "\n");
}

// A key appears where it means something: "stop" with no file leaves "file" out, and stopping an
// effect gives its id instead. Values are rounded to three decimals without padding, so 1/3 is
// 0.333 but zero is plain 0, unlike the time. The last argument turns the case name into part of
// the test name, so names must be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Kinds, EventLogAudio,
    ::testing::Values(AudioCase{"play", audioEvent(AudioEvent::Kind::MusicPlay, "sounds/a.mp3", true),
                                R"({"t":2.500,"ev":"music","op":"play","file":"sounds/a.mp3","loop":true})"},
                      AudioCase{"stop", audioEvent(AudioEvent::Kind::MusicStop, "sounds/a.mp3"),
                                R"({"t":2.500,"ev":"music","op":"stop","file":"sounds/a.mp3"})"},
                      AudioCase{"stopNothing", audioEvent(AudioEvent::Kind::MusicStop),
                                R"({"t":2.500,"ev":"music","op":"stop"})"},
                      AudioCase{"pause", audioEvent(AudioEvent::Kind::MusicPause, "m.ogg"),
                                R"({"t":2.500,"ev":"music","op":"pause","file":"m.ogg"})"},
                      AudioCase{"resume", audioEvent(AudioEvent::Kind::MusicResume, "m.ogg"),
                                R"({"t":2.500,"ev":"music","op":"resume","file":"m.ogg"})"},
                      AudioCase{"ended", audioEvent(AudioEvent::Kind::MusicEnded, "m.ogg"),
                                R"({"t":2.500,"ev":"music","op":"ended","file":"m.ogg"})"},
                      AudioCase{"volumeThird", audioEvent(AudioEvent::Kind::MusicVolume, "", false, 1.0f / 3),
                                R"({"t":2.500,"ev":"music","op":"volume","value":0.333})"},
                      AudioCase{"volumeZero", audioEvent(AudioEvent::Kind::MusicVolume, "", false, 0),
                                R"({"t":2.500,"ev":"music","op":"volume","value":0})"},
                      AudioCase{"effect", audioEvent(AudioEvent::Kind::EffectPlay, "sounds/pop.wav", false),
                                R"({"t":2.500,"ev":"effect","file":"sounds/pop.wav","loop":false})"},
                      AudioCase{"effectStop", audioEvent(AudioEvent::Kind::EffectStop, "", false, 0, 7),
                                R"({"t":2.500,"ev":"effect-stop","id":7})"},
                      AudioCase{"effectsStop", audioEvent(AudioEvent::Kind::EffectsStop),
                                R"({"t":2.500,"ev":"effects-stop"})"}),
    [](const auto& info) { return std::string(info.param.name); });

// The block ends the log's life while the stream lives on, so a hook left behind would show up as
// an extra line or a call into a dead object. The quote in the URL and the backslash in the file
// name must come out escaped, as \" and \\, or the line would not be valid JSON.
TEST(EventLog, HooksReportUrlsSettingsAndMissingFilesUntilRemoved) {
    std::ostringstream out;
    {
        EventLog log(out, [] { return 0.0; });
        log.installServiceHooks();
        engine::openUrl("https://example.org/?q=\"x\"");
        engine::FileUtils::instance().reportMissing("images-ipad/a\\b.png");
        log.settingChanged("sound_on", true);
    }
    // The log is gone: the hooks must not call into it any more.
    engine::openUrl("https://example.org/later");
    engine::FileUtils::instance().reportMissing("later.png");
    EXPECT_EQ(out.str(),
              "{\"t\":0.000,\"ev\":\"url\",\"url\":\"https://example.org/?q=\\\"x\\\"\"}\n"
              "{\"t\":0.000,\"ev\":\"missing\",\"file\":\"images-ipad/a\\\\b.png\"}\n"
              "{\"t\":0.000,\"ev\":\"setting\",\"key\":\"sound_on\",\"value\":true}\n");
    // The opener belongs to the process, not to this log, so it is cleared for the tests that
    // follow.
    engine::setUrlOpener(nullptr);
}

// A null scene is accepted and goes by the name "Scene". The fade 0.8f is written as 0.8, without
// the digits that float rounding would add.
TEST(EventLog, SceneEventsAreCountedByScreenName) {
    std::ostringstream out;
    EventLog log(out, [] { return 1.0; });
    log.sceneStarted(nullptr, 0.8f);
    log.sceneStarted(nullptr, 0);
    EXPECT_EQ(out.str(),
              "{\"t\":1.000,\"ev\":\"scene\",\"name\":\"Scene\",\"fade\":0.8,\"language\":\"en\"}\n"
              "{\"t\":1.000,\"ev\":\"scene\",\"name\":\"Scene\",\"fade\":0,\"language\":\"en\"}\n");
    // Both starts fall under one name, so the count is 2; `at` would throw if the name had not
    // been counted.
    EXPECT_EQ(log.sceneStarts().at("Scene"), 2);
}

}  // namespace
