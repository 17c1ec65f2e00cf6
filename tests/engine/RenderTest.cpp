/*
 * Checks the engine's rendering from files on disk down to single pixels. Tests write pictures
 * into the content directory `dir`, put sprites, labels and layers made from them into `scene`,
 * draw through the Director into an SdlRenderer and read the pixels back, often beside what SDL
 * alone draws. What was refused or failed to load is judged by `logLines` and `missing`. The
 * director, texture cache, file lookup and font cache are singletons shared by the tests, so cases
 * clear or set them before they rely on them. A renderer must be given to the director before
 * drawing and taken from it before it is destroyed.
 */
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <limits>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "PngBytes.h"
#include "engine/core/LiveCount.h"
#include "engine/core/Log.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Layer.h"
#include "engine/nodes/Sprite.h"
#include "engine/render/FontCache.h"
#include "engine/render/SdlRenderer.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// Channels are ints rather than bytes, so that expected values can be computed and subtracted
// without wrapping. Alpha defaults to 255, which makes a three-value literal such as {50, 50, 50}
// an opaque colour.
struct Rgba {
    int r = 0, g = 0, b = 0, a = 255;
    bool operator==(const Rgba&) const = default;
};

// GoogleTest finds this operator when a comparison fails and prints the channels, for example
// (255,0,0,255), instead of the raw bytes of the struct.
std::ostream& operator<<(std::ostream& out, const Rgba& c) {
    return out << "(" << c.r << "," << c.g << "," << c.b << "," << c.a << ")";
}

constexpr Rgba kRed{255, 0, 0};
constexpr Rgba kGreen{0, 255, 0};
constexpr Rgba kBlue{0, 0, 255};
constexpr Rgba kWhite{255, 255, 255};
constexpr Rgba kBlack{0, 0, 0};

/// Writes a w × h PNG whose pixel (x, y) (y down) is `colorAt(x, y)`.
void writePicture(const fs::path& path, int w, int h, const std::function<Rgba(int, int)>& colorAt) {
    // Callers pass names such as "hd/ball.png" whose directory does not exist yet; saving into a
    // missing directory would fail.
    fs::create_directories(path.parent_path());
    // RGBA32 is SDL's name for the format whose bytes lie in memory as red, green, blue, alpha on
    // either endianness, which is what lets the loop below write p[0] to p[3] directly.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    // ASSERT_NE needs a function that returns void, and it leaves only this helper: the calling
    // test carries on with its next statement.
    ASSERT_NE(s, nullptr);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const Rgba c = colorAt(x, y);
            // Rows are found by the pitch, not by w * 4, because SDL may pad a row.
            auto* p = static_cast<uint8_t*>(s->pixels) + y * s->pitch + x * 4;
            // The casts keep the low byte of each channel, so a colour function that passes 255
            // wraps: 260 is stored as 4.
            p[0] = static_cast<uint8_t>(c.r);
            p[1] = static_cast<uint8_t>(c.g);
            p[2] = static_cast<uint8_t>(c.b);
            p[3] = static_cast<uint8_t>(c.a);
        }
    }
    ASSERT_EQ(IMG_SavePNG(s, path.string().c_str()), 0) << IMG_GetError();
    SDL_FreeSurface(s);
}

void writeSolid(const fs::path& path, int w, int h, Rgba color) {
    writePicture(path, w, h, [color](int, int) { return color; });
}

// Gives an opaque red surface that belongs to the caller. Tests that only save it free it
// themselves; those that hand it to Texture2D::create do not free it afterwards.
SDL_Surface* solidSurface(int w, int h) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 255, 0, 0, 255));
    return s;
}

// Takes a std::string because picture data holds zero bytes, which a plain C string would end at.
// Binary mode keeps line ends such as the \r\n in a PNG signature from being translated.
void writeBytes(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

using png_bytes::bigEndian;

/// A JPEG of start marker, a JFIF segment, fill bytes and a baseline frame header stating w × h.
std::string jpegStating(uint16_t w, uint16_t h) {
    // Lengths are passed explicitly wherever a literal holds zero bytes. A segment's length field
    // counts its own two bytes but not the marker: 16 is 2 + 14 bytes of JFIF data.
    const std::string jfif =
        std::string("\xFF\xE0", 2) + bigEndian(16, 2) + std::string("JFIF\0\x01\x01\0\0\x01\0\x01\0\0", 14);
    // The frame header puts the height before the width. Its length of 11 is 2 for itself, 1 for
    // the sample precision, 2 + 2 for the sizes and 4 for the single component.
    const std::string frame = std::string("\xFF\xFF\xFF\xC0", 4) + bigEndian(11, 2) + "\x08" +
                              bigEndian(h, 2) + bigEndian(w, 2) + std::string("\x01\x01\x11\0", 4);
    // No scan follows the frame header, so the file states a size but has no picture data to
    // decode.
    return std::string("\xFF\xD8", 2) + jfif + frame + std::string("\xFF\xD9", 2);
}

/// A surface of no pixels, which no renderer takes as a texture.
SDL_Surface* emptySurface() { return SDL_CreateRGBSurfaceWithFormat(0, 0, 0, 32, SDL_PIXELFORMAT_RGBA32); }

// Takes pixels of the output counted from the top left, not design points: on a 1024 × 768 frame
// the design point (100, 100) is read at row 668. SDL carries out its queued drawing before it
// reads, so no flush is needed here.
Rgba pixelAt(SdlRenderer& renderer, int x, int y) {
    // Starting from zeros means a failed read returns alpha 0, which cannot pass for kBlack with
    // its alpha of 255.
    uint8_t p[4] = {};
    SDL_Rect one{x, y, 1, 1};
    EXPECT_EQ(SDL_RenderReadPixels(renderer.sdlRenderer(), &one, SDL_PIXELFORMAT_RGBA32, p, 4), 0);
    return {p[0], p[1], p[2], p[3]};
}

// Compares red, green and blue within the tolerance and leaves alpha out. `where` names the probe,
// since several calls often share one test case.
void expectNear(Rgba actual, Rgba expected, int tolerance, const std::string& where) {
    EXPECT_LE(std::abs(actual.r - expected.r), tolerance) << where << ": " << actual << " vs " << expected;
    EXPECT_LE(std::abs(actual.g - expected.g), tolerance) << where << ": " << actual << " vs " << expected;
    EXPECT_LE(std::abs(actual.b - expected.b), tolerance) << where << ": " << actual << " vs " << expected;
}

/// Horizontal extent [first, last] of white-ish pixels in rows [top, bottom), or {-1, -1}.
std::pair<int, int> litColumns(SdlRenderer& renderer, int top, int bottom) {
    // The surface is read directly below, which, unlike SDL_RenderReadPixels, does not make SDL
    // carry out the drawing it has queued.
    SDL_RenderFlush(renderer.sdlRenderer());
    const SDL_Surface* s = renderer.offscreenSurface();
    int first = -1, last = -1;
    // Rows outside the surface are cut off, so a caller may pass a label's computed extent without
    // checking it against the frame.
    for (int y = std::max(top, 0); y < std::min(bottom, s->h); ++y) {
        const auto* row = static_cast<const uint8_t*>(s->pixels) + y * s->pitch;
        for (int x = 0; x < s->w; ++x) {
            const uint8_t* p = row + x * 4;
            // All three channels must be bright, so saturated colours do not count: kRed fails on
            // green and blue. That lets a test look for white text in rows that a red sprite also
            // crosses.
            if (p[0] > 128 && p[1] > 128 && p[2] > 128) {
                // The starting -1 has to be replaced by the first hit before the minimum is taken,
                // or it would stay the minimum. Later rows can then still move `first` to the
                // left.
                if (first < 0) first = x;
                first = std::min(first, x);
                last = std::max(last, x);
            }
        }
    }
    return {first, last};
}

}  // namespace

// Adds an optional renderer to the content directory fixture. Tests that draw call useOffscreen or
// make a window renderer of their own; tests about loading, sizes and logging mostly run without
// any, since sprites and labels can be created before there is a device.
class RenderTest : public ContentDirTest {
protected:
    void SetUp() override {
        ContentDirTest::SetUp();
    }

    // The director holds only a raw pointer, so it must let go before the renderer is destroyed,
    // and both happen before the base class takes its part down. For a test that made no renderer
    // both lines do nothing harmful.
    void TearDown() override {
        Director::instance().setRenderer(nullptr);
        renderer.reset();
        ContentDirTest::TearDown();
    }

    /// An offscreen frame of w × h pixels over the 1024 × 768 design space.
    SdlRenderer& useOffscreen(int w, int h) {
        // Assigning destroys the renderer held before. A test that calls this a second time first
        // gives the director a null renderer, so that it never points at a dead one.
        renderer = SdlRenderer::createOffscreen(w, h);
        // EXPECT rather than ASSERT, because an ASSERT cannot be used in a function that returns a
        // value.
        EXPECT_NE(renderer, nullptr);
        Director& director = Director::instance();
        // ExactFit scales each axis by itself from the design size to this frame size. On 64 × 48
        // pixels, 16 design points make one pixel, so a sprite at (512, 384) is probed at pixel
        // (32, 24).
        director.getOpenGLView()->setFrameSize(static_cast<float>(w), static_cast<float>(h));
        director.getOpenGLView()->setDesignResolutionSize(1024, 768, ResolutionPolicy::ExactFit);
        director.setRenderer(renderer.get());
        return *renderer;
    }

    // The position is in design points with y up and, as the default anchor is the middle, marks
    // the picture's centre. The scene and the returned Ptr both hold the sprite, so after
    // removeFromParent it lives on until the caller's Ptr goes.
    Ptr<Sprite> addSprite(const std::string& file, Vec2 position) {
        Ptr<Sprite> sprite = Sprite::create(file);
        sprite->setPosition(position);
        scene->addChild(sprite);
        return sprite;
    }

    // Owned here, while the director merely borrows it through setRenderer.
    std::unique_ptr<SdlRenderer> renderer;
};

// --- texture cache ------------------------------------------------------------------------------

TEST_F(RenderTest, PicturesLoadOncePerResolvedPathAndAreShared) {
    writeSolid(dir / "hd/ball.png", 8, 4, kRed);
    // With "hd" on the search list the bare name resolves to hd/ball.png, the same file that the
    // longer name reaches from the content root.
    FileUtils::instance().setSearchPaths({"hd"});
    TextureCache& cache = Director::instance().textureCache();

    Ptr<Sprite> a = Sprite::create("ball.png");
    Ptr<Sprite> b = Sprite::create("ball.png");
    // Another name for the same file is the same picture.
    Ptr<Sprite> c = Sprite::create("hd/ball.png");
    ASSERT_NE(a->getTexture(), nullptr);
    EXPECT_EQ(a->getTexture(), b->getTexture());
    EXPECT_EQ(a->getTexture(), c->getTexture());
    EXPECT_EQ(cache.size(), 1u);
    // Sharing the texture does not merge the names: each sprite keeps the one it was asked for.
    EXPECT_EQ(a->fileName(), "ball.png");
    EXPECT_EQ(c->fileName(), "hd/ball.png");
    EXPECT_EQ(a->getContentSize(), Size(8, 4));
    EXPECT_EQ(a->getAnchorPoint(), Vec2(0.5f, 0.5f));
    EXPECT_TRUE(logLines.empty());

    // The cache holds pictures itself, so dropping the sprites alone does not empty it.
    // removeUnused lets go of those nobody else holds, which is why the sprites must go first.
    a = b = c = nullptr;
    cache.removeUnused();
    EXPECT_EQ(cache.size(), 0u);
}

