/*
 * Stands in for a sound device: it plays nothing, but logs each command with its time and works
 * out what would be sounding. A sound is a start time, a length read from the real file and an
 * optional pause time, all measured on the clock that now() gives. Whether it is still playing is
 * computed on demand from those, so update() only advances the clock and drops finished effects.
 * Lengths are cached by path until reset().
 */
#include "engine/audio/SimulatedAudioBackend.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>

#include <mpg123.h>

#include "engine/core/Director.h"
#include "engine/core/Log.h"

namespace engine {

namespace {

// Float ticks of 1/60 s do not add up exactly; a track counts as over this close to its end.
constexpr double kEndTolerance = 1e-6;

using Bytes = std::vector<uint8_t>;

// Little-endian bytes 44 AC 00 00 give 0xAC44, or 44100. The last byte is widened to unsigned
// first because a value of 0x80 or more shifted by 24 would not fit an int.
uint32_t le32(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24; }

uint64_t le64(const uint8_t* p) { return le32(p) | uint64_t(le32(p + 4)) << 32; }

// False when the tag would run past the end, so callers may probe near the end of the data.
bool startsWith(const Bytes& data, size_t pos, const char* tag) {
    size_t n = std::strlen(tag);
    return pos + n <= data.size() && std::memcmp(data.data() + pos, tag, n) == 0;
}

// Walks the chunks after the 12-byte RIFF header and divides the size of the sample data by the
// byte rate. For 16-bit stereo at 44100 Hz the rate is 176400, so 88200 data bytes last 0.5 s.
// Gives nothing if either value is missing or the rate is zero.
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
        // Chunks are padded to an even size: a 5-byte body at 20 puts the next chunk at 26. The
        // 64-bit position cannot wrap when a length is near the 32-bit maximum.
        pos = body + length + (length & 1);
    }
    if (byteRate == 0 || !dataBytes) return std::nullopt;
    return double(*dataBytes) / byteRate;
}

// mpg123 reads the file's bytes, already in memory, through these: the file is read once.
struct MemoryStream {
    const Bytes& data;
    size_t position = 0;
};

// Returning 0 tells mpg123 that the data has ended. The n > 0 test also avoids copying from the
// null pointer an empty vector may hold.
mpg123_ssize_t readMemory(void* handle, void* buffer, size_t bytes) {
    auto& stream = *static_cast<MemoryStream*>(handle);
    const size_t n = std::min(bytes, stream.data.size() - stream.position);
    if (n > 0) std::memcpy(buffer, stream.data.data() + stream.position, n);
    stream.position += n;
    return static_cast<mpg123_ssize_t>(n);
}

// Follows lseek: returns the new offset, or -1 with the position unchanged. Seeking exactly to the
// end is allowed, and the next read then gives 0.
off_t seekMemory(void* handle, off_t offset, int whence) {
    auto& stream = *static_cast<MemoryStream*>(handle);
    const off_t base = whence == SEEK_SET   ? 0
                       : whence == SEEK_CUR ? static_cast<off_t>(stream.position)
                                            : static_cast<off_t>(stream.data.size());
    const off_t target = base + offset;
    if (whence < SEEK_SET || whence > SEEK_END || target < 0 || target > static_cast<off_t>(stream.data.size())) {
        return -1;
    }
    stream.position = static_cast<size_t>(target);
    return target;
}

// The decoder's own count of the samples a player sends out: encoders add a delay at the start
// and padding at the end, which a gapless decoder drops and a walk over the frames would not.
std::optional<double> mp3Seconds(const Bytes& data) {
    // The static makes mpg123_init() run once per process, and its result stands for all later
    // files.
    static const bool ready = mpg123_init() == MPG123_OK;
    if (!ready) return std::nullopt;
    int error = MPG123_OK;
    mpg123_handle* handle = mpg123_new(nullptr, &error);
    if (!handle) return std::nullopt;
    std::optional<double> seconds;
    mpg123_param(handle, MPG123_ADD_FLAGS, MPG123_GAPLESS | MPG123_QUIET, 0);
    MemoryStream stream{data};
    long rate = 0;
    int channels = 0, encoding = 0;
    // Order matters: the reader is installed before the open, and the format gives the rate. The
    // scan then walks the whole stream, so mpg123_length() returns an exact count and not an
    // estimate.
    if (mpg123_replace_reader_handle(handle, readMemory, seekMemory, nullptr) == MPG123_OK &&
        mpg123_open_handle(handle, &stream) == MPG123_OK &&
        mpg123_getformat(handle, &rate, &channels, &encoding) == MPG123_OK && rate > 0 &&
        mpg123_scan(handle) == MPG123_OK) {
        // Samples are counted per channel, so 66150 at 44100 Hz last 1.5 s whether mono or stereo.
        const off_t samples = mpg123_length(handle);
        if (samples > 0) seconds = double(samples) / double(rate);
    }
    mpg123_close(handle);
    mpg123_delete(handle);
    return seconds;
}

