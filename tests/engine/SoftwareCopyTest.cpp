// The engine's own upright copy into a software frame against SDL's software renderer drawing
// the same copy: where sameAsSdl says so, every byte must match.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cctype>
#include <climits>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "engine/render/SoftwareCopy.h"

using namespace engine::software_copy;

namespace {

// One copy to check, run as a test of its own. The copy functions get src and dst as they stand,
// and so does SDL unless atLimit is set. The name in `what` also becomes the test's name, so it
// must stay unique even when its spaces and punctuation are dropped.
struct Case {
    const char* what;
    SDL_Rect src, dst;
    Tint tint;
    Blend blend;
    // At the int limits SDL (which adds in int) goes wrong itself: it is given instead a copy of
    // the same pixels within them, or none (`sdlDst` empty) when nothing is to show.
    bool atLimit = false;
    // The wide limit targets take a single texel, so the width makes no difference as long as the
    // frame's edge is passed. {1, 0, INT_MAX, 1} would end at INT_MAX + 1, which no int holds; {1,
    // 0, 300, 1} covers the same columns, 1 to 199, of the 200.
    SDL_Rect sdlSrc{}, sdlDst{};
};

// Between them the four tints change nothing, colour and alpha together, alpha alone, and colour
// alone, so a shortcut taken for full colour or full alpha is compared with SDL as well as the
// general sum.
constexpr Tint kPlain{255, 255, 255, 255};
constexpr Tint kTinted{200, 100, 255, 128};
constexpr Tint kFaded{255, 255, 255, 90};
constexpr Tint kColoured{230, 240, 250, 255};

// A 37 × 29 picture (odd sizes, so that no step divides evenly) onto a 200 × 150 frame.
const Case kCases[] = {
    {"same size, tinted", {0, 0, 37, 29}, {10, 10, 37, 29}, kTinted, Blend::Normal},
    {"same size, faded", {0, 0, 37, 29}, {10, 10, 37, 29}, kFaded, Blend::Normal},
    {"same size, coloured", {0, 0, 37, 29}, {10, 10, 37, 29}, kColoured, Blend::Normal},
    {"same size", {0, 0, 37, 29}, {10, 10, 37, 29}, kPlain, Blend::Normal},
    {"over the corner, same size", {0, 0, 37, 29}, {-7, -5, 37, 29}, kPlain, Blend::Normal},
    {"part of the picture, same size", {3, 2, 30, 20}, {150, 9, 30, 20}, kPlain, Blend::Normal},
    {"over the corner, scaled", {0, 0, 37, 29}, {-7, -5, 30, 25}, kPlain, Blend::Normal},
    {"shrunk", {0, 0, 37, 29}, {10, 10, 20, 15}, kPlain, Blend::Normal},
    {"shrunk, tinted", {0, 0, 37, 29}, {10, 10, 20, 15}, kTinted, Blend::Normal},
    {"grown, tinted", {0, 0, 37, 29}, {10, 10, 80, 45}, kTinted, Blend::Normal},
    {"grown", {0, 0, 37, 29}, {10, 10, 80, 45}, kPlain, Blend::Normal},
    {"part of the picture, stretched unevenly", {3, 2, 30, 20}, {11, 9, 17, 33}, kTinted, Blend::Normal},
    {"over the top left corner, scaled", {0, 0, 37, 29}, {-7, -5, 30, 25}, kTinted, Blend::Normal},
    {"over the bottom right corner, scaled", {0, 0, 37, 29}, {180, 140, 30, 25}, kFaded, Blend::Normal},
    {"over the corner, same size, tinted", {0, 0, 37, 29}, {-7, -5, 37, 29}, kTinted, Blend::Normal},
    {"a 2 x 2 picture as a 45 px flake", {5, 5, 2, 2}, {20, 20, 45, 45}, kTinted, Blend::Normal},
    {"added, shrunk, tinted", {0, 0, 37, 29}, {10, 10, 20, 15}, kTinted, Blend::Additive},
    {"added, same size", {0, 0, 37, 29}, {10, 10, 37, 29}, kPlain, Blend::Additive},
    {"added, shrunk", {0, 0, 37, 29}, {10, 10, 20, 15}, kPlain, Blend::Additive},
    {"added over the corner, scaled", {0, 0, 37, 29}, {-7, -5, 30, 25}, kPlain, Blend::Additive},
    {"unblended, shrunk, tinted", {0, 0, 37, 29}, {10, 10, 20, 15}, kTinted, Blend::None},
    {"unblended, same size, tinted", {0, 0, 37, 29}, {10, 10, 37, 29}, kTinted, Blend::None},
    {"unblended, shrunk", {0, 0, 37, 29}, {10, 10, 20, 15}, kPlain, Blend::None},
    {"unblended over the corner, scaled", {0, 0, 37, 29}, {-7, -5, 30, 25}, kPlain, Blend::None},
    {"wholly off the frame", {0, 0, 37, 29}, {-60, 10, 40, 30}, kTinted, Blend::Normal},
    // One texel stretched to the int limit is that texel wherever it shows.
    {"a source to the int limit", {1, 0, INT_MAX, 1}, {10, 10, 37, 29}, kPlain, Blend::Normal, true},
    {"a source from the int limit", {INT_MAX, 0, 1, 1}, {10, 10, 5, 5}, kTinted, Blend::Normal, true},
    {"a target to the int limit",
     {3, 4, 1, 1},
     {1, 0, INT_MAX, 1},
     kTinted,
     Blend::Normal,
     true,
     {3, 4, 1, 1},
     {1, 0, 300, 1}},
    {"a target from far left to the int limit",
     {3, 4, 1, 1},
     {-(1 << 30), 5, INT_MAX, 1},
     kPlain,
     Blend::Normal,
     true,
     {3, 4, 1, 1},
     {-1, 5, 300, 1}},
    {"a target to the int limit both ways",
     {3, 4, 1, 1},
     {-5, -3, INT_MAX, INT_MAX},
     kFaded,
     Blend::Additive,
     true,
     {3, 4, 1, 1},
     {-5, -3, 300, 300}},
    {"unblended, a target to the int limit",
     {3, 4, 1, 1},
     {1, 0, INT_MAX, 1},
     kTinted,
     Blend::None,
     true,
     {3, 4, 1, 1},
     {1, 0, 300, 1}},
    {"a target from the int limit", {0, 0, 37, 29}, {INT_MAX, 0, 1, 1}, kPlain, Blend::Normal, true},
    {"a target from the lowest int to just short of the frame",
     {0, 0, 37, 29},
     {INT_MIN, 0, INT_MAX, 10},
     kPlain,
     Blend::Normal,
     true},
};

// Normal leaves the switch by its break and takes the return below, so the function has a value to
// return on every path.
SDL_BlendMode sdlMode(Blend blend) {
    switch (blend) {
        case Blend::None:
            return SDL_BLENDMODE_NONE;
        case Blend::Additive:
            return SDL_BLENDMODE_ADD;
        case Blend::Normal:
            break;
    }
    return SDL_BLENDMODE_BLEND;
}

class SoftwareCopyTest : public ::testing::TestWithParam<Case> {
protected:
    void SetUp() override {
        // A fixed seed gives the same picture and the same background on every run, so a mismatch
        // can be repeated. The picture takes its numbers first; changing its size would change the
        // background too.
        std::mt19937 random(3);
        picture_ = SDL_CreateRGBSurfaceWithFormat(0, 37, 29, 32, SDL_PIXELFORMAT_RGBA32);
        auto* bytes = static_cast<uint8_t*>(picture_->pixels);
        for (int i = 0; i < picture_->pitch * picture_->h; ++i) bytes[i] = static_cast<uint8_t>(random());
        // Clear and solid texels as well as everything between.
        for (int i = 0; i < picture_->w * picture_->h; i += 3) bytes[i * 4 + 3] = i % 2 ? 0 : 255;
        texels_.w = picture_->w;
        texels_.h = picture_->h;
        const auto* first = static_cast<const uint32_t*>(picture_->pixels);
        // Copies the pixels as one run of 37 × 29 values, which holds because a row of 37
        // four-byte pixels is 148 bytes with no padding after it.
        texels_.pixels.assign(first, first + texels_.w * texels_.h);

        // 200 × 150 × 4 = 120,000 bytes, the size of a whole frame. It has to be filled before
        // frame() is called, since both frames start as copies of it, and it stays unchanged
        // afterwards so that a frame can be put back.
        background_.resize(200 * 150 * 4);
        for (uint8_t& b : background_) b = static_cast<uint8_t>(random());
        sdlFrame_ = frame();
        ownFrame_ = frame();
        // The renderer draws straight into sdlFrame_, so its result can be read from that
        // surface's pixels. The surface must therefore outlive the renderer.
        renderer_ = SDL_CreateSoftwareRenderer(sdlFrame_);
        texture_ = SDL_CreateTextureFromSurface(renderer_, picture_);
        SDL_SetTextureScaleMode(texture_, SDL_ScaleModeNearest);  // whatever a window asked for before
    }
    void TearDown() override {
        // The order matters: the texture belongs to the renderer, and destroying the renderer
        // would take its textures along, while the renderer in turn still refers to sdlFrame_.
        SDL_DestroyTexture(texture_);
        SDL_DestroyRenderer(renderer_);
        for (SDL_Surface* s : {picture_, sdlFrame_, ownFrame_}) SDL_FreeSurface(s);
    }
    // Gives a new frame holding the background, which the caller must free. The single memcpy
    // relies on rows of exactly 800 bytes.
    SDL_Surface* frame() {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 200, 150, 32, SDL_PIXELFORMAT_RGBA32);
        std::memcpy(s->pixels, background_.data(), background_.size());
        return s;
    }
    void drawWithSdl(const Case& c) {
        // With nothing to show, SDL's frame stays as the bare background, so the engine's copy
        // passes when it leaves its own frame untouched.
        if (c.atLimit && c.sdlDst.w == 0) return;
        const SDL_Rect& src = c.atLimit ? c.sdlSrc : c.src;
        const SDL_Rect& to = c.atLimit ? c.sdlDst : c.dst;
        SDL_SetTextureBlendMode(texture_, sdlMode(c.blend));
        SDL_SetTextureColorMod(texture_, c.tint.r, c.tint.g, c.tint.b);
        SDL_SetTextureAlphaMod(texture_, c.tint.a);
        // The float call takes whole numbers here, and all the targets that reach it are small
        // enough for a float to hold exactly. INT_MAX would be rounded up to 2147483648.
        const SDL_FRect dst{static_cast<float>(to.x), static_cast<float>(to.y), static_cast<float>(to.w),
                            static_cast<float>(to.h)};
        SDL_RenderCopyF(renderer_, texture_, &src, &dst);
        // SDL may only queue the copy until it is flushed; without this the frame could be
        // compared before anything was drawn.
        SDL_RenderFlush(renderer_);
    }
    /// How many bytes of the two frames differ.
    long differingBytes() const {
        const auto* a = static_cast<const uint8_t*>(sdlFrame_->pixels);
        const auto* b = static_cast<const uint8_t*>(ownFrame_->pixels);
        long n = 0;
        // Goes over the whole frame and not just the target, so a pixel written outside the
        // rectangle counts as a difference too.
        for (size_t i = 0; i < background_.size(); ++i) n += a[i] != b[i];
        return n;
    }

