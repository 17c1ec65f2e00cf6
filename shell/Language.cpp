/*
 * Keeps the language that is on (g_current) apart from the one picked for the next screen
 * (g_chosen). startRun sets both, chooseForNextScreen changes the pick and stores it, and
 * applyChosen brings the two together as a screen starts. Each switch goes through putOn, which
 * moves the content search along with g_current, so words and files change at the same time. The
 * remaining functions turn locale names and settings into one of kCodes.
 */
#include "shell/Language.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <unordered_set>

#include "engine/core/FileUtils.h"
#include "engine/core/Log.h"
#include "engine/nodes/Label.h"
#include "engine/platform/Settings.h"
#include "shell/Words.h"

using namespace engine;

namespace language {

namespace {
constexpr const char* kWordList = "lang/words.txt";
std::string g_forThisRun;
std::string g_current{kEnglish};
std::string g_chosen{kEnglish};

/// The pack's list of the files that carry words ("lang/words.txt", one path a line), if it has one.
std::optional<std::unordered_set<std::string>> filesWithWords() {
    const std::string path = FileUtils::instance().contentRoot() + "/" + kWordList;
    std::ifstream in(path);
    // No list at all gives nullopt, which is not the same as an empty set, a list that names no
    // files.
    if (!in) return std::nullopt;
    std::unordered_set<std::string> files;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line[0] != '#') files.insert(line);
    }
    return files;
}

void putOn(const std::string& code) {
    g_current = code;
    // English is the base pack: its root is "" and it needs no word list, so the file is not read
    // for it.
    FileUtils::instance().setLanguageRoot(contentRoot(code),
                                          code == kEnglish ? std::nullopt : filesWithWords());
    logDebug("language: %s", code.c_str());
}
}  // namespace

// For an unknown code the result is a view of the caller's own text, valid only as long as that
// text lives.
std::string_view nameOf(std::string_view code) {
    // In kCodes' order.
    constexpr std::array<std::string_view, kCodes.size()> kNames{
        "English", "Deutsch", "Espa\u00f1ol", "Fran\u00e7ais", "Italiano", "Portugu\u00eas"};
    const auto it = std::find(kCodes.begin(), kCodes.end(), code);
    return it == kCodes.end() ? code : kNames[static_cast<size_t>(it - kCodes.begin())];
}

bool isKnown(std::string_view code) { return std::find(kCodes.begin(), kCodes.end(), code) != kCodes.end(); }

// Cuts at the first separator and lowers the rest: "pt-BR" gives "pt", "DE_at.UTF-8" gives "de",
// and "C" gives "" because "c" is not in kCodes.
std::string fromLocale(std::string_view locale) {
    // language[_territory][.codeset][@modifier]; browsers write "pt-BR".
    const size_t end = locale.find_first_of("_-.@");
    std::string code(locale.substr(0, end));
    std::transform(code.begin(), code.end(), code.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return isKnown(code) ? code : "";
}

std::string firstKnown(std::string_view locales) {
    while (!locales.empty()) {
        const size_t comma = locales.find(',');
        const std::string code = fromLocale(locales.substr(0, comma));
        if (!code.empty()) return code;
        // Without a comma the rest must become empty: npos + 1 wraps to 0, and the same name would
        // be read for ever.
        locales = comma == std::string_view::npos ? std::string_view() : locales.substr(comma + 1);
    }
    return "";
}

std::string fromEnvironment(const char* lcAll, const char* lcMessages, const char* lang) {
    for (const char* value : {lcAll, lcMessages, lang}) {
        if (value && value[0] != '\0') {
            // The first variable that is set settles it, even with a language we lack: LC_ALL=C
            // beside LANG=de_DE gives English, not German.
            const std::string code = fromLocale(value);
            return code.empty() ? std::string(kEnglish) : code;
        }
    }
    return std::string(kEnglish);
}

std::string choose(const std::string& forThisRun, const std::string& setting, const std::string& locale) {
    for (const auto& [code, from] :
         {std::pair{&forThisRun, "asked for this run"}, {&setting, "in the settings"}}) {
        // An empty code means nothing was asked and is passed over silently. With "xx" for this
        // run and "fr" in the settings, "xx" is logged and "fr" wins.
        if (isKnown(*code)) return *code;
        if (!code->empty())
            log("language: %s %s is not one of en de es fr it pt; passed over", code->c_str(), from);
    }
    return isKnown(locale) ? locale : std::string(kEnglish);
}

std::string contentRoot(std::string_view code) {
    return code.empty() || code == kEnglish ? "" : "lang/" + std::string(code);
}

std::string next(std::string_view code) {
    const auto it = std::find(kCodes.begin(), kCodes.end(), code);
    // The end test comes first, so it + 1 is formed only from a real entry. "en" gives "de"; "pt"
    // and unknown codes give "en".
    return std::string(it == kCodes.end() || it + 1 == kCodes.end() ? kCodes.front() : *(it + 1));
}

void setForThisRun(const std::string& code) { g_forThisRun = code; }

std::string atLaunch() {
    return choose(g_forThisRun, Settings::instance().getWord(kSetting, ""),
                  fromEnvironment(std::getenv("LC_ALL"), std::getenv("LC_MESSAGES"), std::getenv("LANG")));
}

void startRun() {
    // The translator reads g_current at each call, so a later putOn needs no new translator.
    Label::setTranslator([](const std::string& text) { return wordOnScreen(text, g_current); });
    g_chosen = atLaunch();
    putOn(g_chosen);
}

const std::string& current() { return g_current; }

// Unknown codes change nothing. g_current stays as it is, so the screen now showing keeps its
// language until applyChosen runs.
void chooseForNextScreen(const std::string& code) {
    if (!isKnown(code)) return;
    g_chosen = code;
    // The parents' own choice now counts for this run too, whatever the run was started with.
    g_forThisRun.clear();
    Settings::instance().setWord(kSetting, code);
}

const std::string& chosen() { return g_chosen; }

void applyChosen() {
    if (g_chosen != g_current) putOn(g_chosen);
}

}  // namespace language
