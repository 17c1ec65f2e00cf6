/*
 * Reads the more-apps links from a text file into four fixed slots. loadStoreLinks finds and reads
 * the file, and parseStoreLinks turns its lines into entries, checking each icon path as text
 * only. loadStoreLinks then checks the icons a second time against the real file system, where
 * symbolic links show, and empties the slots that fail. A bad line or icon costs only its own
 * entry; the others stay.
 */
#include "scenes/StoreLinks.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "engine/core/FileUtils.h"
#include "engine/core/Log.h"

namespace {
constexpr const char* kLinksFile = "adscene/links.txt";
constexpr const char* kByteOrderMark = "\xEF\xBB\xBF";

/// True for "" (no icon) and for a relative path none of whose parts is "..".
bool staysInsideContent(const std::string& path) {
    if (path.empty()) return true;
    if (path[0] == '/') return false;
    // Compared part by part, so "icons/a..b.png" passes while "icons/../b.png" is refused.
    for (const auto& part : std::filesystem::path(path)) {
        if (part == "..") return false;
    }
    return true;
}

/// True when the picture `relative` resolves to a file inside the content root (following
/// links), or to none at all.
bool resolvesInsideContent(const std::string& relative) {
    namespace fs = std::filesystem;
    const std::string found = engine::FileUtils::instance().fullPathForFilename(relative);
    if (found.empty()) return true;  // a missing picture, shown as none
    std::error_code error;
    const fs::path file = fs::canonical(found, error);
    // A path that cannot be resolved counts as outside, so the entry is dropped.
    if (error) return false;
    const fs::path root = fs::canonical(engine::FileUtils::instance().contentRoot(), error);
    if (error) return false;
    // The root must be a full prefix of the file's path, part by part. With root /data/pack, the
    // file /data/pack2/a.png fails because "pack" and "pack2" differ, though a plain string prefix
    // would match.
    return std::mismatch(root.begin(), root.end(), file.begin(), file.end()).first == root.end();
}

std::vector<std::string> split(const std::string& line, char sep) {
    std::vector<std::string> parts;
    std::string part;
    std::istringstream in(line);
    while (std::getline(in, part, sep)) parts.push_back(part);
    // getline yields no empty last field. For "2|url|title|" the loop gives three parts, and this
    // adds the fourth, an empty icon, so the line still counts as well formed.
    if (!line.empty() && line.back() == sep) parts.emplace_back();
    return parts;
}
}  // namespace

StoreLinks parseStoreLinks(const std::string& text) {
    StoreLinks links;
    std::istringstream in(text);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        // Skipped lines are counted too, so the number in a log message is the line's place in the
        // file.
        ++number;
        // Editors on other systems may leave a byte order mark and carriage returns.
        if (number == 1 && line.rfind(kByteOrderMark, 0) == 0) line.erase(0, std::strlen(kByteOrderMark));
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.find_first_not_of(" \t") == std::string::npos || line[0] == '#') continue;
        std::vector<std::string> parts = split(line, '|');
        const bool wellFormed =
            parts.size() == 4 && parts[0].size() == 1 && parts[0][0] >= '0' && parts[0][0] <= '3';
        if (!wellFormed) {
            engine::log("store links: ignoring line %d: %s", number, engine::escapedForLog(line).c_str());
            continue;
        }
        if (!staysInsideContent(parts[3])) {
            engine::log("store links: ignoring line %d (its icon is not a path inside the content): %s",
                        number, engine::escapedForLog(line).c_str());
            continue;
        }
        // The check for one character from '0' to '3' keeps the index within the four slots. When
        // two lines name the same choice, the later one wins.
        links[parts[0][0] - '0'] = StoreLink{parts[1], parts[2], parts[3]};
    }
    return links;
}

StoreLinks loadStoreLinks() {
    const std::string path = engine::FileUtils::instance().resolveContent(kLinksFile);
    std::ifstream file(path);
    if (path.empty() || !file) {
        engine::log("store links: cannot read %s; the page shows no apps", kLinksFile);
        return {};
    }
    std::stringstream text;
    text << file.rdbuf();
    StoreLinks links = parseStoreLinks(text.str());
    for (size_t choice = 0; choice < links.size(); ++choice) {
        if (resolvesInsideContent(links[choice].icon)) continue;
        engine::log("store links: ignoring choice %zu (its icon %s leads outside the content)", choice,
                    engine::escapedForLog(links[choice].icon).c_str());
        links[choice] = {};
    }
    return links;
}