TEST_F(RenderTest, UnusablePictureGivesEmptySpriteOneLogLineAndOneReport) {
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> make;  // null: no file at all
    };
    // Every case has a file name of its own, because a name that failed is remembered and would
    // stay silent in a later case. The truncated file stops after 16 bytes: 8 of signature, 4 of
    // chunk length and 4 of chunk type, just before the width.
    const Case cases[] = {
        {"absent.png", nullptr},
        {"garbage.png", [](const fs::path& p) { writeBytes(p, "this is not a picture at all"); }},
        {"empty.png", [](const fs::path& p) { writeBytes(p, ""); }},
        {"truncated.png", [](const fs::path& p) { writeBytes(p, std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16)); }},
        {"cut.png",
         [](const fs::path& p) {
             // 39 * 6 is 234, so the gradient stays within a byte.
             writePicture(p, 40, 40, [](int x, int y) { return Rgba{x * 6, y * 6, 0, 255}; });
             fs::resize_file(p, fs::file_size(p) / 2);
         }},
        {"scrambled.png",
         [](const fs::path& p) {
             writePicture(p, 40, 40, [](int x, int y) { return Rgba{x * 6, y * 6, 0, 255}; });
             // Opening for reading and writing keeps the old contents; writing alone would empty
             // the file. Four bytes in the middle are replaced and the length stays the same, so
             // only the contents can give the damage away.
             std::fstream file(p, std::ios::in | std::ios::out | std::ios::binary);
             file.seekp(static_cast<std::streamoff>(fs::file_size(p) / 2));
             file.write("\x5a\xa5\x5a\xa5", 4);
         }},
    };
    SdlRenderer& out = useOffscreen(64, 48);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both records are emptied in each round so that the counts below belong to this case
        // alone.
        logLines.clear();
        missing.clear();
        // An empty std::function tests false, which leaves the first case without a file.
        if (c.make) c.make(dir / c.name);

        Ptr<Sprite> sprite = addSprite(c.name, {512, 384});
        EXPECT_EQ(sprite->getTexture(), nullptr);
        EXPECT_EQ(sprite->getContentSize(), Size(0, 0));
        EXPECT_EQ(sprite->fileName(), c.name);
        // Asking again neither logs nor reports again.
        Ptr<Sprite> again = Sprite::create(c.name);
        EXPECT_EQ(again->getContentSize(), Size(0, 0));
        // ASSERT, because the next line indexes the first entry.
        ASSERT_EQ(logLines.size(), 1u);
        EXPECT_NE(logLines[0].find(c.name), std::string::npos) << logLines[0];
        EXPECT_EQ(missing, std::vector<std::string>{c.name});

        // The sprite without a texture is in the scene, so this also checks that drawing it leaves
        // the frame black.
        Director::instance().drawFrame();
        EXPECT_EQ(pixelAt(out, 32, 24), kBlack);
        // `scene` is shared by all rounds, and a sprite left behind would be drawn in the next
        // one.
        sprite->removeFromParent();
    }
}

TEST_F(RenderTest, PictureOverTheSizeLimitIsRefusedFromItsHeaderAsAMissingOne) {
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> make;
    };
    // The stated sizes come from files that hold little more than a header, so a refusal cannot
    // depend on their pixels. The wide and tall ones are real pictures of a single row or column,
    // one pixel over the side limit: a side alone is enough to be refused, however few pixels
    // there are.
    const Case cases[] = {
        {"huge.png", [](const fs::path& p) { writeBytes(p, png_bytes::stating(60000, 60000)); }},
        {"huge.jpg", [](const fs::path& p) { writeBytes(p, jpegStating(60000, 60000)); }},
        {"claims8192.png", [](const fs::path& p) { writeBytes(p, png_bytes::stating(8192, 8192)); }},
        {"claims8000.jpg", [](const fs::path& p) { writeBytes(p, jpegStating(8000, 8000)); }},
        {"wide.png", [](const fs::path& p) { writeSolid(p, kMostPictureSide + 1, 1, kRed); }},
        {"tall.png", [](const fs::path& p) { writeSolid(p, 1, kMostPictureSide + 1, kRed); }},
        {"tall.bmp",
         [](const fs::path& p) {
             SDL_Surface* pixels = solidSurface(1, kMostPictureSide + 1);
             SDL_SaveBMP(pixels, p.string().c_str());
             SDL_FreeSurface(pixels);
         }},
    };
    useOffscreen(64, 48);
    EXPECT_EQ(renderer->maxTextureSize(), Size(kDefaultMaxTextureSide, kDefaultMaxTextureSide))
        << "the software renderer states no limit";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        logLines.clear();
        missing.clear();
        c.make(dir / c.name);

        // The picture is asked for twice and the checks below still want one log line and one
        // report: a refusal is remembered just as a missing file is.
        EXPECT_EQ(Sprite::create(c.name)->getTexture(), nullptr);
        EXPECT_EQ(Sprite::create(c.name)->getContentSize(), Size(0, 0));
        ASSERT_EQ(logLines.size(), 1u);
        EXPECT_NE(logLines[0].find("too large: " + std::string(c.name)), std::string::npos) << logLines[0];
        EXPECT_NE(logLines[0].find("the limit is 4096x4096"), std::string::npos) << logLines[0];
        EXPECT_EQ(missing, std::vector<std::string>{c.name});
    }
}

TEST_F(RenderTest, PicturesUpToTheSizeLimitLoad) {
    // Exactly the limit on one side, the counterpart of the kMostPictureSide + 1 cases in the test
    // before: the limit itself is allowed.
    writeSolid(dir / "widest.png", kMostPictureSide, 1, kRed);
    SDL_Surface* pixels = solidSurface(6, 3);
    // A real JPEG shows that the header check which refuses the made-up ones lets a proper file
    // through.
    ASSERT_EQ(IMG_SaveJPG(pixels, (dir / "photo.jpg").string().c_str(), 90), 0) << IMG_GetError();
    SDL_FreeSurface(pixels);
    EXPECT_EQ(Sprite::create("widest.png")->getContentSize(), Size(kMostPictureSide, 1));
    EXPECT_EQ(Sprite::create("photo.jpg")->getContentSize(), Size(6, 3));
    EXPECT_TRUE(logLines.empty());
}

TEST_F(RenderTest, FileTooShortForTheSizeItStatesIsRefusedWithoutDecoding) {
    // A JPEG spends a bit at least on each 8 x 8 block; a PNG's data inflates 1032 times at most.
    const std::string shortPng =
        png_bytes::kSignature + png_bytes::chunk("IHDR", png_bytes::header(4096, 4096)) +
        png_bytes::chunk("IDAT", png_bytes::zlibStored(std::string(40, '\0'))) + png_bytes::chunk("IEND", "");
    // 4096 x 4096 pixels are 512 * 512 = 262144 blocks, at least 32768 bytes at a bit each, while
    // this file has 37. For the PNG, even one bit a pixel would mean 2 MB of rows, which takes
    // over 2000 bytes of data at 1032 to one.
    writeBytes(dir / "short.jpg", jpegStating(4096, 4096));
    writeBytes(dir / "short.png", shortPng);
    for (const char* name : {"short.jpg", "short.png"}) {
        SCOPED_TRACE(name);
        logLines.clear();
        missing.clear();
        EXPECT_EQ(Sprite::create(name)->getTexture(), nullptr);
        ASSERT_EQ(logLines.size(), 1u);
        // The stated size is within the limit, so the line must be the general load failure and
        // not the "too large" one.
        EXPECT_NE(logLines[0].find(std::string("cannot load picture: ") + name), std::string::npos)
            << logLines[0];
        EXPECT_EQ(missing, std::vector<std::string>{name});
    }
}

TEST_F(RenderTest, PicturesOverAScreensBudgetAreRefusedWithOneLineAndComeOnTheNextScreen) {
    for (const char* name : {"a.png", "b.png", "c.png", "d.png"}) writeSolid(dir / name, 40, 40, kRed);
    TextureCache& cache = Director::instance().textureCache();
    // A picture counts with four bytes a pixel: 40 * 40 * 4 = 6400, so the budget is 12800 and the
    // third picture no longer fits.
    cache.setScreenBudget(2 * 40 * 40 * 4);  // two of them
    // The budget belongs to a screen, and the begin and finish calls mark where the building of
    // one starts and ends.
    cache.beginParallelLoads();
    Ptr<Sprite> a = Sprite::create("a.png"), b = Sprite::create("b.png");
    Ptr<Sprite> c = Sprite::create("c.png"), d = Sprite::create("d.png");
    // Asking again for a picture refused on this screen must neither load it nor report it a
    // second time.
    Ptr<Sprite> again = Sprite::create("c.png");
    cache.finishParallelLoads();
    EXPECT_NE(a->getTexture(), nullptr);
    EXPECT_NE(b->getTexture(), nullptr);
    EXPECT_EQ(c->getTexture(), nullptr);
    EXPECT_EQ(d->getTexture(), nullptr);
    EXPECT_EQ(again->getTexture(), nullptr);
    // One line stands for the whole screen and names the first picture refused, whereas `missing`
    // lists each refused picture once.
    ASSERT_EQ(logLines.size(), 1u);
    EXPECT_NE(logLines[0].find("budget"), std::string::npos) << logLines[0];
    EXPECT_NE(logLines[0].find("c.png"), std::string::npos) << logLines[0];
    EXPECT_EQ(missing, (std::vector<std::string>{"c.png", "d.png"}));

    // The next screen has a budget of its own; what it shares with this one counts in it too.
    logLines.clear();
    // a.png is still held from the first screen and counts 6400 again, c.png takes the other 6400,
    // and d.png is over. That c.png loads now shows that a refusal for the budget does not outlast
    // its screen.
    cache.beginParallelLoads();
    Ptr<Sprite> shared = Sprite::create("a.png"), next = Sprite::create("c.png");
    Ptr<Sprite> over = Sprite::create("d.png");
    cache.finishParallelLoads();
    EXPECT_EQ(shared->getTexture(), a->getTexture());
    EXPECT_NE(next->getTexture(), nullptr);
    EXPECT_EQ(over->getTexture(), nullptr);
    EXPECT_EQ(logLines.size(), 1u);
}

TEST_F(RenderTest, PicturesOnlyTheOldScreenUsedGoOnceItsFadeEndsAndComeBackWithIt) {
    // At 1024 × 768 pixels a design point is one pixel, so the probes below can use the sprites'
    // own x.
    SdlRenderer& out = useOffscreen(1024, 768);
    writeSolid(dir / "old.png", 40, 40, kRed);
    writeSolid(dir / "shared.png", 40, 40, kGreen);
    writeSolid(dir / "new.png", 40, 40, kBlue);
    // The sprites are held by the returned screen alone, so their textures lose these users as
    // soon as the screen goes.
    auto screenOf = [](std::vector<std::pair<const char*, float>> pictures) {
        Ptr<Scene> screen = Scene::create();
        for (auto [file, x] : pictures) {
            Ptr<Sprite> sprite = Sprite::create(file);
            sprite->setPosition(x, 384);
            screen->addChild(sprite);
        }
        return screen;
    };
    TextureCache& cache = Director::instance().textureCache();
    Director& director = Director::instance();
    director.replaceScene(screenOf({{"old.png", 200}, {"shared.png", 512}}));
    frames(1);
    // Drops the test's reference to the first scene, which the director has replaced.
    scene = nullptr;
    // Two pictures are loaded here, old and shared. After the change there are again two, shared
    // and new, so an equal count proves that the old texture was really freed and not just
    // forgotten by the cache.
    const long texturesBefore = LiveCount<LiveKind::Texture>::alive();

    director.replaceScene(screenOf({{"shared.png", 512}, {"new.png", 800}}), 0.5f);
    // A quarter second is the middle of the half-second fade, when old, shared and new are all
    // needed.
    seconds(0.25);
    EXPECT_EQ(cache.size(), 3u) << "both screens are on stage during the fade";
    // Together 0.75 seconds have passed, well beyond the end of the fade.
    seconds(0.5);
    ASSERT_FALSE(director.isInTransition());
    EXPECT_EQ(cache.size(), 2u);
    EXPECT_EQ(LiveCount<LiveKind::Texture>::alive(), texturesBefore);
    director.drawFrame();
    // Where old.png stood the frame is black again, while the picture both screens use was kept
    // through the change.
    EXPECT_EQ(pixelAt(out, 200, 384), kBlack);
    EXPECT_EQ(pixelAt(out, 512, 384), kGreen);
    EXPECT_EQ(pixelAt(out, 800, 384), kBlue);

    // Without a fade too; the first screen's picture loads again.
    director.replaceScene(screenOf({{"old.png", 200}}));
    frames(1);
    // Only old.png is on the third screen; shared.png and new.png went with the second.
    EXPECT_EQ(cache.size(), 1u);
    director.drawFrame();
    EXPECT_EQ(pixelAt(out, 200, 384), kRed);
    EXPECT_EQ(pixelAt(out, 512, 384), kBlack);
    EXPECT_TRUE(logLines.empty());
}

