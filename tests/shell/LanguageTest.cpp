// Which language a run speaks: the locale names read, the order the sources are asked in, and
// the parents' panel cycling it for the next screen.
#include <gtest/gtest.h>

#include <string>

#include "engine/nodes/Label.h"
#include "shell/Language.h"
#include "shell/Words.h"

namespace {

struct LocaleCase {
    const char* locale;
    const char* code;  // "" = none of ours
};
// GoogleTest finds PrintTo through the argument's namespace, so it has to stand beside the struct.
// Without it a failing case would be printed as raw bytes.
void PrintTo(const LocaleCase& c, std::ostream* os) { *os << '"' << c.locale << '"'; }

class LanguageFromLocale : public ::testing::TestWithParam<LocaleCase> {};

TEST_P(LanguageFromLocale, ReadsTheLanguagePart) {
    EXPECT_EQ(language::fromLocale(GetParam().locale), GetParam().code);
}

// The language part ends at the first separator: "pt-BR" gives "pt", and "C.UTF-8" gives "C",
// which is none of ours. "ES" must match in capitals, while "deu" must not match merely because it
// begins with a known code.
INSTANTIATE_TEST_SUITE_P(Language, LanguageFromLocale,
                         ::testing::Values(LocaleCase{"de_DE.UTF-8", "de"}, LocaleCase{"de_AT", "de"},
                                           LocaleCase{"fr_CA.utf8@euro", "fr"}, LocaleCase{"pt-BR", "pt"},
                                           LocaleCase{"ES", "es"}, LocaleCase{"it", "it"},
                                           LocaleCase{"en_GB.UTF-8", "en"}, LocaleCase{"C", ""},
                                           LocaleCase{"C.UTF-8", ""}, LocaleCase{"POSIX", ""},
                                           LocaleCase{"nl_NL.UTF-8", ""}, LocaleCase{"", ""},
                                           LocaleCase{"deu", ""}));

// The fields stand in the order of their rank: the run's choice, the setting, then the three
// environment variables. An empty string means not given for the first two. The name becomes part
// of the test's name, so it may hold only letters, digits and underscores and must be unique.
struct ChoiceCase {
    const char* name;
    const char* forThisRun;
    const char* setting;
    const char* lcAll;  // null = unset
    const char* lcMessages;
    const char* lang;
    const char* chosen;
};
void PrintTo(const ChoiceCase& c, std::ostream* os) { *os << c.name; }

class LanguageChoice : public ::testing::TestWithParam<ChoiceCase> {};

TEST_P(LanguageChoice, AsksTheSourcesInOrder) {
    const ChoiceCase& c = GetParam();
    // The three variables are first reduced to one answer, which then ranks below the run's choice
    // and the setting.
    EXPECT_EQ(
        language::choose(c.forThisRun, c.setting, language::fromEnvironment(c.lcAll, c.lcMessages, c.lang)),
        c.chosen);
}

// The first variable that is set decides, even when it names none of our languages: LC_ALL of
// "C.UTF-8" gives English although LANG asks for German. An unusable run or setting value is
// treated differently and is passed over, so "klingon" gives way to the setting "it".
INSTANTIATE_TEST_SUITE_P(
    Language, LanguageChoice,
    ::testing::Values(
        ChoiceCase{"nothing_set", "", "", nullptr, nullptr, nullptr, "en"},
        ChoiceCase{"lang", "", "", nullptr, nullptr, "de_DE.UTF-8", "de"},
        ChoiceCase{"lc_messages_over_lang", "", "", nullptr, "fr_FR.UTF-8", "de_DE.UTF-8", "fr"},
        ChoiceCase{"lc_all_over_both", "", "", "it_IT.UTF-8", "fr_FR.UTF-8", "de_DE.UTF-8", "it"},
        ChoiceCase{"empty_ones_are_unset", "", "", "", "", "es_ES.UTF-8", "es"},
        ChoiceCase{"c_locale_is_english", "", "", "C.UTF-8", nullptr, "de_DE.UTF-8", "en"},
        ChoiceCase{"unknown_locale_is_english", "", "", nullptr, nullptr, "nl_NL.UTF-8", "en"},
        ChoiceCase{"setting_over_locale", "", "pt", nullptr, nullptr, "de_DE.UTF-8", "pt"},
        ChoiceCase{"run_over_setting", "es", "pt", nullptr, nullptr, "de_DE.UTF-8", "es"},
        ChoiceCase{"english_setting_over_locale", "", "en", nullptr, nullptr, "de_DE.UTF-8", "en"},
        ChoiceCase{"bad_setting_passed_over", "", "xx", nullptr, nullptr, "fr_FR", "fr"},
        ChoiceCase{"bad_run_passed_over", "klingon", "it", nullptr, nullptr, nullptr, "it"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Language, ThePagesFirstLanguageWithContentIsTaken) {
    // The list's own order decides: "nl" is unknown and skipped, then "de" is taken before "en" is
    // reached.
    EXPECT_EQ(language::firstKnown("nl-NL,de-DE,en-US"), "de");
    EXPECT_EQ(language::firstKnown("pt-BR"), "pt");
    // No match gives an empty string and not English, so the caller can still ask its next source.
    EXPECT_EQ(language::firstKnown("ja,zh-CN"), "");
    EXPECT_EQ(language::firstKnown(""), "");
}

TEST(Language, ThePanelCyclesEveryLanguageOnceAndNamesEachInItself) {
    std::string code = "en";
    std::string seen;
    // Each round names the current code and then steps on, so after as many steps as there are
    // codes the cycle must be back at "en". The names are joined with a space after each, hence
    // the trailing space in the expected text.
    for (size_t i = 0; i < language::kCodes.size(); ++i) {
        seen += std::string(language::nameOf(code)) + " ";
        code = language::next(code);
    }
    EXPECT_EQ(code, "en") << "round to the first";
    EXPECT_EQ(seen, "English Deutsch Espa\u00f1ol Fran\u00e7ais Italiano Portugu\u00eas ");
    // An unknown code leads to English, so a bad value cannot get the cycle stuck.
    EXPECT_EQ(language::next("xx"), "en");
    // English content has no folder of its own, so its root is empty; the other code tried here
    // gets "lang/" and its code.
    EXPECT_EQ(language::contentRoot("en"), "");
    EXPECT_EQ(language::contentRoot("de"), "lang/de");
}

}  // namespace

namespace {

struct WordCase {
    const char* english;  // as the room writes it
    const char* code;
    const char* shown;
};
void PrintTo(const WordCase& c, std::ostream* os) { *os << c.english << " in " << c.code; }

// Two sets of cases below use this fixture: single words, and texts put together from parts.
class LanguageWords : public ::testing::TestWithParam<WordCase> {};

// The code is passed in, so no language has to be switched on first. A word without a translation,
// such as "Playroom" in German, and an unknown code such as "xx" both give the English text back.
TEST_P(LanguageWords, TheRoomsWordsAreWrittenInTheLanguage) {
    EXPECT_EQ(wordOnScreen(GetParam().english, GetParam().code), GetParam().shown);
}

// The circus's animal names, the garden's colours, the band's instruments, a door and the panel.
INSTANTIATE_TEST_SUITE_P(
    Language, LanguageWords,
    ::testing::Values(WordCase{"elephant", "de", "Elefant"}, WordCase{"elephant", "es", "elefante"},
                      WordCase{"lion", "fr", "lion"}, WordCase{"monkey", "it", "scimmia"},
                      WordCase{"horse", "pt", "cavalo"}, WordCase{"yellow", "de", "gelb"},
                      WordCase{"purple", "es", "morado"}, WordCase{"white", "fr", "blanc"},
                      WordCase{"pink", "pt", "cor-de-rosa"}, WordCase{"violin", "de", "Geige"},
                      WordCase{"accordion", "it", "fisarmonica"}, WordCase{"drum", "fr", "tambour"},
                      WordCase{"Bedtime", "it", "Nanna"},
                      WordCase{"For grown-ups", "de", "F\u00fcr Gro\u00dfe"},
                      WordCase{"elephant", "en", "elephant"}, WordCase{"Playroom", "de", "Playroom"},
                      WordCase{"elephant", "xx", "elephant"}));

// The parents' panel and gate write texts built from parts: each part is written in the language
// (a digit's name) or kept (a number, a language's own name); a text that only nearly fits a
// pattern is left as it is.
INSTANTIATE_TEST_SUITE_P(
    Parts, LanguageWords,
    ::testing::Values(
        WordCase{"Lock: on", "fr", "Verrou : oui"}, WordCase{"Music: off", "pt", "Música: não"},
        WordCase{"Voices and sounds: 25%", "fr", "Voix et sons : 25 %"},
        WordCase{"Voices and sounds: 100%", "it", "Voci e suoni: 100%"},
        WordCase{"Voices and sounds: off", "de", "Stimmen und Töne: aus"},
        WordCase{"Play time: 20 minutes", "de", "Spielzeit: 20 Minuten"},
        WordCase{"Play time: 1 minute", "it", "Tempo di gioco: 1 minuto"},
        WordCase{"Play time: 45 minutes", "es", "Tiempo de juego: 45 minutos"},
        WordCase{"Play time: no limit", "pt", "Tempo de jogo: sem limite"},
        WordCase{"Language: Deutsch", "es", "Idioma: Deutsch"},
        WordCase{"Language: Français", "de", "Sprache: Français"},
        WordCase{"Grown-ups only", "it", "Solo per i grandi"},
        WordCase{"Tap seven, then two, then nine", "pt", "Toque sete, depois dois, depois nove"},
        WordCase{"Tap one, then six, then eight", "de", "Tippe eins, dann sechs, dann acht"},
        WordCase{"Tap three, then three, then five", "fr", "Touchez trois, puis trois, puis cinq"},
        WordCase{"Play time: 20 minutes", "en", "Play time: 20 minutes"},
        WordCase{"Play time:  minutes", "de", "Play time:  minutes"},
        WordCase{"Play time: 20 minutes!", "de", "Play time: 20 minutes!"},
        WordCase{"Tap seven", "es", "Tap seven"}, WordCase{"Language: ", "it", "Language: "}));

TEST(Language, LabelsAreDrawnInTheLanguageOnAndKeepTheirEnglishText) {
    language::setForThisRun("de");
    // The run's choice is only noted by the line above; starting the run puts it on, and labels
    // made afterwards are drawn in it.
    language::startRun();
    engine::Ptr<engine::Label> label = engine::Label::create("elephant", "Arial Rounded MT Bold", 20);
    EXPECT_EQ(label->getShownString(), "Elefant");
    EXPECT_EQ(label->getString(), "elephant") << "the room's own text is kept";
    label->setString("violin");
    EXPECT_EQ(label->getShownString(), "Geige");
    // The run's choice outranks the others, so it is cleared before English is chosen. The
    // language is process-wide, so these steps also keep German from leaking into later tests.
    language::setForThisRun("");
    language::chooseForNextScreen("en");
    language::applyChosen();
    // The text is set anew after the switch, so the check does not depend on labels already drawn
    // changing by themselves.
    label->setString("bear");
    EXPECT_EQ(label->getShownString(), "bear");
}

}  // namespace
