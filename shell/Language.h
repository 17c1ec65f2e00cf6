// The language the child hears and reads. Chosen at launch from, in this order: the language
// asked for this run (--language, the page's languages), the "language" setting the parents'
// panel keeps, the system locale (LC_ALL, LC_MESSAGES, LANG); anything else is English. A
// language is a content root ("lang/de/") searched before the English pack, so the screens never
// know which one is on. A change takes effect when the next screen starts.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace language {

/// The languages there is content for, in the order the parents' panel cycles through them.
inline constexpr std::array<std::string_view, 6> kCodes{"en", "de", "es", "fr", "it", "pt"};
inline constexpr std::string_view kEnglish = "en";
inline constexpr const char* kSetting = "language";

/// The name of the language `code` in that language ("Deutsch"), or `code` itself.
std::string_view nameOf(std::string_view code);
/// True for one of kCodes.
bool isKnown(std::string_view code);
/// The language of a locale name ("de_DE.UTF-8", "pt-BR", "fr") when it is one of ours, else "".
std::string fromLocale(std::string_view locale);
/// The first of a comma-separated list of locale names ("de-DE,en-US", as a browser gives its
/// languages) that is one of ours, else "".
std::string firstKnown(std::string_view locales);
/// The language a locale environment speaks: the first set of `lcAll`, `lcMessages`, `lang`
/// decides (as the C library reads them); English when that one is none of ours or none is set.
std::string fromEnvironment(const char* lcAll, const char* lcMessages, const char* lang);
/// The language to use: `forThisRun` if known, else `setting` if known, else `locale`'s; unknown
/// ones given are logged and passed over.
std::string choose(const std::string& forThisRun, const std::string& setting, const std::string& locale);
/// The folder of `code`'s files in the pack ("lang/de"), "" for English.
std::string contentRoot(std::string_view code);
/// The language after `code` in kCodes, round to the first.
std::string next(std::string_view code);

/// The language asked for the runs launched from now on ("" = none: the setting, then the locale).
void setForThisRun(const std::string& code);
/// The language a launch now would choose (the run's, the setting's, the locale's).
std::string atLaunch();
/// Chooses the language at launch and points the content search at it.
void startRun();
/// The language on now (what the screens' files come from).
const std::string& current();
/// The language the next screen starts in: the parents' choice, stored in the settings.
void chooseForNextScreen(const std::string& code);
/// The language the next screen starts in.
const std::string& chosen();
/// Puts the chosen language on, when it is not already (as a screen starts).
void applyChosen();

}  // namespace language