TEST_F(RenderTest, PicturesLoadedWhileAScreenIsBuiltMatchThoseLoadedAlone) {
    SdlRenderer& out = useOffscreen(1024, 768);
    writeSolid(dir / "red.png", 40, 20, kRed);
    // The left 15 columns are opaque blue and the rest fully transparent, so the picture has both
    // a visible and an invisible probe and must not count as opaque.
    writePicture(dir / "half.png", 30, 30, [](int x, int) { return Rgba{0, 0, 255, x < 15 ? 255 : 0}; });
    writeSolid(dir / "green.png", 10, 10, kGreen);
    TextureCache& cache = Director::instance().textureCache();
    cache.beginParallelLoads();
    cache.beginParallelLoads();  // nested: the outer call waits
    Ptr<Sprite> red = addSprite("red.png", {100, 100});
    Ptr<Sprite> half = addSprite("half.png", {200, 100});
    // Closes the inner call only. green.png is asked for after it and still belongs to the outer
    // batch.
    cache.finishParallelLoads();
    Ptr<Sprite> green = addSprite("green.png", {300, 100});
    // Sizes are asked for while the outer batch is open: code that builds a screen lays things out
    // by them, so they must be right before finishParallelLoads.
    EXPECT_EQ(red->getContentSize(), Size(40, 20));
    EXPECT_EQ(half->getContentSize(), Size(30, 30));
    Director::instance().drawFrame();  // waits for the pictures it draws
    cache.finishParallelLoads();

    EXPECT_TRUE(red->getTexture()->isOpaque());
    EXPECT_FALSE(half->getTexture()->isOpaque());
    // A later request by name gets the texture from the batch, not a second copy.
    EXPECT_EQ(Sprite::create("red.png")->getTexture(), red->getTexture());
    EXPECT_EQ(pixelAt(out, 100, 668), kRed);
    // half.png is centred on x 200 and spans 185 to 215: 190 falls in its opaque half and 210 in
    // the transparent one, which shows the black behind.
    EXPECT_EQ(pixelAt(out, 190, 668), kBlue);
    EXPECT_EQ(pixelAt(out, 210, 668), kBlack);
    EXPECT_EQ(pixelAt(out, 300, 668), kGreen);
    EXPECT_TRUE(logLines.empty());
    EXPECT_TRUE(missing.empty());
}

TEST_F(RenderTest, PictureThatDoesNotDecodeWhileAScreenIsBuiltIsOneLineAndOneReportByTheEnd) {
    SdlRenderer& out = useOffscreen(64, 48);
    writeBytes(dir / "broken.png", png_bytes::stating(40, 40));  // a sound header, no pixels
    TextureCache& cache = Director::instance().textureCache();
    cache.beginParallelLoads();
    Ptr<Sprite> sprite = addSprite("broken.png", {512, 384});
    cache.finishParallelLoads();

    // The log and the report are looked at only after the batch has finished, since decoding fails
    // later than the reading of the header.
    ASSERT_EQ(logLines.size(), 1u);
    EXPECT_NE(logLines[0].find("broken.png"), std::string::npos) << logLines[0];
    EXPECT_EQ(missing, std::vector<std::string>{"broken.png"});
    // Neither a further request nor a drawn frame may add to the single line, as the last check
    // confirms.
    EXPECT_EQ(Sprite::create("broken.png")->getTexture(), nullptr);
    Director::instance().drawFrame();
    EXPECT_EQ(pixelAt(out, 32, 24), kBlack);
    EXPECT_EQ(logLines.size(), 1u);
}

TEST_F(RenderTest, PictureThatAppearsLaterLoadsOnceTheSearchListChanges) {
    // The first attempt finds nothing, and that failure is remembered for the name.
    EXPECT_EQ(Sprite::create("late.png")->getTexture(), nullptr);
    writeSolid(dir / "extra/late.png", 2, 2, kRed);
    // A new search list must make the cache look again for names it had given up, or the sprite
    // below would stay empty.
    FileUtils::instance().setSearchPaths({"extra"});
    EXPECT_EQ(Sprite::create("late.png")->getContentSize(), Size(2, 2));
    // The one report is from the first attempt; the one that succeeds adds nothing.
    EXPECT_EQ(missing.size(), 1u);
}

TEST_F(RenderTest, ContentScaleDividesPixelsIntoPoints) {
    struct Case {
        float scale;
        Size expected;
    };
    // The scale is pixels per point: at 2 the 40 x 20 picture measures 20 x 10 points. The texture
    // goes on stating its size in pixels.
    for (const Case& c : {Case{1, {40, 20}}, Case{2, {20, 10}}, Case{4, {10, 5}}}) {
        SCOPED_TRACE(c.scale);
        // The cache is emptied so that each case loads the picture under its own scale instead of
        // sharing the one loaded before.
        Director::instance().textureCache().clear();
        Director::instance().setContentScaleFactor(c.scale);
        writeSolid(dir / "box.png", 40, 20, kRed);
        Ptr<Sprite> sprite = Sprite::create("box.png");
        ASSERT_NE(sprite->getTexture(), nullptr);
        EXPECT_EQ(sprite->getContentSize(), c.expected);
        EXPECT_EQ(sprite->getTexture()->pixelWidth(), 40);
        EXPECT_EQ(sprite->getTexture()->pixelHeight(), 20);
    }
}

TEST_F(RenderTest, SearchListFirstMatchWinsThenTheRoot) {
    // Each copy has its own width, so the size tells which one was found.
    writeSolid(dir / "hd/both.png", 2, 1, kRed);
    writeSolid(dir / "sd/both.png", 4, 1, kRed);
    writeSolid(dir / "both.png", 6, 1, kRed);
    writeSolid(dir / "sd/sdAndRoot.png", 4, 1, kRed);
    writeSolid(dir / "sdAndRoot.png", 6, 1, kRed);
    writeSolid(dir / "rootOnly.png", 6, 1, kRed);
    struct Case {
        std::vector<std::string> searchPaths;
        const char* file;
        float width;
    };
    const Case cases[] = {
        {{"hd", "sd"}, "both.png", 2},       {{"sd", "hd"}, "both.png", 4},
        {{}, "both.png", 6},                 {{"hd", "sd"}, "sdAndRoot.png", 4},
        {{"hd"}, "sdAndRoot.png", 6},        {{"hd", "sd"}, "rootOnly.png", 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " with " + std::to_string(c.searchPaths.size()) + " search paths");
        // Without emptying the cache, both.png found through an earlier list could answer for the
        // next one.
        Director::instance().textureCache().clear();
        FileUtils::instance().setSearchPaths(c.searchPaths);
        EXPECT_EQ(Sprite::create(c.file)->getContentSize().width, c.width);
    }
    EXPECT_TRUE(missing.empty());
}

TEST_F(RenderTest, PictureMissingFromTheChosenSetComesFromTheOtherAtItsDesignSizeLoggedOnce) {
    // 40 x 20 points: 80 x 40 pixels in the double set, 40 x 20 in the standard one.
    writeSolid(dir / "hd/onlyHd.png", 80, 40, kRed);
    writeSolid(dir / "sd/onlySd.png", 40, 20, kRed);
    struct Case {
        const char* chosen;
        float chosenScale;
        const char* other;
        float otherScale;
        const char* file;
        int pixelWidth;
    };
    // A picture is divided by the scale of the set it came from, not by the chosen one: onlySd.png
    // is 40 pixels at scale 1, hence 40 points, where the chosen scale of 2 would give 20.
    const Case cases[] = {
        {"hd", 2, "sd", 1, "onlySd.png", 40},
        {"sd", 1, "hd", 2, "onlyHd.png", 80},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " with " + c.chosen + " chosen");
        // Emptied along with the log, so that each case does its own lookup and writes its own
        // line.
        Director::instance().textureCache().clear();
        logLines.clear();
        Director::instance().setContentScaleFactor(c.chosenScale);
        FileUtils::instance().setSearchPaths({c.chosen});
        FileUtils::instance().setFallbackPictures(c.other, c.otherScale);
        Ptr<Sprite> first = Sprite::create(c.file);
        Ptr<Sprite> again = Sprite::create(c.file);
        ASSERT_NE(first->getTexture(), nullptr);
        EXPECT_EQ(first->getTexture(), again->getTexture());
        EXPECT_EQ(first->getTexture()->pixelWidth(), c.pixelWidth);
        EXPECT_EQ(first->getContentSize(), Size(40, 20));
        ASSERT_EQ(logLines.size(), 1u);
        EXPECT_NE(logLines[0].find(c.file), std::string::npos) << logLines[0];
        // Falling back is noted, but it is not a missing picture: the word must not appear, and
        // nothing may reach `missing`.
        EXPECT_EQ(logLines[0].find("missing"), std::string::npos) << logLines[0];
    }
    EXPECT_TRUE(missing.empty());
    // Puts the shared director back to one pixel per point.
    Director::instance().setContentScaleFactor(1);
}

TEST_F(RenderTest, PictureInNeitherSetIsMissingOnce) {
    FileUtils::instance().setSearchPaths({"hd"});
    FileUtils::instance().setFallbackPictures("sd", 1);
    EXPECT_EQ(Sprite::create("nowhere.png")->getTexture(), nullptr);
    EXPECT_EQ(Sprite::create("nowhere.png")->getTexture(), nullptr);
    EXPECT_EQ(missing, std::vector<std::string>{"nowhere.png"});
    // The whole list is compared, so a line about a fallback, or a second one from the second
    // attempt, would fail it.
    EXPECT_EQ(logLines, std::vector<std::string>{"missing picture: nowhere.png"});
}

TEST_F(RenderTest, SetTextureReplacesPictureSizeAndName) {
    writeSolid(dir / "small.png", 4, 2, kRed);
    writeSolid(dir / "large.png", 30, 10, kGreen);
    Ptr<Sprite> sprite = Sprite::create("small.png");
    sprite->setTexture("large.png");
    EXPECT_EQ(sprite->getContentSize(), Size(30, 10));
    EXPECT_EQ(sprite->fileName(), "large.png");
    // A name that cannot be loaded clears the sprite: it must not go on showing the earlier
    // picture or keep its size.
    sprite->setTexture("nothing-here.png");
    EXPECT_EQ(sprite->getTexture(), nullptr);
    EXPECT_EQ(sprite->getContentSize(), Size(0, 0));
}

// --- drawing --------------------------------------------------------------------------------------

TEST_F(RenderTest, RedSpriteLandsWhereExactFitStretchesIt) {
    // Design 1024 × 768 on 2048 × 768 pixels: x doubles, y flips.
    SdlRenderer& out = useOffscreen(2048, 768);
    writeSolid(dir / "red.png", 40, 20, kRed);
    addSprite("red.png", {100, 100});  // design box x 80..120, y 90..110
    Director::instance().drawFrame();

    struct Probe {
        int x, y;
        Rgba expected;
    };
    const Probe probes[] = {
        {200, 668, kRed},   {162, 660, kRed},   {238, 676, kRed},   // inside: x 160..240, y 658..678
        {156, 668, kBlack}, {244, 668, kBlack},                     // left, right
        {200, 654, kBlack}, {200, 682, kBlack},                     // above, below
        {100, 668, kBlack}, {200, 100, kBlack},                     // where an unstretched or unflipped box would be
    };
    // Colours are compared exactly, since an opaque solid picture that is merely stretched has
    // nothing to blend.
    for (const Probe& p : probes) {
        EXPECT_EQ(pixelAt(out, p.x, p.y), p.expected) << "at " << p.x << "," << p.y;
    }
}

TEST_F(RenderTest, FullScreenPictureMapsEveryTexelInBothHalvesOfTheQuad) {
    // Large quads once showed their upper-right triangle shifted on the software renderer.
    SdlRenderer& out = useOffscreen(1024, 768);
    // Both ramps fill the byte range and no more: 1023 / 4 and 767 / 3 are 255.
    writePicture(dir / "gradient.png", 1024, 768, [](int x, int y) {
        return Rgba{static_cast<uint8_t>(x / 4), static_cast<uint8_t>(y / 3), 0, 255};
    });
    addSprite("gradient.png", {512, 384});
    Director::instance().drawFrame();
    // The first three points and the last lie above the diagonal from top left to bottom right,
    // the two others below it, so both triangles of the quad are probed.
    for (auto [x, y] : {std::pair{900, 60}, {1000, 10}, {600, 300}, {100, 700}, {20, 20}, {1010, 750}}) {
        // Red grows by one in 4 columns and green by one in 3 rows, so the tolerance of 1 still
        // catches a shift of 8 columns or 6 rows.
        expectNear(pixelAt(out, x, y), Rgba{static_cast<uint8_t>(x / 4), static_cast<uint8_t>(y / 3), 0, 255}, 1,
                   "at " + std::to_string(x) + "," + std::to_string(y));
    }
}