    SDL_Surface* picture_ = nullptr;
    Texels texels_;
    std::vector<uint8_t> background_;
    SDL_Surface* sdlFrame_ = nullptr;
    SDL_Surface* ownFrame_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    // The same vector goes to each copy in a test and is not cleared between them, although the
    // calls may differ in size and pixel order.
    std::vector<int> columns_;
};

// SDL draws once, and that frame is the measure for four ways of making the same copy: copy,
// copyPlain, copyResampled, and copy into a frame with red and blue exchanged. Each starts from
// the same background.
TEST_P(SoftwareCopyTest, GivesSdlsPixels) {
    const Case& c = GetParam();
    // The byte comparison means something just for copies that sameAsSdl accepts, so a refusal
    // ends the case here.
    ASSERT_TRUE(sameAsSdl(c.src, c.dst, ownFrame_, c.tint, c.blend, true));
    drawWithSdl(c);
    copy(texels_, c.src, ownFrame_, c.dst, c.tint, c.blend, columns_);
    EXPECT_EQ(differingBytes(), 0);
    // Blending depends on what lies beneath: a second additive copy over the first would add the
    // picture twice. The background is put back before each further way.
    std::memcpy(ownFrame_->pixels, background_.data(), background_.size());
    copyPlain(texels_, c.src, ownFrame_, c.dst, c.tint, c.blend, columns_);
    EXPECT_EQ(differingBytes(), 0) << "without vector instructions";
    std::memcpy(ownFrame_->pixels, background_.data(), background_.size());
    const Texels resampled = resample(texels_, c.src, c.dst.w, c.dst.h);
    // The product is taken in 64 bits because the case with INT_MAX both ways gives about 4.6 ×
    // 10^18, far beyond an int. For targets over the limit, resample must return no pixels, and
    // there is nothing to draw from.
    if (int64_t{c.dst.w} * c.dst.h > kMostResampledTexels) {
        EXPECT_TRUE(resampled.pixels.empty()) << "a copy that large is not sampled ahead";
    } else {
        copyResampled(resampled, c.src, ownFrame_, c.dst, c.tint, c.blend, columns_);
        EXPECT_EQ(differingBytes(), 0) << "from the picture sampled once at the copy's size";
    }

    // Into a blue-first frame (as a window's surface holds it), with the picture and the tint in
    // that order: the same pixels.
    auto swapRedAndBlue = [](uint8_t* bytes, size_t count) {
        // Exchanges bytes 0 and 2 of each pixel and leaves green and alpha in place. Doing it
        // twice restores the order, so the same helper serves on the way in and on the way back.
        for (size_t i = 0; i + 3 < count; i += 4) std::swap(bytes[i], bytes[i + 2]);
    };
    SDL_Surface* blueFirstFrame = SDL_CreateRGBSurfaceWithFormat(0, 200, 150, 32, SDL_PIXELFORMAT_BGRA32);
    ASSERT_TRUE(drawsInto(blueFirstFrame) && blueFirst(blueFirstFrame));
    auto* frameBytes = static_cast<uint8_t*>(blueFirstFrame->pixels);
    std::memcpy(frameBytes, background_.data(), background_.size());
    swapRedAndBlue(frameBytes, background_.size());
    // Works on a copy so that texels_ keeps its own order.
    Texels blueFirstTexels = texels_;
    swapRedAndBlue(reinterpret_cast<uint8_t*>(blueFirstTexels.pixels.data()),
                   blueFirstTexels.pixels.size() * 4);
    // The tint is exchanged like the pixels, so each channel meets its own factor: {200, 100, 255,
    // 128} goes in as {255, 100, 200, 128}.
    copy(blueFirstTexels, c.src, blueFirstFrame, c.dst, {c.tint.b, c.tint.g, c.tint.r, c.tint.a}, c.blend,
         columns_);
    // Turned back to red first and moved into ownFrame_, because differingBytes compares that
    // surface with SDL's.
    swapRedAndBlue(frameBytes, background_.size());
    std::memcpy(ownFrame_->pixels, frameBytes, background_.size());
    SDL_FreeSurface(blueFirstFrame);
    EXPECT_EQ(differingBytes(), 0) << "into a blue-first frame";
}

