// Makes the placeholder content pack from the manifest:
//   content_generator --manifest FILE --source DIR --out DIR [--jobs N]
// Pictures are drawn at 1x into OUT/images-ipad and at 2x into OUT/images-ipadhd, sounds go to
// OUT/sounds/..., copied files to their own path under OUT. An entry is made again only when
// its recipe, its source file or the generator's code changed; OUT/.recipes keeps the record.
#include <stdlib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <mutex>
#include <set>
#include <sstream>
#include <thread>

#include "content/generator/Canvas.h"
#include "content/generator/Draw.h"
#include "content/generator/Manifest.h"
#include "content/generator/Shapes.h"
#include "content/generator/Sounds.h"
#include "engine/render/FontCache.h"

namespace fs = std::filesystem;
using namespace content;

namespace {

struct Options {
    std::string manifest, source, out;
    unsigned jobs = 0;
};

bool parseArgs(int argc, char** argv, Options* o) {
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string key = argv[i], value = argv[i + 1];
        if (key == "--manifest")
            o->manifest = value;
        else if (key == "--source")
            o->source = value;
        else if (key == "--out")
            o->out = value;
        else if (key == "--jobs")
            o->jobs = static_cast<unsigned>(std::stoul(value));
        else
            return false;
    }
    return !o->manifest.empty() && !o->source.empty() && !o->out.empty();
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string hex(uint64_t v) {
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(v));
    return text;
}

/// One piece of work: a picture at one scale, a sound or a copied file.
struct Job {
    const Entry* entry;
    int scale;  // pictures: 1 or 2; others 0
};

std::vector<std::string> outputsOf(const Entry& e) {
    if (e.kind == Kind::Picture) return {packPath(e, 1), packPath(e, 2)};
    return {packPath(e, 0)};
}

/// The problem with an entry's recipe, "" when the generator can make it.
std::string checkRecipe(const Entry& e, const std::string& sourceDir) {
    if (const std::string missing = missingLanguages(e); !missing.empty()) {
        return "no words for " + missing + " (text.CODE=, or translate=no when they are the same)";
    }
    switch (e.kind) {
        case Kind::Picture:
            return findShape(e.recipe) ? "" : "unknown shape '" + e.recipe + "'";
        case Kind::Sound:
            return checkSoundRecipe(e);
        case Kind::File:
            if (e.recipe == "word_list") return "";
            if (e.recipe != "copy") return "unknown file recipe '" + e.recipe + "'";
            return fs::is_regular_file(sourceDir + "/" + e.get("from"))
                       ? ""
                       : "no source file '" + e.get("from") + "'";
    }
    return "";
}

bool writeText(const std::string& file, const std::string& text, std::string* error) {
    std::ofstream out(file, std::ios::binary);
    out << text;
    out.close();
    if (!out) *error = "cannot write " + file;
    return static_cast<bool>(out);
}

bool runJob(const Job& job, const Options& o, const Manifest& manifest, std::string* error) {
    const Entry& e = *job.entry;
    const std::string target = o.out + "/" + packPath(e, job.scale);
    std::error_code ec;
    fs::create_directories(fs::path(target).parent_path(), ec);
    // Written aside and renamed, so an interrupted run never leaves a half file in the pack.
    const std::string part = target + ".part";
    bool ok = false;
    if (e.kind == Kind::Picture) {
        Canvas canvas(1, 1, 1);
        ok = drawPicture(e, job.scale, &canvas) && canvas.savePng(part, error);
    } else if (e.kind == Kind::Sound) {
        ok = makeSound(e, part, o.out + "/.work", error);
    } else if (e.recipe == "word_list") {
        ok = writeText(part, wordList(manifest), error);
    } else {
        ok = fs::copy_file(o.source + "/" + e.get("from"), part, fs::copy_options::overwrite_existing, ec);
        if (!ok) *error = ec.message();
    }
    if (ok) fs::rename(part, target, ec);
    if (ec) {
        *error = ec.message();
        ok = false;
    }
    if (!ok) fs::remove(part, ec);
    return ok;
}

std::map<std::string, std::string> readRecord(const std::string& file) {
    std::map<std::string, std::string> record;
    std::ifstream in(file);
    for (std::string key, path; in >> key >> path;) record[path] = key;
    return record;
}

bool writeRecord(const std::string& file, const std::map<std::string, std::string>& record) {
    {
        std::ofstream out(file + ".part");
        for (const auto& [path, key] : record) out << key << ' ' << path << '\n';
        if (!out) return false;
    }
    std::error_code ec;
    fs::rename(file + ".part", file, ec);
    return !ec;
}

/// A hash of the generator's sources beside the manifest, or of the program itself when they
/// are not there.
uint64_t hashOfGenerator(const std::string& sourceDir) {
    const fs::path dir = fs::path(sourceDir) / "generator";
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) return hash64(readFile("/proc/self/exe"));
    std::vector<fs::path> files;
    for (const auto& item : fs::directory_iterator(dir, ec)) {
        if (item.is_regular_file()) files.push_back(item.path());
    }
    std::sort(files.begin(), files.end());
    uint64_t h = hash64("");
    for (const fs::path& f : files) h = hash64(f.filename().string() + readFile(f.string()), h);
    return h;
}

void setUpFonts() {
    // The pack uses the fonts the app maps its font names to, so captions match the labels.
    auto& fonts = engine::FontCache::instance();
    Canvas::setFontFiles(fonts.resolveFamily("Arial Rounded MT Bold"), fonts.resolveFamily("Helvetica Neue"));
}

}  // namespace