TEST_F(RenderTest, PictureKeepsItsOrientationAndFlipMirrorsIt) {
    SdlRenderer& out = useOffscreen(1024, 768);
    // Quadrants: red top-left, green top-right, blue bottom-left, white bottom-right.
    writePicture(dir / "quads.png", 40, 40, [](int x, int y) {
        // y counts down in the file, so the first 20 rows are the top of the picture.
        if (y < 20) return x < 20 ? kRed : kGreen;
        return x < 20 ? kBlue : kWhite;
    });
    Ptr<Sprite> sprite = addSprite("quads.png", {512, 384});  // pixels 492..532 × 364..404
    struct Case {
        bool flipX;
        float rotation;
        Rgba topLeft, topRight, bottomLeft, bottomRight;
    };
    // The flip comes before the turn. Mirrored, the quadrants read green, red above white, blue; a
    // quarter turn clockwise then brings the bottom left one, white, to the top left, as the last
    // case expects.
    const Case cases[] = {
        {false, 0, kRed, kGreen, kBlue, kWhite},
        {true, 0, kGreen, kRed, kWhite, kBlue},
        {false, 90, kBlue, kRed, kWhite, kGreen},  // a quarter turn clockwise
        {false, 180, kWhite, kBlue, kGreen, kRed},
        {false, 270, kGreen, kWhite, kRed, kBlue},
        {true, 90, kWhite, kGreen, kBlue, kRed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("flip ") + (c.flipX ? "on" : "off") + ", rotation " + std::to_string(c.rotation));
        sprite->setFlipX(c.flipX);
        sprite->setRotation(c.rotation);
        Director::instance().drawFrame();
        // The probes lie 10 pixels from the centre each way, in the middle of a quadrant and so
        // away from seams.
        EXPECT_EQ(pixelAt(out, 502, 374), c.topLeft);
        EXPECT_EQ(pixelAt(out, 522, 374), c.topRight);
        EXPECT_EQ(pixelAt(out, 502, 394), c.bottomLeft);
        EXPECT_EQ(pixelAt(out, 522, 394), c.bottomRight);
        EXPECT_EQ(pixelAt(out, 540, 384), kBlack);
    }
}

TEST_F(RenderTest, TurnedPictureKeepsItsWholePixelSize) {
    // Turns leave sizes like 47.99997 pixels, which SDL's software renderer truncates: the
    // picture must come out as its whole 48 pixels turned, as SDL draws that itself.
    SdlRenderer& out = useOffscreen(1024, 768);
    // Each texel differs from its neighbours, 5 steps a column and a row up to 235, so a picture
    // one pixel too small or shifted cannot compare equal.
    writePicture(dir / "ball.png", 48, 48, [](int x, int y) {
        return Rgba{static_cast<uint8_t>(x * 5), static_cast<uint8_t>(y * 5), 200, 255};
    });
    Ptr<Sprite> sprite = addSprite("ball.png", {512, 384});
    // Counts whole rows by their pitch, so that the comparison covers the complete surface.
    const int bytes = out.offscreenSurface()->pitch * out.offscreenSurface()->h;
    for (float rotation : {10.0f, 30.0f, 45.0f, 100.0f, 200.0f, 333.0f}) {
        SCOPED_TRACE("turned " + std::to_string(rotation));
        sprite->setRotation(rotation);
        Director::instance().drawFrame();
        const auto* drawn = static_cast<const uint8_t*>(out.offscreenSurface()->pixels);
        // A copy is needed because SDL draws its version into the same surface next.
        const std::vector<uint8_t> engineFrame(drawn, drawn + bytes);

        out.beginFrame();
        // The 48 pixel square around the centre: 512 - 24 = 488 and 384 - 24 = 360. These are
        // whole numbers, so there is nothing for SDL to truncate.
        const SDL_FRect whole{488, 360, 48, 48};
        // The null centre makes SDL turn the picture about the middle of the rectangle, as the
        // sprite turns about its anchor.
        SDL_RenderCopyExF(out.sdlRenderer(), sprite->getTexture()->handleFor(out.sdlRenderer()), nullptr,
                          &whole, rotation, nullptr, SDL_FLIP_NONE);
        out.endFrame();
        // `drawn` points into the surface and therefore now sees SDL's frame, while engineFrame
        // holds the engine's.
        EXPECT_TRUE(std::equal(engineFrame.begin(), engineFrame.end(), drawn));
    }
}

TEST_F(RenderTest, TurnedPicturesGiveSdlsTurnedCopyPixelForPixel) {
    // The engine turns a whole picture drawn at its own size itself: every pixel must be the one
    // SDL's software renderer gives, mirrored or not, with tints, either blend and the frame's
    // edge. A picture wider than high with soft edges shows a swapped side or a texel off by one.
    SdlRenderer& out = useOffscreen(1024, 768);
    writePicture(dir / "soft.png", 40, 26, [](int x, int y) {
        // Distance from the picture's centre with rows weighted by 1.5, which gives an ellipse.
        // Alpha is full up to a distance of about 14.7 and falls to nothing at 20, so the rim is a
        // few pixels of partly transparent texels.
        const float d = std::hypot(x + 0.5f - 20, (y + 0.5f - 13) * 1.5f);
        return Rgba{static_cast<uint8_t>(x * 6), static_cast<uint8_t>(y * 9), 180,
                    static_cast<uint8_t>(std::clamp((20 - d) * 48, 0.0f, 255.0f))};
    });
    // A background that is not black lets the blended rim and the additive cases show in every
    // channel.
    writeSolid(dir / "grey.png", 1024, 768, {90, 120, 60});
    addSprite("grey.png", {512, 384});
    Ptr<Sprite> sprite = addSprite("soft.png", {0, 0});
    struct Case {
        const char* name;
        float rotation;
        bool flipX;
        Vec2 at;
        BlendMode blend;
        Color3B tint;
        uint8_t opacity;
    };
    // The two corner cases are centred at pixels (5, 5) and (1022, 765), so part of the 40 x 26
    // picture falls outside the frame and has to be cut off.
    const Case cases[] = {
        {"a little", 10, false, {512, 384}, BlendMode::Normal, {255, 255, 255}, 255},
        {"an eighth", 45, false, {512, 384}, BlendMode::Normal, {255, 255, 255}, 255},
        {"past a quarter", 100, false, {513, 383}, BlendMode::Normal, {255, 255, 255}, 255},
        {"back", -75.5f, false, {512, 384}, BlendMode::Normal, {255, 255, 255}, 255},
        {"most of a turn", 333, false, {512, 384}, BlendMode::Normal, {255, 255, 255}, 255},
        {"mirrored", 30, true, {512, 384}, BlendMode::Normal, {255, 255, 255}, 255},
        {"mirrored, past half a turn", 200, true, {512, 384}, BlendMode::Normal, {255, 255, 255}, 255},
        {"tinted, half seen", 20, false, {512, 384}, BlendMode::Normal, {255, 128, 40}, 128},
        {"additive", 60, false, {512, 384}, BlendMode::Additive, {255, 255, 255}, 255},
        {"additive, tinted", 160, false, {512, 384}, BlendMode::Additive, {40, 255, 200}, 200},
        {"over the top left corner", 35, false, {5, 763}, BlendMode::Normal, {255, 255, 255}, 255},
        {"over the bottom right corner", 125, false, {1022, 3}, BlendMode::Normal, {255, 255, 255}, 255},
    };
    const SDL_Surface* frame = out.offscreenSurface();
    const int bytes = frame->pitch * frame->h;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One sprite serves all cases, so every property is set in each round and none is carried
        // over from the one before.
        sprite->setRotation(c.rotation);
        sprite->setFlipX(c.flipX);
        sprite->setPosition(c.at);
        sprite->setBlendMode(c.blend);
        sprite->setColor(c.tint);
        sprite->setOpacity(c.opacity);
        Director::instance().drawFrame();
        const auto* drawn = static_cast<const uint8_t*>(frame->pixels);
        // Saved before beginFrame below, because SDL's version goes into the same pixels.
        const std::vector<uint8_t> engineFrame(drawn, drawn + bytes);

        // The same through SDL alone: the background, then the picture turned about its centre.
        out.beginFrame();
        SDL_Renderer* sdl = out.sdlRenderer();
        // addImage returns the cached picture, so SDL copies from the same texture the sprite in
        // the background uses.
        SDL_Texture* background = Director::instance().textureCache().addImage("grey.png")->handleFor(sdl);
        SDL_SetTextureBlendMode(background, SDL_BLENDMODE_BLEND);
        SDL_RenderCopy(sdl, background, nullptr, nullptr);
        SDL_Texture* picture = sprite->getTexture()->handleFor(sdl);
        SDL_SetTextureBlendMode(picture,
                                c.blend == BlendMode::Additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND);
        // SDL's colour and alpha factors stand in for the sprite's tint and opacity.
        SDL_SetTextureColorMod(picture, c.tint.r, c.tint.g, c.tint.b);
        SDL_SetTextureAlphaMod(picture, c.opacity);
        // Top left corner of the unturned picture: half of 40 x 26 is taken off the centre and y
        // is flipped. At (513, 383) this gives 493 and 768 - 383 - 13 = 372.
        const SDL_FRect whole{c.at.x - 20, 768 - c.at.y - 13, 40, 26};
        SDL_RenderCopyExF(sdl, picture, nullptr, &whole, c.rotation, nullptr,
                          c.flipX ? SDL_FLIP_HORIZONTAL : SDL_FLIP_NONE);
        // The texture is the very one the engine draws with, so the factors are put back to
        // neutral before the next case.
        SDL_SetTextureColorMod(picture, 255, 255, 255);
        SDL_SetTextureAlphaMod(picture, 255);
        out.endFrame();
        // Differing bytes are summed and checked once; a check for each byte would flood the
        // output when a frame is off.
        size_t differing = 0;
        for (int i = 0; i < bytes; ++i) differing += engineFrame[static_cast<size_t>(i)] != drawn[i];
        EXPECT_EQ(differing, 0u);
    }
}