// Takes the sample rate from the Vorbis identification header and the total sample count from the
// last Ogg page. A total of 96000 at 48000 Hz gives 2 s.
std::optional<double> oggVorbisSeconds(const Bytes& data) {
    if (!startsWith(data, 0, "OggS")) return std::nullopt;
    static constexpr char kVorbis[] = "\x01vorbis";
    auto searchEnd = data.begin() + std::min<size_t>(data.size(), 256);
    auto header = std::search(data.begin(), searchEnd, kVorbis, kVorbis + 7);
    // The rate follows the 7-byte signature, a 4-byte version and a 1-byte channel count, hence
    // 12.
    size_t rateAt = size_t(header - data.begin()) + 12;
    if (header == searchEnd || rateAt + 4 > data.size()) return std::nullopt;
    uint32_t rate = le32(&data[rateAt]);
    // Searches backwards for the last page header. Starting 14 bytes from the end leaves room for
    // the 8-byte granule position at offset 6, which in Vorbis counts samples per channel.
    for (size_t pos = data.size() >= 14 ? data.size() - 14 : 0; rate > 0 && pos > 0; --pos) {
        if (startsWith(data, pos, "OggS")) return double(le64(&data[pos + 6])) / rate;
    }
    return std::nullopt;
}

}  // namespace

std::optional<double> SimulatedAudioBackend::readDuration(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    Bytes data;
    char chunk[1 << 16];
    while (in.read(chunk, sizeof chunk) || in.gcount() > 0) data.insert(data.end(), chunk, chunk + in.gcount());
    // The leading bytes choose the parser, not the file extension. Anything without a RIFF or Ogg
    // tag is tried as MP3.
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
    // With clock_ at 2, the director at 5 on the last update and at 5.25 now, the result is 2.25.
    // A director time below the stored one means it was reset to zero, so all of its time counts
    // as ahead.
    double ahead = director >= directorAtUpdate_ ? director - directorAtUpdate_ : director;
    return clock_ + ahead;
}

// A paused sound's position is frozen: started at 2 and paused at 5, it stays at 3 however late it
// is asked.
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
    // The fallback is cached too, so an unreadable file is logged once until reset().
    return lengths_[path] = seconds.value_or(kDefaultSeconds);
}

// Callers fill in the remaining fields through the returned reference; nothing they do before
// finishing with it records another call.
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

// The call is recorded even for an empty path, which ends the current track and returns false. An
// unreadable file still returns true and plays for the fallback length.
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
    // A second pause keeps the first pause time, so the position does not jump.
    if (music_ && !music_->pausedAt) music_->pausedAt = now();
}

void SimulatedAudioBackend::resumeMusic() {
    record(AudioCall::Op::ResumeMusic);
    if (music_ && music_->pausedAt) {
        // Moving the start by the time spent paused keeps the position: started at 2, paused at 5
        // and resumed at 9, the start becomes 6 and the position is still 3.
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

// Finished effects stay in the map until update(), so they are filtered out here. Paused ones
// count as playing.
int SimulatedAudioBackend::effectsPlaying() const {
    return static_cast<int>(std::count_if(effects_.begin(), effects_.end(),
                                          [this](const auto& entry) { return !hasRunOut(entry.second); }));
}

void SimulatedAudioBackend::pauseEffects() {
    record(AudioCall::Op::PauseEffects);
    for (auto& [id, sound] : effects_) {
        if (!sound.pausedAt) sound.pausedAt = now();
    }
}

void SimulatedAudioBackend::resumeEffects() {
    record(AudioCall::Op::ResumeEffects);
    for (auto& [id, sound] : effects_) {
        if (!sound.pausedAt) continue;
        sound.startedAt += now() - *sound.pausedAt;
        sound.pausedAt.reset();
    }
}

void SimulatedAudioBackend::setEffectsVolume(float volume) {
    record(AudioCall::Op::SetEffectsVolume).volume = volume;
    effectsVolume_ = volume;
}

bool SimulatedAudioBackend::isEffectPlaying(unsigned id) const {
    auto it = effects_.find(id);
    return it != effects_.end() && !hasRunOut(it->second);
}

void SimulatedAudioBackend::update(float dt) {
    clock_ += dt;
    // Both clock values must be current before the sweep below, because hasRunOut() reads them
    // through now().
    directorAtUpdate_ = Director::instance().elapsedTime();
    std::erase_if(effects_, [this](const auto& entry) { return hasRunOut(entry.second); });
}

// Assigns the volumes directly, since the setters would add to the call log. The clock and the
// effect ids carry on, so an id from before the reset is not handed out again straight away.
void SimulatedAudioBackend::reset() {
    music_.reset();
    loadedMusic_.clear();
    musicVolume_ = 1;
    effectsVolume_ = 1;
    effects_.clear();
    calls_.clear();
    lengths_.clear();
}

}  // namespace engine