int main(int argc, char** argv) {
    // espeak-ng reaches for a sound server even when it only writes a file, and its first contact
    // from a fresh config folder changes the voice it makes: keep it away from one, so the pack
    // comes out the same on every machine and every run.
    setenv("PULSE_SERVER", "/nonexistent", 1);
    Options o;
    if (!parseArgs(argc, argv, &o)) {
        std::cerr << "usage: content_generator --manifest FILE --source DIR --out DIR [--jobs N]\n";
        return 2;
    }
    const auto started = std::chrono::steady_clock::now();
    const Manifest manifest = loadManifest(o.manifest);
    std::vector<std::string> problems = manifest.errors;
    const std::vector<Entry> ownEntries = languageEntries(manifest);
    std::vector<const Entry*> entries;
    for (const Entry& e : manifest.entries) entries.push_back(&e);
    for (const Entry& e : ownEntries) entries.push_back(&e);
    for (const Entry& e : manifest.entries) {
        if (std::string p = checkRecipe(e, o.source); !p.empty())
            problems.push_back("line " + std::to_string(e.line) + ": " + e.path + ": " + p);
    }
    if (!problems.empty()) {
        for (const std::string& p : problems) std::cerr << o.manifest << ": " << p << '\n';
        return 1;
    }
    setUpFonts();

    // The generator's own code is part of every recipe: a change to a drawing routine makes
    // the pictures again, while changes elsewhere in the program leave the pack alone. The
    // tools that speak and play are part of every sound's recipe.
    const uint64_t salt = hashOfGenerator(o.source);
    const uint64_t soundSalt = hash64(soundMakers(), salt);
    const std::string recordFile = o.out + "/.recipes";
    const std::map<std::string, std::string> previous = readRecord(recordFile);
    std::map<std::string, std::string> record;
    std::map<const Entry*, std::string> keys;
    std::vector<Job> jobs;
    for (const Entry* entry : entries) {
        const Entry& e = *entry;
        std::string source = e.recipe == "word_list" ? wordList(manifest)
                             : e.kind == Kind::File  ? readFile(o.source + "/" + e.get("from"))
                                                     : "";
        const std::string key = hex(hash64(e.text + source, e.kind == Kind::Sound ? soundSalt : salt));
        bool present = true;
        for (const std::string& out : outputsOf(e)) present = present && fs::exists(o.out + "/" + out);
        auto it = previous.find(recordName(e));
        if (present && it != previous.end() && it->second == key) {
            record[recordName(e)] = key;
            continue;
        }
        keys[&e] = key;
        if (e.kind == Kind::Picture) {
            jobs.push_back({&e, 1});
            jobs.push_back({&e, 2});
        } else {
            jobs.push_back({&e, 0});
        }
    }
    std::error_code ec;
    fs::create_directories(o.out + "/.work", ec);

    const unsigned threads = o.jobs ? o.jobs : std::max(1u, std::thread::hardware_concurrency());
    std::cout << "content: " << entries.size() << " entries, " << jobs.size() << " files to make on "
              << threads << " threads\n"
              << std::flush;
    std::atomic<size_t> next{0}, done{0};
    std::mutex lock;
    std::map<const Entry*, int> failed;
    int lastTenth = 0;
    const auto worker = [&] {
        for (size_t i; (i = next++) < jobs.size();) {
            std::string error;
            const bool ok = runJob(jobs[i], o, manifest, &error);
            std::lock_guard<std::mutex> guard(lock);
            if (!ok) {
                ++failed[jobs[i].entry];
                std::cerr << "content: cannot make " << jobs[i].entry->path << ": " << error << '\n';
            }
            const int tenth = static_cast<int>(++done * 10 / jobs.size());
            if (tenth > lastTenth) {
                lastTenth = tenth;
                std::cout << "content: " << tenth * 10 << "% (" << done << "/" << jobs.size() << ")\n"
                          << std::flush;
            }
        }
    };
    std::vector<std::thread> pool;
    for (unsigned t = 0; t < threads; ++t) pool.emplace_back(worker);
    for (std::thread& t : pool) t.join();
    for (const auto& [entry, key] : keys) {
        if (!failed.count(entry)) record[recordName(*entry)] = key;
    }
    // Files of entries that left the manifest leave the pack too.
    std::set<std::string> names;
    for (const Entry* e : entries) names.insert(recordName(*e));
    for (const auto& [name, key] : previous) {
        if (names.count(name)) continue;
        Entry gone;
        gone.path = name;
        if (name.rfind("lang/", 0) == 0 && name.find('/', 5) != std::string::npos) {
            gone.language = name.substr(5, name.find('/', 5) - 5);
            gone.path = name.substr(name.find('/', 5) + 1);
        }
        const std::string& path = gone.path;
        gone.kind =
            path.size() > 4 && path.compare(path.size() - 4, 4, ".png") == 0 ? Kind::Picture : Kind::Sound;
        for (const std::string& out : outputsOf(gone)) fs::remove(o.out + "/" + out, ec);
    }
    fs::remove_all(o.out + "/.work", ec);
    const bool recorded = writeRecord(recordFile, record);
    Canvas::closeFonts();
    engine::FontCache::instance().clear();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::printf("content: %zu entries made (%zu files), %zu up to date, %zu failed, in %.1f s\n",
                keys.size() - failed.size(), jobs.size(), entries.size() - keys.size(), failed.size(),
                seconds);
    return failed.empty() && recorded ? 0 : 1;
}
