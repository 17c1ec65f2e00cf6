// Loudness of the pack's sounds, measured with an EBU R128 meter on the decoded MP3s: each kind
// at its level (voices loudest, effects under them, music well under both, idle repeats under
// the music), and in each room a voice over the music stays clear and the sum does not clip;
// every loop runs on over its seam without a click.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "content/generator/Manifest.h"
#include "content/generator/Sounds.h"
#include "content/generator/Synth.h"
#include "tests/content/DecodeMp3.h"

using content::Entry;
using content::Kind;

namespace {

constexpr int kRate = 22050;
constexpr double kTwoPi = 6.283185307179586;

struct Decoded {
    std::vector<float> samples;
    double lufs = -70;
    float peak = 0;
};

const std::map<std::string, Decoded>& packSounds() {
    static const std::map<std::string, Decoded> sounds = [] {
        std::map<std::string, Decoded> out;
        for (const Entry& e : content::loadManifest(PLAYROOM_SOURCE_DIR "/content/manifest.txt").entries) {
            if (e.kind != Kind::Sound) continue;
            Decoded d;
            d.samples = content::decodeMp3(PLAYROOM_CONTENT_DIR "/" + e.path, kRate);
            d.lufs = content::loudnessOf(d.samples, kRate);
            for (float v : d.samples) d.peak = std::max(d.peak, std::fabs(v));
            out[e.path] = std::move(d);
        }
        return out;
    }();
    return sounds;
}

const std::vector<Entry>& soundEntries() {
    static const std::vector<Entry> entries = [] {
        std::vector<Entry> out;
        for (const Entry& e : content::loadManifest(PLAYROOM_SOURCE_DIR "/content/manifest.txt").entries) {
            if (e.kind == Kind::Sound) out.push_back(e);
        }
        return out;
    }();
    return entries;
}

std::vector<float> tone(double hz, double seconds, float amplitude) {
    std::vector<float> out(static_cast<size_t>(seconds * kRate));
    for (size_t i = 0; i < out.size(); ++i)
        out[i] = amplitude * static_cast<float>(std::sin(kTwoPi * hz * static_cast<double>(i) / kRate));
    return out;
}

/// The step from a loop's last sample to its first, over the largest step the music itself
/// takes within 20 ms either side of the seam: above 1 the seam clicks.
double seamClick(const std::vector<float>& loop) {
    const size_t n = loop.size(), near = std::min(n / 2, static_cast<size_t>(kRate / 50));
    double largest = 1e-4;
    for (size_t i = 0; i + 1 < near; ++i) {
        largest = std::max(largest, static_cast<double>(std::fabs(loop[i + 1] - loop[i])));
        largest = std::max(largest, static_cast<double>(std::fabs(loop[n - 1 - i] - loop[n - 2 - i])));
    }
    return std::fabs(loop[0] - loop[n - 1]) / largest;
}

TEST(Loudness, NormalisingReachesTheTargetUnlessThePeakWouldPassTheLimit) {
    // A steady tone reaches any sensible target; a lone click among near silence stops at the limit.
    std::vector<float> steady = tone(440, 2, 0.05f);
    content::normaliseLoudness(&steady, kRate, -20, 0.89f);
    EXPECT_NEAR(content::loudnessOf(steady, kRate), -20, 0.2);

    std::vector<float> click = tone(440, 2, 0.001f);
    click[kRate] = 0.5f;
    content::normaliseLoudness(&click, kRate, -10, 0.89f);
    float peak = 0;
    for (float v : click) peak = std::max(peak, std::fabs(v));
    EXPECT_NEAR(peak, 0.89f, 1e-3f);
    EXPECT_LT(content::loudnessOf(click, kRate), -10);

    std::vector<float> silence(kRate, 0.0f);
    EXPECT_EQ(content::normaliseLoudness(&silence, kRate, -20, 0.89f), 0);
}

TEST(Loudness, ShortSoundsAreMeasuredToo) {
    // Shorter than the meter's 400 ms window: measured, not reported as silence.
    EXPECT_NEAR(content::loudnessOf(tone(1000, 0.1, 0.1f), kRate),
                content::loudnessOf(tone(1000, 2, 0.1f), kRate), 0.5);
}

TEST(PackLoudness, EachSoundIsAtItsKindsLevel) {
    for (const Entry& e : soundEntries()) {
        const Decoded& d = packSounds().at(e.path);
        ASSERT_FALSE(d.samples.empty()) << e.path;
        const content::Level level = content::levelOf(e);
        EXPECT_LT(d.lufs, level.lufs + 1.0) << e.path;
        EXPECT_LT(d.peak, level.peak + 0.05f) << e.path;
        // Only a sound whose peak reached the limit may stay well under its target; the
        // encoder's low-pass takes a little from hissing effects.
        if (d.peak < level.peak * 0.9f) {
            EXPECT_GT(d.lufs, level.lufs - 2.5) << e.path << " peak " << d.peak;
        }
    }
}

TEST(PackLoudness, KindsAreOrderedVoicesEffectsMusicIdle) {
    Entry voice, effect, music, idle;
    voice.recipe = "voice";
    effect.recipe = "effect";
    music.recipe = "tune";
    music.settings["use"] = "loop";
    idle = effect;
    idle.settings["level"] = "idle";
    const auto lufs = [](const Entry& e) { return content::levelOf(e).lufs; };
    EXPECT_GE(lufs(voice) - lufs(music), 8) << "a voice stays clear over music";
    EXPECT_GT(lufs(effect), lufs(music));
    EXPECT_LT(lufs(effect), lufs(voice));
    EXPECT_LT(lufs(idle), lufs(music));
    EXPECT_LT(content::levelOf(voice).peak + content::levelOf(music).peak, 1.0f);
}

TEST(PackLoudness, InEachRoomAVoiceOverTheMusicStaysClearTheSumDoesNotClipAndIdleRepeatsStayUnder) {
    int pairs = 0;
    for (const Entry& music : soundEntries()) {
        if (music.recipe != "tune" || music.get("use") != "loop") continue;
        const Decoded& m = packSounds().at(music.path);
        for (const Entry& voice : soundEntries()) {
            const bool shared = std::any_of(voice.screens.begin(), voice.screens.end(),
                                            [&](const std::string& s) { return music.usedBy(s); });
            if (!shared) continue;
            const Decoded& v = packSounds().at(voice.path);
            if (voice.get("level") == "idle") {
                EXPECT_LT(v.lufs, m.lufs - 2) << "idle " << voice.path << " under " << music.path;
                continue;
            }
            if (voice.recipe != "voice") continue;
            EXPECT_GE(v.lufs - m.lufs, 6.0) << voice.path << " over " << music.path;
            // The voice may start anywhere in the loop: try it at the loudest stretch too.
            size_t loudest = 0;
            for (size_t i = 0; i < m.samples.size(); ++i) {
                if (std::fabs(m.samples[i]) > std::fabs(m.samples[loudest])) loudest = i;
            }
            for (size_t start :
                 {size_t{0}, loudest > v.samples.size() / 2 ? loudest - v.samples.size() / 2 : 0}) {
                float peak = 0;
                for (size_t i = 0; i < v.samples.size() && start + i < m.samples.size(); ++i)
                    peak = std::max(peak, std::fabs(v.samples[i] + m.samples[start + i]));
                EXPECT_LT(peak, 1.0f) << voice.path << " over " << music.path << " from sample " << start;
            }
            ++pairs;
        }
    }
    EXPECT_GT(pairs, 0) << "the manifest has rooms with both voices and music";
}

TEST(PackMusic, EveryLoopRunsOnOverItsSeamWithoutAClick) {
    // A tone cut partway through a wave clicks; one that ends on a whole wave steps over its
    // seam as it steps everywhere else.
    EXPECT_GT(seamClick(tone(441, 1.005, 0.2f)), 2);
    EXPECT_NEAR(seamClick(tone(441, 1, 0.2f)), 1, 0.01);

    int loops = 0;
    for (const Entry& e : soundEntries()) {
        if (e.recipe != "tune" || e.get("use") != "loop") continue;
        ++loops;
        const std::vector<float>& samples = packSounds().at(e.path).samples;
        ASSERT_GT(samples.size(), static_cast<size_t>(kRate)) << e.path;
        EXPECT_LE(seamClick(samples), 1) << e.path << " clicks where it starts again";
    }
    EXPECT_GT(loops, 0);
}

}  // namespace
