// The pack's English voice lines as a listener hears them: a speech recogniser (pocketsphinx
// with its US English model) writes down each distinct line from its MP3, and across the pack
// it gets most words right. A buzzy or mumbled voice fails here long before a child gives up.
#include <gtest/gtest.h>
#include <pocketsphinx.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <numeric>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "content/generator/Manifest.h"
#include "tests/content/DecodeMp3.h"

using content::Entry;
using content::Kind;

namespace {

constexpr int kPackRate = 22050;
constexpr int kModelRate = 16000;  // the rate the acoustic model was trained at
constexpr const char* kModel = "/usr/share/pocketsphinx/model/en-us";

/// Lower-case words, punctuation dropped and hyphens splitting words ("Grown-ups" is two).
std::vector<std::string> wordsOf(const std::string& text) {
    std::string cleaned;
    for (char c : text) {
        const auto u = static_cast<unsigned char>(c);
        cleaned += std::isalpha(u) || c == '\'' ? static_cast<char>(std::tolower(u)) : ' ';
    }
    std::vector<std::string> out;
    std::istringstream in(cleaned);
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

/// Words to insert, delete or replace to turn `said` into `heard`.
size_t wordErrors(const std::vector<std::string>& said, const std::vector<std::string>& heard) {
    std::vector<size_t> row(heard.size() + 1);
    for (size_t j = 0; j < row.size(); ++j) row[j] = j;
    for (size_t i = 1; i <= said.size(); ++i) {
        size_t diagonal = row[0];
        row[0] = i;
        for (size_t j = 1; j <= heard.size(); ++j) {
            const size_t replaced = diagonal + (said[i - 1] == heard[j - 1] ? 0 : 1);
            diagonal = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, replaced});
        }
    }
    return row[heard.size()];
}

/// `samples` at `from` Hz resampled to `to` Hz through a windowed-sinc low-pass under the
/// lower Nyquist frequency, so nothing folds into the speech band.
std::vector<float> resample(const std::vector<float>& samples, int from, int to) {
    constexpr double kPi = 3.141592653589793;
    constexpr long kTaps = 32;                               // each side
    const double cutoff = 0.45 * std::min(from, to) / from;  // of the input rate
    // An output sample falls at one of `phases` offsets between input samples: one set of
    // filter taps for each.
    const long phases = to / std::gcd(from, to);
    std::vector<double> taps(static_cast<size_t>(phases * 2 * kTaps));
    for (long p = 0; p < phases; ++p) {
        const double offset = static_cast<double>(p * from % to) / to;
        for (long t = 0; t < 2 * kTaps; ++t) {
            const double x = static_cast<double>(t - kTaps + 1) - offset;
            const double sinc = x == 0 ? 1 : std::sin(2 * kPi * cutoff * x) / (2 * kPi * cutoff * x);
            taps[static_cast<size_t>(p * 2 * kTaps + t)] =
                2 * cutoff * sinc * (0.5 + 0.5 * std::cos(kPi * x / kTaps));
        }
    }
    std::vector<float> out(samples.size() * static_cast<size_t>(to) / static_cast<size_t>(from));
    for (size_t k = 0; k < out.size(); ++k) {
        const long first = static_cast<long>(k) * from / to - kTaps + 1;
        const double* tap = &taps[static_cast<size_t>(static_cast<long>(k) % phases * 2 * kTaps)];
        double sum = 0;
        for (long t = 0; t < 2 * kTaps; ++t) {
            const long i = first + t;
            if (i >= 0 && i < static_cast<long>(samples.size()))
                sum += samples[static_cast<size_t>(i)] * tap[t];
        }
        out[k] = static_cast<float>(sum);
    }
    return out;
}

/// A recogniser of US English speech; one per thread.
class Recogniser {
public:
    Recogniser() {
        const std::string model = kModel;
        config_ =
            cmd_ln_init(nullptr, ps_args(), TRUE, "-hmm", (model + "/en-us").c_str(), "-lm",
                        (model + "/en-us.lm.bin").c_str(), "-dict", (model + "/cmudict-en-us.dict").c_str(),
                        // Fewer paths followed at once: a third of the time, as many words right.
                        "-maxhmmpf", "2000", "-maxwpf", "10", "-logfn", "/dev/null", nullptr);
        if (config_) decoder_ = ps_init(config_);
    }
    ~Recogniser() {
        if (decoder_) ps_free(decoder_);
        if (config_) cmd_ln_free_r(config_);
    }
    Recogniser(const Recogniser&) = delete;
    Recogniser& operator=(const Recogniser&) = delete;

    bool ready() const { return decoder_ != nullptr; }