TEST_F(RenderTest, BlendModesAndTintCombineWithWhatIsBelow) {
    SdlRenderer& out = useOffscreen(1024, 768);
    // 200 pixels wide, it shows around the 40 pixel sprites, so that the same picture gives the
    // background for blending and the probe beside them.
    writeSolid(dir / "grey100.png", 200, 200, {100, 100, 100});
    writeSolid(dir / "grey50.png", 40, 40, {50, 50, 50});
    writeSolid(dir / "grey200.png", 40, 40, {200, 200, 200});
    writeSolid(dir / "white.png", 40, 40, kWhite);
    addSprite("grey100.png", {512, 384});
    struct Case {
        const char* name;
        const char* file;
        BlendMode blend;
        Color3B tint;
        uint8_t opacity;
        Rgba expected;
    };
    // Worked over the 100 background: half opacity gives 200 * 128 / 255 + 100 * 127 / 255, about
    // 150. The tinted additive case adds 0, 200 and about 100, and green stops at 255 instead of
    // reaching 300.
    const Case cases[] = {
        {"normal covers", "grey50.png", BlendMode::Normal, {255, 255, 255}, 255, {50, 50, 50}},
        {"additive brightens", "grey50.png", BlendMode::Additive, {255, 255, 255}, 255, {150, 150, 150}},
        {"tint multiplies", "white.png", BlendMode::Normal, {255, 128, 0}, 255, {255, 128, 0}},
        {"tint multiplies the picture", "grey200.png", BlendMode::Normal, {128, 255, 0}, 255, {100, 200, 0}},
        {"half opacity mixes", "grey200.png", BlendMode::Normal, {255, 255, 255}, 128, {150, 150, 150}},
        {"tinted additive", "grey200.png", BlendMode::Additive, {0, 255, 128}, 255, {100, 255, 200}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Ptr<Sprite> top = addSprite(c.file, {512, 384});
        top->setBlendMode(c.blend);
        top->setColor(c.tint);
        top->setOpacity(c.opacity);
        Director::instance().drawFrame();
        // A tolerance of 2 leaves room for the rounding of the factors.
        expectNear(pixelAt(out, 512, 384), c.expected, 2, "centre");
        // 70 rows below the centre is outside the top sprite, which reaches 20, and inside the
        // background, which reaches 100. It must be untouched, hence no tolerance.
        expectNear(pixelAt(out, 512, 454), {100, 100, 100}, 0, "beside the top sprite");
        top->removeFromParent();
    }
}

TEST_F(RenderTest, SoftwareFrameDrawsInOrderWhatSdlAndTheEngineCopy) {
    SdlRenderer& out = useOffscreen(1024, 768);
    writeSolid(dir / "red.png", 1024, 768, kRed);
    writeSolid(dir / "white.png", 40, 40, kWhite);
    writeSolid(dir / "blue.png", 20, 20, kBlue);
    // Opaque pictures of their own size are SDL's row copies; the tinted one the engine's own.
    addSprite("red.png", {512, 384});
    // White times the tint is pure green, so the probe can tell the tinted copy from the plain
    // white picture.
    Ptr<Sprite> tinted = addSprite("white.png", {512, 384});
    tinted->setColor({0, 255, 0});
    // Covers x 492 to 512 and so the left half of the tinted picture, which spans 492 to 532. At x
    // 500 both lie over each other and the later one must win; at 520 the tinted one is alone.
    addSprite("blue.png", {502, 384});
    // The second round repeats the probes after the picture was hidden for 400 frames, which shows
    // that it is drawn correctly again.
    for (int away = 0; away < 2; ++away) {
        // The first frame reads the picture's texels; the second draws from those kept.
        for (int frame = 0; frame < 2; ++frame) Director::instance().drawFrame();
        expectNear(pixelAt(out, 100, 100), kRed, 0, "the background");
        expectNear(pixelAt(out, 520, 384), kGreen, 0, "the tinted picture over the background");
        expectNear(pixelAt(out, 500, 384), kBlue, 0, "the last picture over the tinted one");
        // Away long enough for its texels to be given back, then drawn again.
        tinted->setVisible(false);
        for (int i = 0; i < 400; ++i) Director::instance().drawFrame();
        tinted->setVisible(true);
    }
}

TEST_F(RenderTest, TexelCopiesGoWithTheirPicturesAndWithTheScreenThatDrewThem) {
    SdlRenderer& out = useOffscreen(1024, 768);
    writeSolid(dir / "white.png", 40, 40, kWhite);
    writeSolid(dir / "blue.png", 20, 20, kBlue);
    Director& director = Director::instance();
    // Tinted, so that the engine copies them from texels of its own.
    auto tinted = [](const char* file) {
        Ptr<Sprite> sprite = Sprite::create(file);
        sprite->setColor({0, 255, 0});
        sprite->setPosition(512, 384);
        return sprite;
    };
    Ptr<Sprite> first = tinted("white.png");
    scene->addChild(first);
    director.drawFrame();
    EXPECT_EQ(out.keptTexelCopies(), 1u);
    // Three holders have to let go before the texture dies: the scene, the local Ptr and the
    // cache.
    first->removeFromParent();
    first = nullptr;
    director.textureCache().removeUnused();
    EXPECT_EQ(out.keptTexelCopies(), 0u) << "a freed picture gives its copy back at once";

    Ptr<Sprite> kept = tinted("white.png");  // alive throughout, drawn on the first screen only
    scene->addChild(kept);
    director.drawFrame();
    // Only blue.png is on this screen, while white.png stays alive through `kept` without being
    // drawn.
    Ptr<Scene> second = Scene::create();
    second->addChild(tinted("blue.png"));
    director.replaceScene(second);
    // The local reference would otherwise keep the second screen, and its sprite, alive after it
    // is replaced.
    second = nullptr;
    frames(1);
    // Makes sure the last frame before the next change is one that did not draw white.png.
    director.drawFrame();
    EXPECT_EQ(out.keptTexelCopies(), 2u) << "the last frame before the change drew the first";
    // white.png itself is still alive, as the last check shows, so its copy goes for not having
    // been drawn and not because its picture was freed.
    director.replaceScene(Scene::create());
    frames(1);
    EXPECT_EQ(out.keptTexelCopies(), 0u) << "a screen leaving takes the copies the last frame did not draw";
    EXPECT_NE(kept->getTexture(), nullptr);
}

TEST_F(RenderTest, SolidFillsBlendWithWhatIsBelow) {
    SdlRenderer& out = useOffscreen(1024, 768);
    struct Case {
        const char* name;
        Color3B color;
        uint8_t opacity;
        BlendMode blend;
        Rgba expected;
    };
    // Over the 100 background half opacity gives 200 * 128 / 255 + 100 * 127 / 255 = 150, and 50
    // where the fill has 0. The additive case adds 50, 0 and 200, where blue stops at 255.
    const Case cases[] = {
        {"normal covers", {50, 50, 50}, 255, BlendMode::Normal, {50, 50, 50}},
        {"half opacity mixes", {200, 0, 200}, 128, BlendMode::Normal, {150, 50, 150}},
        {"additive brightens", {50, 0, 200}, 255, BlendMode::Additive, {150, 100, 255}},
    };
    // The context takes its rectangles in design points with y up; this transform turns them into
    // pixels.
    const AffineTransform designToPixel = Director::instance().getOpenGLView()->designToPixelTransform();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Draws without the director, so the test has to open and close the frame itself around
        // the quads.
        out.beginFrame();
        RenderContext ctx(out, designToPixel);
        // With no texture the quad is filled with its colour alone. The first one covers the whole
        // frame to give the second something to blend with.
        ctx.drawQuad(nullptr, AffineTransform::identity(), Rect(0, 0, 1024, 768), Rect(0, 0, 1, 1), {100, 100, 100},
                     255, BlendMode::Normal);
        ctx.drawQuad(nullptr, AffineTransform::identity(), Rect(500, 300, 100, 100), Rect(0, 0, 1, 1), c.color,
                     c.opacity, c.blend);
        out.endFrame();
        // The fill spans y 300 to 400, so its middle at 350 is read at row 418. x 450 lies left of
        // its edge at 500.
        expectNear(pixelAt(out, 550, 768 - 350), c.expected, 2, "inside");
        expectNear(pixelAt(out, 450, 768 - 350), {100, 100, 100}, 0, "outside");
    }
}

TEST_F(RenderTest, ColourLayerFillsItsTurnedOrMovedRectangle) {
    SdlRenderer& out = useOffscreen(1024, 768);
    Ptr<ColorLayer> layer = ColorLayer::create({200, 0, 0}, 255, 100, 100);
    scene->addChild(layer);
    struct Case {
        const char* name;
        Vec2 position;
        float rotation;
        int insideX, insideY, outsideX, outsideY;  // pixels
    };
    // The upright layer has its bottom left corner at its position: x 500 to 600 and rows 368 to
    // 468. Turned by 45 degrees about its middle at pixel (550, 418), it reaches about 70.7 along
    // the axes; (505, 465) is 45 + 47 = 92 away in that measure and so outside.
    const Case cases[] = {
        {"upright", {500, 300}, 0, 501, 467, 499, 467},
        {"moved by a fraction", {500.5f, 300.25f}, 0, 502, 466, 499, 466},
        {"turned", {500, 300}, 45, 550, 400, 505, 465},  // the corner of the upright box stays clear
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        layer->setPosition(c.position);
        layer->setRotation(c.rotation);
        Director::instance().drawFrame();
        EXPECT_EQ(pixelAt(out, c.insideX, c.insideY), (Rgba{200, 0, 0, 255}));
        EXPECT_EQ(pixelAt(out, c.outsideX, c.outsideY), kBlack);
    }
}

TEST_F(RenderTest, BatchOfQuadsDrawsEachWithItsOwnColourAndPlace) {
    // A particle batch: quads one after the other, each of one colour, the last maybe skewed.
    SdlRenderer& out = useOffscreen(1024, 768);
    writeSolid(dir / "white.png", 16, 16, kWhite);
    Ptr<Texture2D> white = Director::instance().textureCache().addImage("white.png");
    struct Quad {
        float left, top, side, skew;  // pixels
        Rgba colour;
    };
    // The third quad is half transparent and the fourth has its top edge pushed 6 pixels to the
    // right, so it is no upright rectangle.
    const std::vector<Quad> quads = {
        {100, 100, 20, 0, {255, 0, 0, 255}},
        {200, 100, 31.5f, 0, {0, 255, 0, 255}},
        {300, 100, 20, 0, {0, 0, 255, 128}},
        {400, 100, 20, 6, {255, 255, 0, 255}},
    };
    for (BlendMode blend : {BlendMode::Normal, BlendMode::Additive}) {
        SCOPED_TRACE(blend == BlendMode::Normal ? "normal" : "additive");
        // The batch is drawn once with the three upright quads alone and once with the skewed one
        // among them; the upright ones must look the same either way.
        for (size_t count : {quads.size() - 1, quads.size()}) {
            SCOPED_TRACE(std::to_string(count) + " quads");
            std::vector<Vertex> vertices;
            std::vector<int> indices;
            for (size_t i = 0; i < count; ++i) {
                const Quad& q = quads[i];
                // Corners run bottom left, bottom right, top right, top left with y down, and the
                // texture coordinates below follow the same order, with v 1 at the bottom.
                const Vec2 corners[4] = {{q.left, q.top + q.side},
                                         {q.left + q.side, q.top + q.side},
                                         {q.left + q.side + q.skew, q.top},
                                         {q.left + q.skew, q.top}};
                const Vec2 uvs[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
                for (int k = 0; k < 4; ++k) {
                    Vertex v;
                    v.position = corners[k];
                    v.r = static_cast<uint8_t>(q.colour.r);
                    v.g = static_cast<uint8_t>(q.colour.g);
                    v.b = static_cast<uint8_t>(q.colour.b);
                    v.a = static_cast<uint8_t>(q.colour.a);
                    v.uv = uvs[k];
                    vertices.push_back(v);
                }
                const int base = static_cast<int>(i * 4);
                // Two triangles share the diagonal from corner 0 to corner 2. For the third quad
                // the base is 8, which gives 8, 9, 10 and 8, 10, 11.
                for (int k : {0, 1, 2, 0, 2, 3}) indices.push_back(base + k);
            }
            out.beginFrame();
            // Goes straight to the renderer, which takes vertices in pixels; no design transform
            // is involved.
            out.drawTriangles(white.get(), vertices.data(), static_cast<int>(vertices.size()), indices.data(),
                              static_cast<int>(indices.size()), blend);
            out.endFrame();
            for (size_t i = 0; i < count; ++i) {
                const Quad& q = quads[i];
                const int x = static_cast<int>(q.left + q.side / 2), y = static_cast<int>(q.top + q.side / 2);
                // Over black, both blend modes come to the colour times its alpha: 255 * 128 / 255
                // = 128 for the half transparent blue.
                const Rgba seen = {q.colour.r * q.colour.a / 255, q.colour.g * q.colour.a / 255,
                                   q.colour.b * q.colour.a / 255};
                expectNear(pixelAt(out, x, y), seen, 2, "inside quad " + std::to_string(i));
                // Two rows below the lower edge must stay black; a quad drawn with its neighbour's
                // place or size would show there.
                expectNear(pixelAt(out, x, static_cast<int>(q.top + q.side) + 2), kBlack, 0,
                           "below quad " + std::to_string(i));
            }
        }
    }
}

TEST_F(RenderTest, TransparentSpriteDrawsNothing) {
    SdlRenderer& out = useOffscreen(256, 192);
    // 400 design points are 100 pixels on this frame and cover the probe at its centre, so
    // anything drawn would be seen.
    writeSolid(dir / "red.png", 400, 400, kRed);
    Ptr<Sprite> sprite = addSprite("red.png", {512, 384});
    sprite->setOpacity(0);
    Director::instance().drawFrame();
    EXPECT_EQ(pixelAt(out, 128, 96), kBlack);
}

// --- labels --------------------------------------------------------------------------------------

TEST_F(RenderTest, FamiliesResolveToInstalledFonts) {
    // The path found here is fed back as a family name in the last case, which covers names that
    // are font files already.
    const std::string dejaVu = FontCache::instance().resolveFamily("DejaVu Sans");
    ASSERT_FALSE(dejaVu.empty());
    struct Case {
        std::string family;
        std::string fileContains;
    };
    // The names on the left are stood in for by other fonts, so these cases depend on Comfortaa
    // and Liberation Sans being installed where the tests run.
    const Case cases[] = {
        {"Arial Rounded MT Bold", "Comfortaa-Bold"},
        {"Helvetica Neue", "LiberationSans"},
        {"Helvetica", "LiberationSans"},
        {"Arial", "LiberationSans"},
        {dejaVu, dejaVu},  // a font file is used as it is
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.family);
        const std::string path = FontCache::instance().resolveFamily(c.family);
        EXPECT_NE(path.find(c.fileContains), std::string::npos) << path;
        EXPECT_TRUE(fs::is_regular_file(path)) << path;
    }
    EXPECT_TRUE(logLines.empty());
}

