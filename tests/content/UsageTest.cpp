// Every manifest entry is used by its screens, or reserved for screens not built yet; every
// content path the code names is in the manifest; every built screen has a headless run.
//
// An entry counts as used when a headless run of the screens' scripts asked for it (the file
// names in the runs' event logs: sounds played, pictures in scene dumps, files reported
// missing), or when the code names it: a string literal in shell/, scenes/ or rooms/, or in a
// file the pack copies, equal to its path or matching a printf pattern there ("%d" digits, "%c"
// one letter, "%s" any literal of the same source file). Sounds may be named without their
// "sounds/" prefix, as the content search list finds them either way. The runs see the paths a
// child takes; the sources cover the random branches and late steps no short script reaches.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>

#include "content/generator/Manifest.h"
#include "shell/ScreenRegistry.h"

namespace fs = std::filesystem;
using content::Entry;

namespace {

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

/// The string literals of one source file (comments naming a file count too).
std::vector<std::string> literalsOf(const std::string& source) {
    std::vector<std::string> out;
    for (size_t i = 0; i < source.size(); ++i) {
        if (source[i] == '\'' && i + 2 < source.size()) {
            // A character literal such as '"' must not open a string.
            i += source[i + 1] == '\\' ? 3 : 2;
            continue;
        }
        if (source[i] != '"') continue;
        std::string text;
        for (++i; i < source.size() && source[i] != '"' && source[i] != '\n'; ++i) {
            if (source[i] == '\\' && i + 1 < source.size()) text += source[i++];
            text += source[i];
        }
        out.push_back(text);
    }
    return out;
}

std::string escapeRegex(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (std::string(".^$|()[]{}*+?\\").find(c) != std::string::npos) out += '\\';
        out += c;
    }
    return out;
}

/// A matcher for a content path the code names, literally or as a printf pattern.
struct Reference {
    std::string text;    // as written
    std::string prefix;  // the text before its first conversion
    bool pattern = false;
    std::regex regex;

    bool matches(const std::string& path) const {
        if (!pattern) return path == text;
        return path.compare(0, prefix.size(), prefix) == 0 && std::regex_match(path, regex);
    }
};

/// `literal` as a regex: printf conversions become what they can produce.
std::regex patternOf(const std::string& literal, const std::string& anyWord) {
    std::string out;
    for (size_t i = 0; i < literal.size(); ++i) {
        if (literal[i] == '%' && i + 1 < literal.size()) {
            size_t j = i + 1;
            while (j < literal.size() && std::isdigit(static_cast<unsigned char>(literal[j]))) ++j;
            const char conversion = j < literal.size() ? literal[j] : 0;
            if (conversion == 'd')
                out += "[0-9]+";
            else if (conversion == 'c')
                out += "[A-Za-z]";
            else if (conversion == 's')
                out += anyWord;
            else
                out += escapeRegex(literal.substr(i, j - i + 1));
            i = j;
        } else {
            out += escapeRegex(std::string(1, literal[i]));
        }
    }
    return std::regex(out);
}

bool looksLikeContent(const std::string& s) {
    const auto endsWith = [&](const char* tail) {
        const std::string t = tail;
        return s.size() >= t.size() && s.compare(s.size() - t.size(), t.size(), t) == 0;
    };
    return s.find('/') != std::string::npos &&
           (endsWith(".png") || endsWith(".mp3") || endsWith(".txt") || endsWith("%s"));
}

/// Every content path the app's code and the pack's copied files name.
std::vector<Reference> referencesInCode(const content::Manifest& manifest) {
    std::vector<fs::path> files;
    for (const char* dir : {"shell", "scenes", "rooms"}) {
        const fs::path root = fs::path(PLAYROOM_SOURCE_DIR) / dir;
        if (!fs::is_directory(root)) continue;
        for (const auto& item : fs::recursive_directory_iterator(root)) {
            const std::string ext = item.path().extension().string();
            if (item.is_regular_file() && (ext == ".cpp" || ext == ".h")) files.push_back(item.path());
        }
    }
    for (const Entry& e : manifest.entries) {
        if (e.kind == content::Kind::File && e.recipe == "copy")
            files.push_back(fs::path(PLAYROOM_SOURCE_DIR) / "content" / e.get("from"));
    }
    std::vector<Reference> refs;
    for (const fs::path& file : files) {
        const std::string text = readFile(file);
        std::vector<std::string> literals = literalsOf(text);
        // Copied data files name their pictures between separators, not in quotes.
        if (file.extension() == ".txt") {
            static const std::regex field(R"([A-Za-z0-9_/]+\.png)");
            for (auto it = std::sregex_iterator(text.begin(), text.end(), field);
                 it != std::sregex_iterator(); ++it)
                literals.push_back(it->str());
        }
        std::string words;
        for (const std::string& l : literals) {
            if (l.empty() || l.find_first_of("/%\\ ") != std::string::npos) continue;
            if (!words.empty()) words += '|';
            words += escapeRegex(l);
        }
        const std::string anyWord = words.empty() ? "[^/]+" : "(?:" + words + ")";
        for (const std::string& l : literals) {
            if (!looksLikeContent(l)) continue;
            const size_t conversion = l.find('%');
            Reference r{l, l.substr(0, conversion), conversion != std::string::npos, {}};
            if (r.pattern) r.regex = patternOf(l, anyWord);
            refs.push_back(std::move(r));
        }
    }
    return refs;
}