    /// What the recogniser hears in one whole utterance at 16 kHz.
    std::string hear(const std::vector<float>& samples) {
        std::vector<int16> pcm(samples.size());
        for (size_t i = 0; i < samples.size(); ++i)
            pcm[i] = static_cast<int16>(std::lround(std::clamp(samples[i], -1.0f, 1.0f) * 32767));
        ps_start_utt(decoder_);
        ps_process_raw(decoder_, pcm.data(), pcm.size(), FALSE, TRUE);
        ps_end_utt(decoder_);
        const char* heard = ps_get_hyp(decoder_, nullptr);
        return heard ? heard : "";
    }

private:
    cmd_ln_t* config_ = nullptr;
    ps_decoder_t* decoder_ = nullptr;
};

struct Line {
    std::string text, file, heard;
    size_t words = 0, errors = 0;
};

/// Each distinct English voice line of the manifest once, with the file that says it.
std::vector<Line> voiceLines() {
    std::vector<Line> lines;
    std::map<std::string, bool> seen;
    for (const Entry& e : content::loadManifest(PLAYROOM_SOURCE_DIR "/content/manifest.txt").entries) {
        if (e.kind != Kind::Sound || e.recipe != "voice" || seen[e.get("text")]) continue;
        seen[e.get("text")] = true;
        lines.push_back({e.get("text"), PLAYROOM_CONTENT_DIR "/" + e.path, "", 0, 0});
    }
    return lines;
}

TEST(Speech, WordErrorsCountEditsOfWholeWords) {
    EXPECT_EQ(wordsOf("Grown-ups only."), (std::vector<std::string>{"grown", "ups", "only"}));
    EXPECT_EQ(wordsOf("Let's play!"), (std::vector<std::string>{"let's", "play"}));
    const std::vector<std::string> said = wordsOf("where is the red flower");
    EXPECT_EQ(wordErrors(said, said), 0u);
    EXPECT_EQ(wordErrors(said, wordsOf("where is red flour")), 2u);           // one left out, one replaced
    EXPECT_EQ(wordErrors(said, wordsOf("where is the red red flower")), 1u);  // one added
    EXPECT_EQ(wordErrors(said, {}), said.size());
}

TEST(Speech, ResamplingKeepsTheSpeechBandAndDropsWhatWouldFold) {
    const auto tone = [](double hz) {
        std::vector<float> out(kPackRate);
        for (size_t i = 0; i < out.size(); ++i)
            out[i] = 0.5f * static_cast<float>(
                                std::sin(6.283185307179586 * hz * static_cast<double>(i) / kPackRate));
        return out;
    };
    const auto level = [](const std::vector<float>& s) {
        double sum = 0;
        for (size_t i = s.size() / 4; i < s.size() * 3 / 4; ++i) sum += static_cast<double>(s[i]) * s[i];
        return std::sqrt(sum / static_cast<double>(s.size() / 2));
    };
    const std::vector<float> kept = resample(tone(1000), kPackRate, kModelRate);
    EXPECT_EQ(kept.size(), static_cast<size_t>(kModelRate));
    EXPECT_NEAR(level(kept), 0.5 / std::sqrt(2.0), 0.02);
    EXPECT_LT(level(resample(tone(9500), kPackRate, kModelRate)), 0.02) << "above 8 kHz folds down";
}

TEST(Speech, ARecogniserWritesDownMostWordsOfTheVoiceLines) {
    std::vector<Line> lines = voiceLines();
    ASSERT_GT(lines.size(), 100u);
    // A decoder's noise and level estimates run on from line to line, so each of two decoders
    // hears a fixed half of the lines in a fixed order: the same figure on every machine. They
    // are made one after the other (their set-up shares the library's log state).
    constexpr size_t kDecoders = 2;
    std::vector<std::unique_ptr<Recogniser>> recognisers;
    for (size_t d = 0; d < kDecoders; ++d) {
        recognisers.push_back(std::make_unique<Recogniser>());
        ASSERT_TRUE(recognisers.back()->ready()) << "no US English model under " << kModel;
    }
    std::vector<std::thread> pool;
    for (size_t d = 0; d < kDecoders; ++d) {
        pool.emplace_back([&, d] {
            for (size_t i = d; i < lines.size(); i += kDecoders) {
                Line& line = lines[i];
                const std::vector<float> samples = content::decodeMp3(line.file, kPackRate);
                line.heard =
                    samples.empty() ? "" : recognisers[d]->hear(resample(samples, kPackRate, kModelRate));
                line.words = wordsOf(line.text).size();
                line.errors = wordErrors(wordsOf(line.text), wordsOf(line.heard));
            }
        });
    }
    for (std::thread& t : pool) t.join();

    size_t words = 0, errors = 0, exact = 0;
    std::ostringstream misheard;
    for (const Line& line : lines) {
        words += line.words;
        errors += line.errors;
        exact += line.errors == 0;
        if (line.errors) misheard << "  \"" << line.text << "\" heard as \"" << line.heard << "\"\n";
    }
    const double wordError = 100.0 * static_cast<double>(errors) / static_cast<double>(words);
    std::printf("voice lines: %zu, words: %zu, word error %.1f%%, %zu lines heard exactly\n", lines.size(),
                words, wordError, exact);
    EXPECT_LE(wordError, 40) << "misheard lines:\n" << misheard.str();
}

}  // namespace