TEST_F(RenderTest, LabelLinesStackAndAreCentred) {
    SdlRenderer& out = useOffscreen(1024, 768);
    Ptr<Label> one = Label::create("A", "Arial Rounded MT Bold", 40);
    Ptr<Label> two = Label::create("A\nBB", "Arial Rounded MT Bold", 40);
    Ptr<Label> wide = Label::create("BB", "Arial Rounded MT Bold", 40);
    ASSERT_GT(one->getContentSize().height, 0);
    // Compared with a factor of 1.5 and not 2, as the height of two lines need not be exactly
    // twice that of one.
    EXPECT_GT(two->getContentSize().height, one->getContentSize().height * 1.5f);
    // The widest line decides the width, so the label measures the same as its second line alone.
    EXPECT_EQ(two->getContentSize().width, wide->getContentSize().width);
    EXPECT_EQ(two->getAnchorPoint(), Vec2(0.5f, 0.5f));

    two->setPosition(512, 384);
    scene->addChild(two);
    Director::instance().drawFrame();
    // The label is centred on row 384, which splits its two lines: rows above belong to "A" and
    // those below to "BB".
    const int top = static_cast<int>(384 - two->getContentSize().height / 2);
    const int middle = 384, bottom = static_cast<int>(384 + two->getContentSize().height / 2);
    const auto [aFirst, aLast] = litColumns(out, top, middle);
    const auto [bFirst, bLast] = litColumns(out, middle, bottom);
    // A first column of -1 means no lit pixel at all; the comparisons below would mean nothing
    // then.
    ASSERT_GE(aFirst, 0);
    ASSERT_GE(bFirst, 0);
    // The short line sits inside the long one, both around the label's centre.
    EXPECT_GT(aFirst, bFirst);
    EXPECT_LT(aLast, bLast);
    // Letters have uneven space beside them, so the middle of the lit columns may be a few pixels
    // off the label's centre.
    EXPECT_NEAR((aFirst + aLast) / 2.0, 512, 4);
    EXPECT_NEAR((bFirst + bLast) / 2.0, 512, 4);
}

TEST_F(RenderTest, LightTextHasADarkRimThatReadsOnWhiteAndDarkTextHasNone) {
    SdlRenderer& out = useOffscreen(1024, 768);
    // A white page is the hard case for light text: without a rim, white letters on it could not
    // be seen at all.
    scene->addChild(ColorLayer::create({255, 255, 255}, 255));
    struct Case {
        const char* name;
        Color3B colour;
        bool rimmed;
    };
    const Case cases[] = {
        {"white", {255, 255, 255}, true},   {"cream", {207, 195, 174}, true},
        {"red", {255, 0, 0}, true},         {"black", {0, 0, 0}, false},
        {"dark brown", {60, 40, 30}, false},
    };
    // A label in its default colour, taken as the measure: labels with a rim must have this width
    // and those without must be narrower.
    const float rimmedWidth = Label::create("H", "Helvetica", 100)->getContentSize().width;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Ptr<Label> label = Label::create("H", "Helvetica", 100);
        label->setColor(c.colour);
        label->setPosition(512, 384);
        scene->addChild(label);
        Director::instance().drawFrame();
        // Along the middle row from the label's left edge: the first pixel off the white page is
        // the rim (dark, whatever the tint), then the stem in the label's own colour.
        auto differs = [](Rgba p, Color3B q) {
            return std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b);
        };
        // Starts at the label's left edge, where there may still be page showing, and walks right
        // until a pixel is clearly no longer white.
        int first = static_cast<int>(512 - label->getContentSize().width / 2);
        while (first < 1024 && differs(pixelAt(out, first, 384), {255, 255, 255}) < 30) ++first;
        ASSERT_LT(first + 2, 1024);
        // One pixel further in than the first hit, because that one may be mixed with the page.
        const Rgba edge = pixelAt(out, first + 1, 384);
        // Counts on from the edge until the label's own colour appears, for at most 15 pixels.
        // Ending at first + 15 means that it was not found.
        int stem = first;
        while (stem < first + 15 && differs(pixelAt(out, stem, 384), c.colour) > 30) ++stem;
        if (c.rimmed) {
            EXPECT_LT(std::max({edge.r, edge.g, edge.b}), 90) << edge;
            EXPECT_LT(stem, first + 15) << "no stem in the label's colour beside the rim";
            // The colour must not start before the second pixel after the edge, so the rim is at
            // least two pixels wide.
            EXPECT_GT(stem, first + 1);
            EXPECT_EQ(label->getContentSize().width, rimmedWidth);
        } else {
            EXPECT_LE(stem, first + 1) << "the letters start at once";
            // Without a rim the label has the size of the letters alone.
            EXPECT_LT(label->getContentSize().width, rimmedWidth);
        }
        // The next label stands in the same place and would be drawn over this one.
        label->removeFromParent();
    }
}