INSTANTIATE_TEST_SUITE_P(Copies, SoftwareCopyTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             // GoogleTest takes no spaces or punctuation in a test's name, so just
                             // letters and digits are kept: "same size, tinted" becomes
                             // "samesizetinted".
                             std::string name;
                             for (const char* p = info.param.what; *p; ++p) {
                                 // isalnum is undefined for negative values, which a plain char
                                 // may hold, hence the cast.
                                 if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
                             }
                             return name;
                         });

// A fill to compare with SDL's. When atLimit is set and `visible` has no width, SDL draws nothing
// and the background must survive.
struct FillCase {
    SDL_Rect rect;
    Tint colour;
    bool atLimit = false;  // then SDL fills `visible`, the part that shows, instead
    SDL_Rect visible{};
};

// Borrows the frames, the renderer and the comparison. Its tests are plain TEST_F ones with no
// parameter, which works because SetUp never calls GetParam.
class SoftwareFillTest : public SoftwareCopyTest {};

TEST_F(SoftwareFillTest, GivesSdlsBlendedFill) {
    const FillCase cases[] = {
        {{10, 10, 37, 29}, {255, 255, 255, 196}},  // a fading white flash
        {{0, 0, 200, 150}, {12, 200, 90, 1}},      // the whole frame, nearly clear
        {{-5, -3, 21, 17}, {80, 40, 250, 128}},    // over the top left corner
        {{190, 140, 30, 30}, {255, 0, 0, 254}},    // over the bottom right corner
        {{50, 60, 1, 1}, {0, 0, 0, 100}},          // one pixel
        {{1, 0, INT_MAX, 1}, {9, 8, 7, 200}, true, {1, 0, 199, 1}},
        {{-5, -3, INT_MAX, INT_MAX}, {90, 80, 70, 20}, true, {0, 0, 200, 150}},
        {{INT_MIN, 10, INT_MAX, 5}, {90, 80, 70, 20}, true, {}},  // ends just short of the frame
        {{INT_MAX, 0, INT_MAX, INT_MAX}, {90, 80, 70, 20}, true, {}},
    };
    for (const FillCase& c : cases) {
        // Both frames go back to the background for each case, since a blended fill builds on the
        // pixels that the case before left behind.
        std::memcpy(sdlFrame_->pixels, background_.data(), background_.size());
        std::memcpy(ownFrame_->pixels, background_.data(), background_.size());
        // A renderer's draw blend mode is separate from a texture's and starts as none, which
        // would overwrite the pixels instead of mixing in the colour by its alpha.
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(renderer_, c.colour.r, c.colour.g, c.colour.b, c.colour.a);
        if (!c.atLimit || c.visible.w > 0) SDL_RenderFillRect(renderer_, c.atLimit ? &c.visible : &c.rect);
        SDL_RenderFlush(renderer_);
        // The engine gets the unclipped rectangle even at the limits. {INT_MIN, 10, INT_MAX, 5}
        // ends at x = -1, so it must change nothing.
        fill(ownFrame_, c.rect, c.colour);
        EXPECT_EQ(differingBytes(), 0) << c.rect.x << "," << c.rect.y << " " << c.rect.w << "x" << c.rect.h;
    }
}

TEST(SoftwareCopyChoice, CopiesSdlDrawsItsOwnWayAreLeftToIt) {
    SDL_Surface* frame = SDL_CreateRGBSurfaceWithFormat(0, 200, 150, 32, SDL_PIXELFORMAT_RGBA32);
    const SDL_Rect src{0, 0, 37, 29};
    // A plain unblended copy of the picture's size is a row copy already.
    EXPECT_FALSE(sameAsSdl(src, {10, 10, 37, 29}, frame, kPlain, Blend::None, true));
    // A smooth texture is scaled smoothly.
    EXPECT_FALSE(sameAsSdl(src, {10, 10, 20, 15}, frame, kTinted, Blend::Normal, false));
    // Smooth scaling is still asked for, but source and target are both 37 × 29: no texel is mixed
    // with its neighbours, so the result can be the same.
    EXPECT_TRUE(sameAsSdl(src, {10, 10, 37, 29}, frame, kTinted, Blend::Normal, false));
    SDL_FreeSurface(frame);
}

}  // namespace