/// The file names in the headless runs' event logs.
std::set<std::string> filesAskedForInRuns() {
    std::set<std::string> files;
    if (!fs::is_directory(CONTENT_RUNS_DIR)) return files;
    const std::string key = "\"file\":\"";
    for (const auto& item : fs::directory_iterator(CONTENT_RUNS_DIR)) {
        if (item.path().extension() != ".jsonl") continue;
        const std::string log = readFile(item.path());
        for (size_t at = log.find(key); at != std::string::npos; at = log.find(key, at + 1)) {
            const size_t start = at + key.size(), end = log.find('"', start);
            if (end != std::string::npos) files.insert(log.substr(start, end - start));
        }
    }
    return files;
}

/// The ways code may name an entry: its path, and a sound's path without "sounds/".
std::vector<std::string> namesOf(const Entry& e) {
    std::vector<std::string> names = {e.path};
    if (e.path.rfind("sounds/", 0) == 0) names.push_back(e.path.substr(7));
    return names;
}

bool builtFor(const Entry& e) {
    for (const std::string& s : e.screens) {
        if (ScreenRegistry::has(s)) return true;
    }
    return false;
}

const content::Manifest& realManifest() {
    static const content::Manifest manifest =
        content::loadManifest(PLAYROOM_SOURCE_DIR "/content/manifest.txt");
    return manifest;
}

TEST(ContentUsage, EveryEntryOfABuiltScreenIsUsed) {
    const content::Manifest& manifest = realManifest();
    ASSERT_TRUE(manifest.errors.empty());
    const std::vector<Reference> refs = referencesInCode(manifest);
    const std::set<std::string> asked = filesAskedForInRuns();
    ASSERT_FALSE(asked.empty()) << "no headless runs in " << CONTENT_RUNS_DIR;
    int used = 0, reserved = 0, seenInRuns = 0;
    for (const Entry& e : manifest.entries) {
        if (!builtFor(e)) {
            ++reserved;
            continue;
        }
        bool inRuns = false, inCode = false;
        for (const std::string& n : namesOf(e)) {
            inRuns = inRuns || asked.count(n);
            for (const Reference& r : refs) inCode = inCode || r.matches(n);
        }
        seenInRuns += inRuns;
        if (inRuns || inCode)
            ++used;
        else
            ADD_FAILURE() << e.path << " (manifest line " << e.line
                          << ") is listed for a built screen, but no run asks for it and no code names it";
    }
    std::printf(
        "content usage: %d entries used (%d seen in headless runs), %d reserved for screens not built yet\n",
        used, seenInRuns, reserved);
}

TEST(ContentUsage, EveryPathTheCodeNamesIsInTheManifest) {
    const content::Manifest& manifest = realManifest();
    for (const Reference& r : referencesInCode(manifest)) {
        bool found = false;
        for (const Entry& e : manifest.entries) {
            for (const std::string& n : namesOf(e)) found = found || r.matches(n);
        }
        EXPECT_TRUE(found) << "the code names \"" << r.text << "\", which no manifest entry provides";
    }
}

TEST(ContentUsage, PrintfPatternsMatchWhatTheyCanProduce) {
    struct Case {
        const char* literal;
        const char* path;
        bool matches;
    };
    const Case cases[] = {
        {"scene01/num_%d.png", "scene01/num_10.png", true},
        {"scene01/num_%d.png", "scene01/num_.png", false},
        {"sounds/scene03/voice_%c.mp3", "sounds/scene03/voice_q.mp3", true},
        {"sounds/scene03/voice_%c.mp3", "sounds/scene03/voice_qq.mp3", false},
        {"scene02/%s%d.png", "scene02/apple3.png", true},
        {"scene02/%s%d.png", "scene02/banana3.png", false},
        {"scene06/toy_%d_%d.png", "scene06/toy_3_4.png", true},
        {"scene01/sun.png", "scene01/sun.png", true},
        {"scene01/sun.png", "scene01/sunXpng", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(std::regex_match(c.path, patternOf(c.literal, "(?:apple|pear)")), c.matches)
            << c.literal << " vs " << c.path;
    }
}

TEST(ContentUsage, EveryBuiltScreenHasAHeadlessRun) {
    for (const std::string& screen : ScreenRegistry::names()) {
        EXPECT_TRUE(fs::is_regular_file(fs::path(CONTENT_SCRIPTS_DIR) / (screen + ".txt")))
            << screen << " is built but tests/content/scripts/" << screen << ".txt does not walk it";
    }
}

}  // namespace
