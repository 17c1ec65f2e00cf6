#include "engine/audio/SimulatedAudioBackend.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>

#include "engine/core/Director.h"
#include "engine/core/Log.h"

namespace engine {

namespace {

// Float ticks of 1/60 s do not add up exactly; a track counts as over this close to its end.
constexpr double kEndTolerance = 1e-6;

using Bytes = std::vector<uint8_t>;

uint32_t le32(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24; }

uint64_t le64(const uint8_t* p) { return le32(p) | uint64_t(le32(p + 4)) << 32; }

bool startsWith(const Bytes& data, size_t pos, const char* tag) {
    size_t n = std::strlen(tag);
    return pos + n <= data.size() && std::memcmp(data.data() + pos, tag, n) == 0;
}

std::optional<double> wavSeconds(const Bytes& data) {
    if (!startsWith(data, 0, "RIFF") || !startsWith(data, 8, "WAVE")) return std::nullopt;
    uint32_t byteRate = 0;
    std::optional<uint64_t> dataBytes;
    for (uint64_t pos = 12; pos + 8 <= data.size();) {
        uint64_t length = le32(&data[pos + 4]);
        uint64_t body = pos + 8;
        if (startsWith(data, pos, "fmt ") && length >= 16 && body + 16 <= data.size()) {
            byteRate = le32(&data[body + 8]);
        } else if (startsWith(data, pos, "data")) {
            // Streamed files leave the size at its maximum; only the bytes present can play.
            dataBytes = std::min<uint64_t>(length, data.size() - body);
        }
        pos = body + length + (length & 1);
    }
    if (byteRate == 0 || !dataBytes) return std::nullopt;
    return double(*dataBytes) / byteRate;
}

struct MpegFrame {
    size_t bytes = 0;
    int samples = 0;
    int rate = 0;
};

std::optional<MpegFrame> mpegFrameAt(const Bytes& data, size_t pos) {
    if (pos + 4 > data.size()) return std::nullopt;
    const uint8_t* h = &data[pos];
    if (h[0] != 0xFF || (h[1] & 0xE0) != 0xE0) return std::nullopt;
    int version = (h[1] >> 3) & 3;  // 0: MPEG 2.5, 1: reserved, 2: MPEG 2, 3: MPEG 1
    int layer = (h[1] >> 1) & 3;    // 1: III, 2: II, 3: I, 0: reserved
    int bitrateIndex = h[2] >> 4;
    int rateIndex = (h[2] >> 2) & 3;
    int padding = (h[2] >> 1) & 1;
    if (version == 1 || layer == 0 || bitrateIndex == 0 || bitrateIndex == 15 || rateIndex == 3)
        return std::nullopt;

    static constexpr int kKbps[5][14] = {
        {32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448},  // MPEG 1, I
        {32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384},     // MPEG 1, II
        {32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320},      // MPEG 1, III
        {32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256},     // MPEG 2, I
        {8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},          // MPEG 2, II/III
    };
    static constexpr int kRates[3] = {44100, 48000, 32000};
    bool mpeg1 = version == 3;
    int row = mpeg1 ? 3 - layer : (layer == 3 ? 3 : 4);
    int bitrate = kKbps[row][bitrateIndex - 1] * 1000;

    MpegFrame frame;
    frame.rate = kRates[rateIndex] >> (mpeg1 ? 0 : version == 2 ? 1 : 2);
    if (layer == 3) {
        frame.samples = 384;
        frame.bytes = size_t(12 * bitrate / frame.rate + padding) * 4;
    } else {
        frame.samples = layer == 1 && !mpeg1 ? 576 : 1152;
        frame.bytes = size_t(frame.samples / 8 * bitrate / frame.rate + padding);
    }
    return frame;
}

// Encoders put a silent first frame naming the stream's totals; players skip it.
bool isInfoFrame(const Bytes& data, size_t pos, size_t bytes) {
    size_t end = std::min(pos + std::min<size_t>(bytes, 64), data.size());
    for (size_t p = pos + 4; p + 4 <= end; ++p) {
        if (startsWith(data, p, "Xing") || startsWith(data, p, "Info") || startsWith(data, p, "VBRI"))
            return true;
    }
    return false;
}

std::optional<double> mp3Seconds(const Bytes& data) {
    size_t pos = 0;
    if (startsWith(data, 0, "ID3") && data.size() >= 10) {
        size_t tagSize = size_t(data[6] & 0x7F) << 21 | size_t(data[7] & 0x7F) << 14 |
                         size_t(data[8] & 0x7F) << 7 | size_t(data[9] & 0x7F);
        pos = 10 + tagSize + ((data[5] & 0x10) ? 10 : 0);
    }
    double seconds = 0;
    size_t frames = 0;
    bool inStep = false;
    while (pos + 4 <= data.size()) {
        auto frame = mpegFrameAt(data, pos);
        if (frame && pos + frame->bytes <= data.size()) {
            size_t next = pos + frame->bytes;
            // Out of step (at the start, after garbage), a lone header may be chance bytes:
            // trust it only when the next frame follows where it says.
            if (inStep || next == data.size() || mpegFrameAt(data, next)) {
                if (frames > 0 || !isInfoFrame(data, pos, frame->bytes))
                    seconds += double(frame->samples) / frame->rate;
                ++frames;
                inStep = true;
                pos = next;
                continue;
            }
        }
        inStep = false;
        ++pos;
    }
    if (frames == 0) return std::nullopt;
    return seconds;
}

std::optional<double> oggVorbisSeconds(const Bytes& data) {
    if (!startsWith(data, 0, "OggS")) return std::nullopt;
    static constexpr char kVorbis[] = "\x01vorbis";
    auto searchEnd = data.begin() + std::min<size_t>(data.size(), 256);
    auto header = std::search(data.begin(), searchEnd, kVorbis, kVorbis + 7);
    size_t rateAt = size_t(header - data.begin()) + 12;
    if (header == searchEnd || rateAt + 4 > data.size()) return std::nullopt;
    uint32_t rate = le32(&data[rateAt]);
    for (size_t pos = data.size() >= 14 ? data.size() - 14 : 0; rate > 0 && pos > 0; --pos) {
        if (startsWith(data, pos, "OggS")) return double(le64(&data[pos + 6])) / rate;
    }
    return std::nullopt;
}

}  // namespace

std::optional<double> SimulatedAudioBackend::readDuration(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    Bytes data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (startsWith(data, 0, "RIFF")) return wavSeconds(data);
    if (startsWith(data, 0, "OggS")) return oggVorbisSeconds(data);
    return mp3Seconds(data);
}

SimulatedAudioBackend::SimulatedAudioBackend()
    : directorAtUpdate_(Director::instance().elapsedTime()) {}

double SimulatedAudioBackend::now() const {
    // A call made during a tick belongs to that tick's end, which the director has reached
    // already and update() not yet; so a track started from a timer lasts its exact length.
    double director = Director::instance().elapsedTime();
    double ahead = director >= directorAtUpdate_ ? director - directorAtUpdate_ : director;
    return clock_ + ahead;
}

double SimulatedAudioBackend::positionOf(const Sound& sound) const {
    return sound.pausedAt.value_or(now()) - sound.startedAt;
}

bool SimulatedAudioBackend::hasRunOut(const Sound& sound) const {
    return !sound.loop && positionOf(sound) + kEndTolerance >= sound.length;
}

double SimulatedAudioBackend::lengthOf(const std::string& path) {
    if (auto it = lengths_.find(path); it != lengths_.end()) return it->second;
    std::optional<double> seconds = readDuration(path);
    if (!seconds) {
        log("audio: cannot read the length of %s; playing it as %g s", path.c_str(), kDefaultSeconds);
    }
    return lengths_[path] = seconds.value_or(kDefaultSeconds);
}

AudioCall& SimulatedAudioBackend::record(AudioCall::Op op) {
    AudioCall& call = calls_.emplace_back();
    call.op = op;
    call.time = now();
    return call;
}

SimulatedAudioBackend::Sound SimulatedAudioBackend::start(const std::string& path, bool loop) {
    Sound sound;
    sound.loop = loop;
    sound.length = lengthOf(path);
    sound.startedAt = now();
    return sound;
}

bool SimulatedAudioBackend::playMusic(const std::string& path, bool loop) {
    AudioCall& call = record(AudioCall::Op::PlayMusic);
    call.path = path;
    call.loop = loop;
    music_.reset();
    loadedMusic_ = path;
    if (path.empty()) return false;
    music_ = start(path, loop);
    return true;
}

void SimulatedAudioBackend::stopMusic(bool releaseData) {
    record(AudioCall::Op::StopMusic).release = releaseData;
    music_.reset();
    if (releaseData) loadedMusic_.clear();
}

void SimulatedAudioBackend::pauseMusic() {
    record(AudioCall::Op::PauseMusic);
    if (music_ && !music_->pausedAt) music_->pausedAt = now();
}

void SimulatedAudioBackend::resumeMusic() {
    record(AudioCall::Op::ResumeMusic);
    if (music_ && music_->pausedAt) {
        music_->startedAt += now() - *music_->pausedAt;
        music_->pausedAt.reset();
    }
}

bool SimulatedAudioBackend::isMusicPlaying() const {
    return music_ && !music_->pausedAt && !hasRunOut(*music_);
}

void SimulatedAudioBackend::setMusicVolume(float volume) {
    record(AudioCall::Op::SetMusicVolume).volume = volume;
    musicVolume_ = volume;
}

unsigned SimulatedAudioBackend::playEffect(const std::string& path, bool loop) {
    AudioCall& call = record(AudioCall::Op::PlayEffect);
    call.path = path;
    call.loop = loop;
    if (path.empty()) return 0;
    call.effect = nextEffect_++;
    effects_[call.effect] = start(path, loop);
    return call.effect;
}

void SimulatedAudioBackend::stopEffect(unsigned id) {
    record(AudioCall::Op::StopEffect).effect = id;
    effects_.erase(id);
}

void SimulatedAudioBackend::stopAllEffects() {
    record(AudioCall::Op::StopAllEffects);
    effects_.clear();
}

bool SimulatedAudioBackend::isEffectPlaying(unsigned id) const {
    auto it = effects_.find(id);
    return it != effects_.end() && !hasRunOut(it->second);
}

void SimulatedAudioBackend::update(float dt) {
    clock_ += dt;
    directorAtUpdate_ = Director::instance().elapsedTime();
    std::erase_if(effects_, [this](const auto& entry) { return hasRunOut(entry.second); });
}

void SimulatedAudioBackend::reset() {
    music_.reset();
    loadedMusic_.clear();
    musicVolume_ = 1;
    effects_.clear();
    calls_.clear();
    lengths_.clear();
}

}  // namespace engine
