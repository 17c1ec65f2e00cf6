// The generator's recipes: every manifest entry has one it can make, melodies and pitches read
// right, and the canvas draws the same picture at both scales.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "content/generator/Canvas.h"
#include "content/generator/Draw.h"
#include "content/generator/Manifest.h"
#include "content/generator/Shapes.h"
#include "content/generator/Sounds.h"
#include "content/generator/Synth.h"
#include "engine/render/FontCache.h"

using namespace content;

namespace {

// Exercises the generator's parts in memory, without reading the built pack. The first tests run
// the real manifest's entries through the shape lookup and the sound recipe check, then feed small
// hand-written manifests to the same check. The synthesiser tests follow a melody from text to
// notes to samples, and the canvas tests draw a few shapes and read single pixels back. Each test
// builds its own tunes and canvases; the manifest is shared, and so are the canvas fonts, which
// the text test sets and closes again.
const Manifest& realManifest() {
    static const Manifest manifest = loadManifest(PLAYROOM_SOURCE_DIR "/content/manifest.txt");
    return manifest;
}

TEST(Recipes, EveryPictureHasAShape) {
    for (const Entry& e : realManifest().entries) {
        if (e.kind == Kind::Picture) {
            EXPECT_NE(findShape(e.recipe), nullptr) << e.path << ": no shape " << e.recipe;
        }
    }
}

TEST(Recipes, EverySoundRecipeCanBeMade) {
    for (const Entry& e : realManifest().entries) {
        if (e.kind == Kind::Sound) {
            // The check returns the reason for a refusal as text, so an empty string means that
            // the recipe is accepted.
            EXPECT_EQ(checkSoundRecipe(e), "") << e.path;
        }
    }
}

TEST(Recipes, EveryCopiedFileExists) {
    for (const Entry& e : realManifest().entries) {
        // word_list is the one file recipe let through without a source file; any other recipe but
        // copy fails on the next line.
        if (e.kind != Kind::File || e.recipe == "word_list") continue;
        EXPECT_EQ(e.recipe, "copy") << e.path;
        EXPECT_TRUE(std::filesystem::is_regular_file(PLAYROOM_SOURCE_DIR "/content/" + e.get("from")))
            << e.path;
    }
}

TEST(Recipes, BackgroundTunesAndSongsLastTheirLengths) {
    struct Case {
        const char* recipe;
        double lo, hi;
    };
    // The tune is the same single note in each case, so the limits can only come from its use.
    const Case cases[] = {
        {"use=loop", 10, 30}, {"use=song", 15, 30}, {"use=note", 0.3, 3}, {"use=jingle", 0.1, 5}};
    for (const Case& c : cases) {
        const Manifest m =
            parseManifest(std::string("sounds/a.mp3 X tune notes=C4 ") + c.recipe + " caption=c\n");
        ASSERT_EQ(m.entries.size(), 1u);
        EXPECT_EQ(expectedSeconds(m.entries[0]), std::make_pair(c.lo, c.hi)) << c.recipe;
    }
    // A loop of 40 beats at 120 per minute lasts 20 s and is accepted; at 60 it lasts 40 s.
    std::string beats;
    for (int i = 0; i < 40; ++i) beats += "C4 ";
    // Returns a copy of the entry, since the manifest it comes from is a temporary. at(0) throws
    // if the line yields no entry; an ASSERT cannot stand in a lambda that returns a value.
    const auto loop = [&](int tempo) {
        return parseManifest("sounds/a.mp3 X tune use=loop tempo=" + std::to_string(tempo) + " notes=\"" +
                             beats + "\" caption=c\n")
            .entries.at(0);
    };
    EXPECT_EQ(checkSoundRecipe(loop(120)), "");
    EXPECT_NE(checkSoundRecipe(loop(60)), "");
}

TEST(Recipes, RefusesBrokenSoundRecipes) {
    const char* lines[] = {
        "sounds/a.mp3 X voice caption=c",
        "sounds/a.mp3 X effect caption=c",
        "sounds/a.mp3 X tune notes=\"C4 H4\" use=jingle caption=c",
        "sounds/a.mp3 X tune notes=C4 use=forever caption=c",
        "sounds/a.mp3 X tune notes=C4 use=jingle instrument=kazoo caption=c",
        "sounds/a.mp3 X hum caption=c",
    };
    for (const char* line : lines) {
        const Manifest m = parseManifest(std::string(line) + "\n");
        // The line itself must parse, so that the refusal comes from the recipe check and not from
        // the manifest reader.
        ASSERT_EQ(m.entries.size(), 1u) << line;
        EXPECT_NE(checkSoundRecipe(m.entries[0]), "") << line;
    }
}

TEST(Synth, ReadsPitchNames) {
    // The numbers are MIDI notes, 12 * (octave + 1) plus the semitone above C: Bb3 is 12 * 4 + 10
    // = 58. A name that cannot be read gives -1, which covers an unknown letter, a missing octave,
    // a second octave digit and a lower-case letter.
    const std::pair<const char*, int> cases[] = {{"C4", 60},  {"A4", 69},  {"C#4", 61}, {"Bb3", 58},
                                                 {"G#4", 68}, {"C0", 12},  {"B8", 119}, {"H4", -1},
                                                 {"C", -1},   {"C44", -1}, {"c4", -1}};
    for (const auto& [name, midi] : cases) {
        EXPECT_EQ(midiOf(name), midi) << name;
    }
}

TEST(Synth, ReadsMelodies) {
    std::vector<Note> notes;
    std::string error;
    ASSERT_TRUE(parseNotes("C4 E4:2 r:0.5 G4:1.5", &notes, &error)) << error;
    ASSERT_EQ(notes.size(), 4u);
    EXPECT_EQ(notes[1].midi, 64);
    EXPECT_EQ(notes[1].beats, 2);
    // A rest stays in the list as a note with pitch -1, so that its beats still take up time.
    // midiOf gives the same value for a bad name, yet "Q4" below must be refused and not read as a
    // rest.
    EXPECT_EQ(notes[2].midi, -1);
    EXPECT_EQ(notes[3].beats, 1.5f);
    for (const char* bad : {"", "C4:0", "C4:-1", "C4:x", "Q4"}) {
        std::vector<Note> none;
        EXPECT_FALSE(parseNotes(bad, &none, &error)) << bad;
    }
}

TEST(Synth, RendersTheTuneItsLength) {
    Tune tune;
    parseNotes("C5 E5 G5:2", &tune.notes, nullptr);
    tune.tempo = 120;
    tune.repeat = 2;
    // A note without a length lasts one beat, so the tune has 1 + 1 + 2 = 4 beats. Played twice
    // that is 8 beats, at 120 per minute 4 seconds.
    EXPECT_DOUBLE_EQ(tuneSeconds(tune), 4.0);
    const std::vector<float> samples = renderTune(tune, 22050);
    // The length is exact: what still rings after the last beat adds no samples.
    EXPECT_EQ(samples.size(), 4u * 22050);
    float peak = 0;
    for (float s : samples) peak = std::max(peak, std::fabs(s));
    EXPECT_NEAR(peak, 0.85f, 0.01f);
    // Rendering must be repeatable to the last bit, so any noise or random variation in it has to
    // come out the same each time.
    EXPECT_EQ(renderTune(tune, 22050), samples);
}

TEST(Synth, ALoopCarriesWhatRingsPastItsEndIntoItsStart) {
    // A loop's start sounds as the second time round of the tune played twice: its own notes
    // over the ringing of the last ones. Both with the built-in synthesiser and the soundfont,
    // compared as loudness in 20 ms steps.
    ASSERT_FALSE(soundfont().empty()) << "the General MIDI soundfont is not installed";
    constexpr size_t kRate = 22050, kStep = kRate / 50;
    // Gives the root mean square of each 20 ms step, divided by the loudest step, so that a
    // difference in overall volume between two renderings does not count. The tiny starting value
    // of top avoids dividing by zero on silence.
    const auto envelope = [&](const std::vector<float>& s, size_t from, size_t to) {
        std::vector<double> out;
        double top = 1e-9;
        for (size_t at = from; at + kStep <= to; at += kStep) {
            double sum = 0;
            for (size_t i = at; i < at + kStep; ++i) sum += static_cast<double>(s[i]) * s[i];
            out.push_back(std::sqrt(sum / kStep));
            top = std::max(top, out.back());
        }
        for (double& v : out) v /= top;
        return out;
    };
    for (const std::string& font : {std::string(), soundfont()}) {
        Tune loop;
        parseNotes("C5 E5 G5:1.5 C6:0.5", &loop.notes, nullptr);  // the last note rings on past the end
        // 47040 samples, whole blocks of 64: the soundfont starts notes on such blocks, so the
        // second time round starts exactly as the first.
        loop.tempo = 112.5f;
        loop.instrument = "bell";
        loop.loop = true;
        // Copied only after the notes, tempo and instrument are set, so the two tunes differ in
        // nothing but loop and repeat. With loop off, the second round simply plays over the
        // ringing of the first.
        Tune twice = loop;
        twice.loop = false;
        twice.repeat = 2;
        const std::vector<float> once = renderTune(loop, kRate, font), both = renderTune(twice, kRate, font);
        // Four beats at 112.5 per minute last 2.1333 seconds, which at 22050 Hz is 47040 samples,
        // or 735 blocks of 64.
        const size_t length = 47040;
        ASSERT_EQ(once.size(), length) << font;
        ASSERT_EQ(both.size(), 2 * length) << font;
        // Compares one second, 50 steps, from the start of the loop with the second that begins at
        // the repeat. Both lists have the same length, which the loop below relies on.
        const std::vector<double> start = envelope(once, 0, kRate),
                                  again = envelope(both, length, length + kRate);
        double worst = 0;
        for (size_t i = 0; i < start.size(); ++i) worst = std::max(worst, std::fabs(start[i] - again[i]));
        EXPECT_LT(worst, 0.01) << "soundfont '" << font << "'";
        // The last note still rings at the loop's last sample rather than fading out.
        float tail = 0;
        for (size_t i = once.size() - kStep; i < once.size(); ++i) tail = std::max(tail, std::fabs(once[i]));
        EXPECT_GT(tail, 0.02f) << "soundfont '" << font << "'";
    }
}

TEST(Canvas, DrawsTheSameShapeAtBothScales) {
    for (int scale : {1, 2}) {
        Canvas c(40, 20, scale);
        ASSERT_EQ(c.pixelWidth(), 40 * scale);
        ASSERT_EQ(c.pixelHeight(), 20 * scale);
        disc(c, {10, 10}, 7.6f, colour("#ff0000"));
        box(c, {24, 4, 12, 12}, 3, colour("#0000ff"));
        // Shapes are placed in design units but pixel() counts real pixels, so the scale is
        // applied here.
        const auto at = [&](float x, float y) {
            return c.pixel(static_cast<int>(x * scale), static_cast<int>(y * scale));
        };
        EXPECT_FLOAT_EQ(at(10, 10).a, 1);
        EXPECT_FLOAT_EQ(at(10, 10).r, 1);
        EXPECT_FLOAT_EQ(at(1, 1).a, 0) << "outside the disc stays transparent";
        EXPECT_FLOAT_EQ(at(30, 10).b, 1);
        EXPECT_FLOAT_EQ(at(20, 10).a, 0) << "between the shapes";
        // The edge is anti-aliased: a pixel on the circle is partly covered.
        const Colour edge =
            c.pixel(static_cast<int>(17.6f * static_cast<float>(scale)), static_cast<int>(10 * scale));
        // The circle's right edge is at x = 17.6. At scale 1 it covers about 0.6 of pixel 17; at
        // scale 2 it lies at 35.2 and covers about 0.2 of pixel 35. A whole-number radius would
        // put the edge on a pixel border and leave nothing partly covered.
        EXPECT_GT(edge.a, 0.05f);
        EXPECT_LT(edge.a, 0.95f);
    }
}

TEST(Canvas, TransformsTurnClockwise) {
    Canvas c(40, 40, 1);
    c.translate(20, 20);
    c.rotate(90);
    // Drawn to the right of the origin, it lands below it after a quarter turn clockwise.
    disc(c, {12, 0}, 3, colour("#00ff00"));
    // The turn takes (12, 0) to (0, 12), as y grows downwards, and the shift then gives (20, 32).
    // An anticlockwise turn would land at (20, 8).
    EXPECT_FLOAT_EQ(c.pixel(20, 32).a, 1);
    EXPECT_FLOAT_EQ(c.pixel(32, 20).a, 0);
}

TEST(Canvas, EraseAndAtopBlends) {
    Canvas c(20, 20, 1);
    disc(c, {10, 10}, 8, colour("#ff0000"));
    // The blend mode holds for all later drawing until it is set again. The order matters too:
    // atop needs the red disc already there, and erase must come after both.
    c.setBlend(Blend::Atop);
    box(c, {0, 0, 20, 10}, 0, colour("#0000ff"));
    c.setBlend(Blend::Erase);
    disc(c, {10, 16}, 3, colour("#ffffff"));
    c.setBlend(Blend::Over);
    EXPECT_FLOAT_EQ(c.pixel(10, 6).b, 1) << "atop paints over what is there";
    EXPECT_FLOAT_EQ(c.pixel(1, 1).a, 0) << "atop adds nothing where nothing was";
    EXPECT_FLOAT_EQ(c.pixel(10, 16).a, 0) << "erase takes away";
    // This point is inside the red disc, 6.3 from its centre, but below the blue box and 7.2 from
    // the centre of the erased disc, so neither step may change it.
    EXPECT_FLOAT_EQ(c.pixel(4, 12).r, 1);
}

TEST(Canvas, WritesTextWithTheAppsFont) {
    // The font files belong to the Canvas class and not to one canvas, so they are set before any
    // text is drawn.
    Canvas::setFontFiles(engine::FontCache::instance().resolveFamily("Arial Rounded MT Bold"), "");
    Canvas c(60, 40, 2);
    c.text("7", {30, 20}, 30, colour("#000000"));
    int inked = 0;
    float top = 1e9f, bottom = -1;
    for (int y = 0; y < c.pixelHeight(); ++y) {
        for (int x = 0; x < c.pixelWidth(); ++x) {
            if (c.pixel(x, y).a > 0.5f) {
                ++inked;
                top = std::min(top, static_cast<float>(y));
                bottom = std::max(bottom, static_cast<float>(y));
            }
        }
    }
    EXPECT_GT(inked, 50);
    // The design height 20 is pixel row 40 at scale 2, and the tolerance of 2 pixels is one design
    // unit. With no ink at all, the starting values of top and bottom make this fail too.
    EXPECT_NEAR((top + bottom) / 2, 40, 2) << "text is centred on its ink";
    // Reached even when a check above fails, because those are EXPECTs, which do not leave the
    // test.
    Canvas::closeFonts();
}

}  // namespace