TEST_F(RenderTest, LabelRendersAgainOnlyWhenTextFontOrSizeChange) {
    struct Case {
        const char* name;
        std::function<void(Label&)> change;
        bool rendersAgain;
    };
    // Light colours share one rendering and are tinted as they are drawn. A dark colour has no
    // rim, so changing from the default to it needs another picture.
    const Case cases[] = {
        {"light colour", [](Label& l) { l.setColor({255, 0, 0}); }, false},
        {"dark colour", [](Label& l) { l.setColor({0, 0, 40}); }, true},
        {"opacity", [](Label& l) { l.setOpacity(10); }, false},
        {"same text", [](Label& l) { l.setString("Hi"); }, false},
        {"same size", [](Label& l) { l.setFontSize(30); }, false},
        {"same font", [](Label& l) { l.setFontName("Helvetica"); }, false},
        {"text", [](Label& l) { l.setString("Hello"); }, true},
        {"size", [](Label& l) { l.setFontSize(31); }, true},
        {"font", [](Label& l) { l.setFontName("Arial Rounded MT Bold"); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Ptr<Label> label = Label::create("Hi", "Helvetica", 30);
        // Holding the old texture keeps its address taken, so a newly rendered one cannot land
        // there and pass for the same in the comparison of pointers below.
        Ptr<Texture2D> before = label->getTexture();
        ASSERT_NE(before, nullptr);
        c.change(*label);
        EXPECT_EQ(label->getTexture() != before.get(), c.rendersAgain);
        EXPECT_NE(label->getTexture(), nullptr);
    }
}

TEST_F(RenderTest, LabelFontSizeCountsContentScale) {
    // Rendered and kept before the scale is raised, so it still has one pixel per point when the
    // two are compared.
    Ptr<Label> normal = Label::create("Hello", "Helvetica", 20);
    Director::instance().setContentScaleFactor(2);
    Ptr<Label> sharp = Label::create("Hello", "Helvetica", 20);
    ASSERT_NE(sharp->getTexture(), nullptr);
    // Glyph sizes are rounded to whole pixels at either size, so the widths are only nearly
    // double.
    EXPECT_NEAR(sharp->getTexture()->pixelWidth(), 2 * normal->getTexture()->pixelWidth(), 4);
    // Twice the pixels in the same number of points.
    EXPECT_NEAR(sharp->getContentSize().width, normal->getContentSize().width, 2);
    EXPECT_NEAR(sharp->getContentSize().height, normal->getContentSize().height, 2);
}

TEST_F(RenderTest, LabelWithNothingToShowHasSizeZero) {
    writeBytes(dir / "broken.ttf", "not a font");
    SdlRenderer& out = useOffscreen(64, 48);
    struct Case {
        const char* name;
        std::string text;
        std::string font;
        float size;
        size_t logLines;
    };
    // An empty text is an ordinary state and logs nothing, while a font that cannot be opened or
    // has no size logs one line. In every case the label is empty and can still be added and
    // drawn.
    const Case cases[] = {
        {"empty text", "", "Helvetica", 30, 0},
        {"corrupt font file", "Hi", (dir / "broken.ttf").string(), 30, 1},
        {"size zero", "Hi", "Helvetica", 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        logLines.clear();
        Ptr<Label> label = Label::create(c.text, c.font, c.size);
        EXPECT_EQ(label->getContentSize(), Size(0, 0));
        EXPECT_EQ(label->getTexture(), nullptr);
        EXPECT_EQ(logLines.size(), c.logLines);
        scene->addChild(label);
        Director::instance().drawFrame();
        EXPECT_EQ(pixelAt(out, 32, 24), kBlack);
        label->removeFromParent();
    }
    // A label that had nothing to show shows its text once it has some.
    Ptr<Label> label = Label::create("", "Helvetica", 30);
    // The label was created empty without a texture, so setString has to render it for the first
    // time.
    label->setString("Hi");
    EXPECT_GT(label->getContentSize().width, 0);
}

TEST_F(RenderTest, LabelsStayEmptyWithoutTheFontLibraries) {
    SdlRenderer& out = useOffscreen(64, 48);
    struct Case {
        const char* ttf;
        const char* fontconfig;
        const char* logLine;
    };
    // Each library missing, and each there but without its functions (SDL itself).
    const Case cases[] = {
        {"libno-such-ttf.so.0", FontCache::kFontconfigFile, "text: cannot load libno-such-ttf.so.0 ("},
        {"libSDL2-2.0.so.0", FontCache::kFontconfigFile, "text: libSDL2-2.0.so.0 has no TTF_Init"},
        {FontCache::kTtfFile, "libno-such-fontconfig.so.1", "text: cannot load libno-such-fontconfig.so.1 ("},
        {FontCache::kTtfFile, "libSDL2-2.0.so.0", "text: libSDL2-2.0.so.0 has no FcInit"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.logLine);
        // The font cache is told to use these files from here on, so the labels below run into the
        // missing library.
        FontCache::instance().useLibraries(c.ttf, c.fontconfig);
        logLines.clear();
        // Three labels, one family repeated, and a new text for each: the failure belongs to the
        // library, so it must be logged once and not by family or label.
        for (const char* family : {"Helvetica", "Arial Rounded MT Bold", "Helvetica"}) {
            Ptr<Label> label = Label::create("Hi", family, 30);
            EXPECT_EQ(label->getContentSize(), Size(0, 0));
            EXPECT_EQ(label->getTexture(), nullptr);
            label->setString("Hello");
            scene->addChild(label);
            Director::instance().drawFrame();
            EXPECT_EQ(pixelAt(out, 32, 24), kBlack);
            label->removeFromParent();
        }
        ASSERT_EQ(logLines.size(), 1u);
        // rfind from position 0 can match only at the very start, so this checks that the line
        // begins with the expected text. In the cases that end in "(" the reason given by the
        // system follows.
        EXPECT_EQ(logLines[0].rfind(c.logLine, 0), 0u) << logLines[0];
        EXPECT_NE(logLines[0].find("; labels stay empty"), std::string::npos) << logLines[0];
    }
    // The real libraries still draw, so the cases above failed only for their library.
    FontCache::instance().useLibraries(FontCache::kTtfFile, FontCache::kFontconfigFile);
    EXPECT_GT(Label::create("Hi", "Helvetica", 30)->getContentSize().width, 0);
}

// --- device textures -----------------------------------------------------------------------------

TEST_F(RenderTest, ScreenshotIsAPngOfTheFrame) {
    SdlRenderer& out = useOffscreen(320, 240);
    // 384 design points high and centred at 576, it covers y 384 to 768: the upper half, or rows 0
    // to 119 of the 240 here.
    writeSolid(dir / "red.png", 1024, 384, kRed);
    addSprite("red.png", {512, 576});  // the top half of the screen
    Director::instance().drawFrame();
    const fs::path shot = dir / "shot.png";
    ASSERT_TRUE(out.saveScreenshot(shot.string()));

    SDL_Surface* loaded = IMG_Load(shot.string().c_str());
    ASSERT_NE(loaded, nullptr) << IMG_GetError();
    // A PNG may load in another pixel format, so it is converted before four bytes a pixel are
    // read.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    ASSERT_NE(rgba, nullptr);
    EXPECT_EQ(rgba->w, 320);
    EXPECT_EQ(rgba->h, 240);
    auto at = [rgba](int x, int y) {
        const auto* p = static_cast<const uint8_t*>(rgba->pixels) + y * rgba->pitch + x * 4;
        return Rgba{p[0], p[1], p[2], p[3]};
    };
    EXPECT_EQ(at(160, 60), kRed);
    EXPECT_EQ(at(160, 180), kBlack);
    SDL_FreeSurface(rgba);

    // The directory does not exist: the call must return false and log one line instead of
    // creating it or passing over the failure.
    EXPECT_FALSE(out.saveScreenshot((dir / "no/such/dir/shot.png").string()));
    EXPECT_EQ(logLines.size(), 1u);
}

TEST_F(RenderTest, WindowScreenshotTakesTheFrameBeforeItIsPresented) {
    // The dummy driver keeps the test off any real display and GPU driver.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) GTEST_SKIP() << "no video: " << SDL_GetError();
    SDL_Window* window = SDL_CreateWindow("render test", 0, 0, 256, 192, SDL_WINDOW_HIDDEN);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    renderer = SdlRenderer::createForWindow(window, false);
    ASSERT_NE(renderer, nullptr);
    EXPECT_FALSE(renderer->isOffscreen());
    EXPECT_EQ(renderer->outputSize(), Size(256, 192));
    Director& director = Director::instance();
    director.getOpenGLView()->setFrameSize(256, 192);
    director.setRenderer(renderer.get());
    writeSolid(dir / "red.png", 1024, 384, kRed);
    addSprite("red.png", {512, 576});  // the top half
    director.drawFrame();

    const fs::path shot = dir / "window.png";
    // SDL makes no promise about what the back buffer holds once it has been presented, so a
    // screenshot asked for after drawFrame cannot simply read what is left there.
    EXPECT_TRUE(renderer->saveScreenshot(shot.string()));
    SDL_Surface* loaded = IMG_Load(shot.string().c_str());
    ASSERT_NE(loaded, nullptr) << IMG_GetError();
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    ASSERT_NE(rgba, nullptr);
    EXPECT_EQ(rgba->w, 256);
    EXPECT_EQ(rgba->h, 192);
    // Probes the middle column at a quarter and three quarters of the height, in the red half and
    // in the empty one.
    const auto* top = static_cast<const uint8_t*>(rgba->pixels) + 48 * rgba->pitch + 128 * 4;
    const auto* bottom = static_cast<const uint8_t*>(rgba->pixels) + 144 * rgba->pitch + 128 * 4;
    EXPECT_EQ((Rgba{top[0], top[1], top[2], top[3]}), kRed);
    EXPECT_EQ((Rgba{bottom[0], bottom[1], bottom[2], bottom[3]}), kBlack);
    SDL_FreeSurface(rgba);

    // The renderer must be gone before its window is destroyed, and TearDown would come too late
    // for that. Hence the order: director, renderer, window, video.
    director.setRenderer(nullptr);
    renderer.reset();
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

TEST_F(RenderTest, WindowDrawsAndPresentsOnlyFramesThatChanged) {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) GTEST_SKIP() << "no video: " << SDL_GetError();
    // The same steps run for both kinds of window renderer, since each has its own way to the
    // screen and both must skip unchanged frames.
    for (bool throughSurface : {false, true}) {
        SCOPED_TRACE(throughSurface ? "drawn into the window's surface" : "drawn by SDL's renderer");
        SDL_Window* window = SDL_CreateWindow("render test", 0, 0, 256, 192, SDL_WINDOW_HIDDEN);
        ASSERT_NE(window, nullptr) << SDL_GetError();
        renderer = throughSurface ? SdlRenderer::createForWindowSurface(window)
                                  : SdlRenderer::createForWindow(window, false);
        ASSERT_NE(renderer, nullptr);
        EXPECT_EQ(renderer->drawsOnWindowSurface(), throughSurface);
        // The scene outlives the first pass and would otherwise still hold its sprite.
        scene->removeAllChildren();
        Director& director = Director::instance();
        director.getOpenGLView()->setFrameSize(256, 192);
        director.setRenderer(renderer.get());
        writeSolid(dir / "red.png", 40, 40, kRed);
        writeSolid(dir / "blue.png", 40, 40, kBlue);
        Ptr<Sprite> sprite = addSprite("red.png", {512, 384});
        struct Step {
            const char* name;
            std::function<void()> change;
            bool presented;
        };
        // The steps build on each other and must run in this order: "nothing changed" means the
        // same as after the step before. What counts is the drawn frame, so an added node that
        // draws nothing presents nothing, while a request to redraw presents the same frame again.
        const Step steps[] = {
            {"the first frame", [] {}, true},
            {"nothing changed", [] {}, false},
            {"moved",
             [&] {
                 sprite->setPosition({520, 384});
             },
             true},
            {"nothing changed again", [] {}, false},
            {"tinted",
             [&] {
                 sprite->setColor({255, 128, 128});
             },
             true},
            {"another picture of the same size", [&] { sprite->setTexture("blue.png"); }, true},
            {"the window was exposed", [&] { renderer->requestRedraw(); }, true},
            {"the device was reset", [&] { renderer->handleDeviceReset(); }, true},
            {"a node added that draws nothing", [&] { scene->addChild(Node::create()); }, false},
            {"hidden", [&] { sprite->setVisible(false); }, true},
        };
        // Counting starts from the renderer's present total and is carried along, so one wrong
        // step also shows in the steps after it.
        int presented = renderer->presentedFrames();
        for (const Step& step : steps) {
            SCOPED_TRACE(step.name);
            step.change();
            director.drawFrame();
            presented += step.presented ? 1 : 0;
            EXPECT_EQ(renderer->presentedFrames(), presented);
        }
        // A screenshot of an unchanged frame still draws it.
        EXPECT_TRUE(renderer->saveScreenshot((dir / "window.png").string()));

        // As in the test before, the renderer has to go before its window; this also frees
        // `renderer` for the second pass.
        director.setRenderer(nullptr);
        renderer.reset();
        SDL_DestroyWindow(window);
    }
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

/// The red, green and blue of every pixel of `area` of `surface` (any format), row by row.
std::vector<Rgba> colours(SDL_Surface* surface, const SDL_Rect& area) {
    // Window surfaces come in the display's own format, so the pixels are converted before they
    // are read byte by byte.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
    std::vector<Rgba> out;
    if (!rgba) return out;
    for (int y = area.y; y < area.y + area.h; ++y) {
        for (int x = area.x; x < area.x + area.w; ++x) {
            const auto* p = static_cast<const uint8_t*>(rgba->pixels) + y * rgba->pitch + x * 4;
            // Alpha is set to 255 whatever the surface holds, since a window surface need not keep
            // any; it also lets pixels be compared with kBlack.
            out.push_back({p[0], p[1], p[2], 255});
        }
    }
    SDL_FreeSurface(rgba);
    return out;
}

/// How many of the pixels differ by more than `tolerance` in a channel.
size_t differing(const std::vector<Rgba>& a, const std::vector<Rgba>& b, int tolerance) {
    // Lists of different length count as wholly different, so a surface that could not be
    // converted does not pass as equal to a real frame.
    if (a.size() != b.size()) return std::max(a.size(), b.size());
    size_t count = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        // A pixel counts once, however many of its channels are off.
        count += std::abs(a[i].r - b[i].r) > tolerance || std::abs(a[i].g - b[i].g) > tolerance ||
                 std::abs(a[i].b - b[i].b) > tolerance;
    }
    return count;
}

// The window without GPU shows the engine's own frame: the pixels of the offscreen one (SDL's
// own flips within a rounding), in the area between the bars, at every size the window takes.
TEST_F(RenderTest, WindowSurfaceShowsTheOffscreenFrameBetweenBlackBarsAtEverySize) {
    // Blue is 128 throughout, so no pixel of the background is black. That is what makes the count
    // of lit pixels below able to tell the frame from the bars.
    writePicture(dir / "sky.png", 1024, 768, [](int x, int y) { return Rgba{x / 4, y / 3, 128}; });
    // Every third diagonal is transparent and the others rise in alpha with x. From x 44 on the
    // value passes 255 and writePicture stores its low byte, 260 as 4; both frames use the same
    // file, so the comparison holds.
    writePicture(dir / "ball.png", 60, 40, [](int x, int y) {
        return Rgba{255, x * 4, y * 6, (x + y) % 3 == 0 ? 0 : 40 + 5 * x};
    });
    // Each sprite takes a different way through the renderer: plain, tinted, half transparent,
    // additive, enlarged and flipped, with a see-through layer besides. Building the scene anew
    // gives both renderers exactly the same content.
    auto build = [&] {
        scene->removeAllChildren();
        addSprite("sky.png", {512, 384});
        addSprite("ball.png", {200, 600});
        addSprite("ball.png", {300, 600})->setColor({255, 128, 0});
        addSprite("ball.png", {400, 600})->setOpacity(128);
        addSprite("ball.png", {500, 600})->setBlendMode(BlendMode::Additive);
        addSprite("ball.png", {600, 600})->setScale(2.5f);
        addSprite("ball.png", {700, 600})->setFlipX(true);
        Ptr<ColorLayer> shade = ColorLayer::create({0, 40, 90}, 100, 300, 200);
        shade->setPosition({100, 100});
        scene->addChild(shade);
    };
    Director& director = Director::instance();
    // Draws the reference at the given size with a renderer of its own. The pixels are copied out
    // and the director is given a null renderer before `out` is destroyed at the end of the call.
    auto offscreenFrame = [&](int w, int h) {
        auto out = SdlRenderer::createOffscreen(w, h);
        director.getOpenGLView()->setFrameSize(static_cast<float>(w), static_cast<float>(h));
        director.setRenderer(out.get());
        build();
        director.drawFrame();
        SDL_RenderFlush(out->sdlRenderer());
        std::vector<Rgba> pixels = colours(out->offscreenSurface(), {0, 0, w, h});
        director.setRenderer(nullptr);
        return pixels;
    };

    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) GTEST_SKIP() << "no video: " << SDL_GetError();
    SDL_Window* window =
        SDL_CreateWindow("render test", 0, 0, 400, 240, SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    struct Step {
        const char* name;
        int windowW, windowH;
        SDL_Rect area;  // where the frame is shown
    };
    // The areas are what a 4:3 frame leaves: 240 rows allow 320 columns, so 400 - 320 leaves bars
    // of 40 at either side; 160 columns allow 120 rows, so bars of 90 lie above and below in a
    // window 300 high.
    const Step steps[] = {
        {"4:3 between bars on a wide window", 400, 240, {40, 0, 320, 240}},
        {"the window made smaller: its surface is replaced", 200, 150, {0, 0, 200, 150}},
        {"stretched over a tall window", 160, 300, {0, 0, 160, 300}},
        {"bars above and below", 160, 300, {0, 90, 160, 120}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        // Comes before the window renderer is attached, since it changes the director's renderer
        // and the frame size, both set again below.
        const std::vector<Rgba> expected = offscreenFrame(step.area.w, step.area.h);
        // Created once and kept through all steps, so that it has to cope with a window whose size
        // changes under it.
        if (!renderer) renderer = SdlRenderer::createForWindowSurface(window);
        ASSERT_NE(renderer, nullptr);
        SDL_SetWindowSize(window, step.windowW, step.windowH);
        EXPECT_EQ(renderer->outputSize(),
                  Size(static_cast<float>(step.windowW), static_cast<float>(step.windowH)));
        // The viewport places the frame within the window; everything outside it is bar.
        SDL_RenderSetViewport(renderer->sdlRenderer(), &step.area);
        director.getOpenGLView()->setFrameSize(static_cast<float>(step.area.w),
                                               static_cast<float>(step.area.h));
        director.setRenderer(renderer.get());
        build();
        // Frames that did not change are not presented, so a new drawing is asked for outright.
        renderer->requestRedraw();
        director.drawFrame();

        // Fetched anew in each step, because SDL replaces a window's surface when the size changes
        // and the old pointer is then no longer valid.
        SDL_Surface* shown = SDL_GetWindowSurface(window);
        ASSERT_NE(shown, nullptr);
        ASSERT_EQ(shown->w, step.windowW);
        // The engine's copies and fills give the very pixels; the flipped picture is SDL's, whose
        // blend into a blue-first target rounds apart by a little.
        EXPECT_EQ(differing(colours(shown, step.area), expected, 2), 0u);
        const std::vector<Rgba> whole = colours(shown, {0, 0, shown->w, shown->h});
        // Counts the pixels that are not black in the whole window and in the area alone. Equal
        // counts mean that none lies in the bars.
        size_t lit = 0;
        for (const Rgba& c : whole) lit += !(c == kBlack);
        size_t litInArea = 0;
        for (const Rgba& c : colours(shown, step.area)) litInArea += !(c == kBlack);
        EXPECT_EQ(lit, litInArea) << "the bars stay black";
        director.setRenderer(nullptr);
    }
    renderer.reset();
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

TEST_F(RenderTest, TextureUploadsOncePerRendererAndRebuildsFromItsSource) {
    int made = 0;
    // Takes the first pixels, a function that makes them again, and the pixels per point: 4 x 2
    // pixels at 2 measure 2 x 1 points.
    Ptr<Texture2D> texture = Texture2D::create(
        solidSurface(4, 2),
        [&made] {
            ++made;
            return solidSurface(4, 2);
        },
        2);
    EXPECT_EQ(texture->contentSize(), Size(2, 1));
    auto first = SdlRenderer::createOffscreen(8, 8);
    auto second = SdlRenderer::createOffscreen(8, 8);

    SDL_Texture* handle = texture->handleFor(first->sdlRenderer());
    ASSERT_NE(handle, nullptr);
    // Asking again for the same renderer returns the same handle and uploads nothing.
    EXPECT_EQ(texture->handleFor(first->sdlRenderer()), handle);
    EXPECT_EQ(made, 0) << "the first upload uses the pixels it was made with";

    // The original pixels went with the first upload, so they must come from the source function
    // this time.
    EXPECT_NE(texture->handleFor(second->sdlRenderer()), nullptr);
    EXPECT_EQ(made, 1) << "another renderer needs its own upload";
    // After invalidate the upload no longer counts, even for the same renderer, and the source is
    // asked once more.
    texture->invalidate();
    EXPECT_NE(texture->handleFor(second->sdlRenderer()), nullptr);
    EXPECT_EQ(made, 2);

    TextureCache& cache = Director::instance().textureCache();
    // Tracked twice on purpose: the count below must rise by one, from 2 to 3, and not by two.
    cache.track(texture);
    cache.track(texture);
    cache.reloadAll();
    EXPECT_NE(texture->handleFor(second->sdlRenderer()), nullptr);
    EXPECT_EQ(made, 3) << "a tracked texture is rebuilt once after reloadAll";

    // Tracking does not keep a texture alive, so dropping this Ptr destroys it.
    texture = nullptr;
    cache.reloadAll();  // the dead tracked texture must not be touched
    EXPECT_TRUE(logLines.empty());
}

TEST_F(RenderTest, TextureKeepsItsPixelsWithoutSourceAndGivesUpOnAFailingOne) {
    auto out = SdlRenderer::createOffscreen(8, 8);
    // Without a source function nothing could bring the pixels back, so the texture has to hold on
    // to them itself.
    Ptr<Texture2D> kept = Texture2D::create(solidSurface(4, 4), nullptr, 1);
    int calls = 0;
    Ptr<Texture2D> failing = Texture2D::create(solidSurface(4, 4), [&calls] { ++calls; return nullptr; }, 1);
    // The first upload works for both from the pixels they were given. Only after invalidate does
    // the difference between them show.
    for (Texture2D* t : {kept.get(), failing.get()}) {
        EXPECT_NE(t->handleFor(out->sdlRenderer()), nullptr);
        t->invalidate();
    }
    EXPECT_NE(kept->handleFor(out->sdlRenderer()), nullptr);
    // The failure is remembered: three requests give null each time, but the source is called once
    // and one line is logged.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(failing->handleFor(out->sdlRenderer()), nullptr);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(logLines.size(), 1u);
    // The size stays known without pixels, so a layout that relies on it does not collapse.
    EXPECT_EQ(failing->contentSize(), Size(4, 4));
}

TEST_F(RenderTest, TextureIsOpaqueOnlyWhenEveryPixelIs) {
    auto surface = [](Uint32 format, bool lastPixelSeeThrough) {
        // 5 x 3 pixels, of which the see-through one is the very last at (4, 2). Alpha 254 is the
        // least departure from opaque, so neither stopping early nor a looser limit would find it.
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 5, 3, SDL_BITSPERPIXEL(format), format);
        SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 10, 20, 30, 255));
        if (lastPixelSeeThrough) {
            SDL_Rect last{4, 2, 1, 1};
            SDL_FillRect(s, &last, SDL_MapRGBA(s->format, 10, 20, 30, 254));
        }
        return s;
    };
    struct Case {
        const char* name;
        SDL_Surface* pixels;
        bool opaque;
    };
    SDL_Surface* keyed = surface(SDL_PIXELFORMAT_RGB24, false);
    // The key is the colour the surface is filled with, so its pixels are see-through although the
    // format has no alpha channel.
    SDL_SetColorKey(keyed, SDL_TRUE, SDL_MapRGB(keyed->format, 10, 20, 30));
    const Case cases[] = {
        {"all alpha 255", surface(SDL_PIXELFORMAT_RGBA32, false), true},
        {"one pixel 254", surface(SDL_PIXELFORMAT_RGBA32, true), false},
        {"other channel order", surface(SDL_PIXELFORMAT_ARGB8888, true), false},
        {"no alpha channel", surface(SDL_PIXELFORMAT_RGB24, false), true},
        {"colour key", keyed, false},
        {"palette", surface(SDL_PIXELFORMAT_INDEX8, false), false},
    };
    // Each surface goes to Texture2D::create in its own round and is not used again here.
    for (const Case& c : cases) {
        EXPECT_EQ(Texture2D::create(c.pixels, nullptr, 1)->isOpaque(), c.opaque) << c.name;
    }
}

TEST_F(RenderTest, FailedUploadIsLoggedOnceAndTriedAgainOnlyAfterADeviceReset) {
    SdlRenderer& out = useOffscreen(8, 8);
    int rebuilt = 0;
    // The surface without pixels makes every upload fail, both the first and the one from the
    // source function.
    Ptr<Texture2D> rebuildable = Texture2D::create(
        emptySurface(),
        [&rebuilt] {
            ++rebuilt;
            return emptySurface();
        },
        1);
    Ptr<Texture2D> kept = Texture2D::create(emptySurface(), nullptr, 1);
    for (Texture2D* texture : {rebuildable.get(), kept.get()}) {
        SCOPED_TRACE(texture == kept.get() ? "without a source" : "with a source");
        logLines.clear();
        // Three requests stand for three frames drawn: the failed upload must not be tried, or at
        // least not logged, in each of them.
        for (int frame = 0; frame < 3; ++frame) EXPECT_EQ(texture->handleFor(out.sdlRenderer()), nullptr);
        EXPECT_EQ(logLines.size(), 1u);
        // A reset device may accept what it refused before, so the next request tries once more
        // and logs a second line.
        out.handleDeviceReset();
        for (int frame = 0; frame < 3; ++frame) EXPECT_EQ(texture->handleFor(out.sdlRenderer()), nullptr);
        EXPECT_EQ(logLines.size(), 2u);
    }
    // The first attempt used the pixels given at creation, so the one call comes from the attempt
    // after the reset.
    EXPECT_EQ(rebuilt, 1) << "decoded again only after the reset";
}

TEST_F(RenderTest, TexturesComeBackAfterReloadDeviceResetAndNewRenderer) {
    SdlRenderer& out = useOffscreen(1024, 768);
    writeSolid(dir / "red.png", 40, 40, kRed);
    addSprite("red.png", {200, 384});
    Ptr<Label> label = Label::create("I", "Helvetica", 200);
    label->setPosition(700, 384);
    scene->addChild(label);
    // Run after each kind of loss. The red sprite crosses the same rows as the label but is not
    // white-ish, so a first lit column beyond 600 can come only from the label at x 700.
    auto frameLooksRight = [](SdlRenderer& target) {
        Director::instance().drawFrame();
        EXPECT_EQ(pixelAt(target, 200, 384), kRed);
        EXPECT_GT(litColumns(target, 380, 388).first, 600);
    };
    frameLooksRight(out);

    Director::instance().textureCache().reloadAll();
    frameLooksRight(out);

    out.handleDeviceReset();
    frameLooksRight(out);

    // The cache forgets, the sprites keep their textures: a new device must still get them.
    Director::instance().textureCache().clear();
    // The director lets go first, because useOffscreen below replaces the renderer it pointed at.
    Director::instance().setRenderer(nullptr);
    renderer.reset();
    SdlRenderer& next = useOffscreen(1024, 768);
    frameLooksRight(next);

    // Half the size on each axis moves the sprite at (200, 384) to pixel (100, 192). The view must
    // be told the new frame size too, or the scene would still be laid out for the old one.
    next.resizeOffscreen(512, 384);
    EXPECT_EQ(next.outputSize(), Size(512, 384));
    Director::instance().getOpenGLView()->setFrameSize(512, 384);
    Director::instance().drawFrame();
    EXPECT_EQ(pixelAt(next, 100, 192), kRed);
    EXPECT_TRUE(logLines.empty());
}

TEST_F(RenderTest, PictureDeletedBeforeReloadDrawsNothingAndLogsOnce) {
    SdlRenderer& out = useOffscreen(1024, 768);
    writeSolid(dir / "red.png", 40, 40, kRed);
    addSprite("red.png", {512, 384});
    Director::instance().drawFrame();
    // The picture has been uploaded and still draws at this point; only reloadAll, which makes the
    // texture come from its file again, brings the loss to light.
    fs::remove(dir / "red.png");
    Director::instance().textureCache().reloadAll();
    // Three frames with the file gone must log one line in all.
    for (int i = 0; i < 3; ++i) Director::instance().drawFrame();
    EXPECT_EQ(pixelAt(out, 512, 384), kBlack);
    EXPECT_EQ(logLines.size(), 1u);
}

TEST_F(RenderTest, ReloadAfterTrackedTexturesDieIsSafe) {
    useOffscreen(64, 48);
    for (int i = 0; i < 3; ++i) {
        // The label's last holder is the local Ptr, so its texture dies at the end of each round,
        // after it has been drawn once.
        Ptr<Label> label = Label::create("gone " + std::to_string(i), "Helvetica", 20);
        scene->addChild(label);
        Director::instance().drawFrame();
        label->removeFromParent();
    }
    // ASan reports any touch of the dead labels' textures.
    Director::instance().textureCache().reloadAll();
    Director::instance().textureCache().removeUnused();
    Director::instance().drawFrame();
}

TEST_F(RenderTest, PicturesFlungFarOffOrNotANumberLeaveTheFrameAsItWas) {
    // See-through tinted pictures and colour layers are drawn by the engine's own copy and fill in
    // software, which work in whole pixels: one flung past what an int holds must not overflow them.
    SdlRenderer& out = useOffscreen(1024, 768);
    // An opaque background over the whole frame means that anything drawn by mistake would change
    // a probe.
    writeSolid(dir / "red.png", 1024, 768, kRed);
    writeSolid(dir / "white.png", 40, 40, kWhite);
    addSprite("red.png", {512, 384});
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* name;
        Vec2 position;
        float scale;
    };
    // An int ends at 2147483647, so 1e12 and 3e9 are both past it. Not-a-number and infinity have
    // no whole pixel at all and fail ordinary comparisons, which a plain range check could miss.
    const Case cases[] = {
        {"far right", {1e12f, 384}, 1},
        {"far left", {-1e12f, 384}, 1},
        {"far off and huge", {3e9f, 3e9f}, 1e8f},
        {"not a number", {nan, nan}, 1},
        {"infinitely far", {inf, -inf}, 1},
        {"scale not a number", {512, 384}, nan},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Ptr<Sprite> sprite = addSprite("white.png", c.position);
        sprite->setColor({0, 255, 0});
        sprite->setOpacity(128);
        sprite->setScale(c.scale);
        // A see-through colour layer is the engine's own fill, in whole pixels too.
        Ptr<ColorLayer> layer = ColorLayer::create({0, 0, 255}, 128, 100, 100);
        layer->setPosition(c.position);
        layer->setScale(c.scale);
        scene->addChild(layer);
        Director::instance().drawFrame();
        // No tolerance: even a faint blend of the half transparent green or blue over the red
        // would fail.
        expectNear(pixelAt(out, 512, 384), kRed, 0, "the middle");
        expectNear(pixelAt(out, 1, 1), kRed, 0, "a corner");
        // Both are taken out again so that the next case starts from the background alone.
        sprite->removeFromParent();
        layer->removeFromParent();
    }
}
