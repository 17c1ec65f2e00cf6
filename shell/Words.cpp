/*
 * Turns an English text into the language of a given code, using the English itself as the key. A
 * whole text is first looked up in a table; failing that, it is matched against patterns with
 * holes, and the pieces found in the holes are translated through the same table and set into the
 * translated pattern. A text that neither way recognises comes back unchanged. The table and the
 * patterns are constant and share one language order, so a single index selects the language in
 * both.
 */
#include "shell/Words.h"

#include <algorithm>
#include <array>
#include <map>
#include <optional>
#include <string_view>
#include <vector>

#include "shell/Language.h"

namespace {

// The words on screen in de, es, fr, it and pt (kCodes' order after English).
using Translations = std::array<std::string_view, 5>;
// Built on the first call and shared from then on. Keys must equal the screens' English exactly,
// capitals and line breaks included, or the text stays English. Each row needs all five
// translations: a shorter one still compiles, and its missing languages would show as empty text.
// A key entered twice keeps just one of its rows.
const std::map<std::string_view, Translations, std::less<>>& table() {
    static const std::map<std::string_view, Translations, std::less<>> words = {
        {"elephant", {"Elefant", "elefante", "éléphant", "elefante", "elefante"}},
        {"bear", {"Bär", "oso", "ours", "orso", "urso"}},
        {"lion", {"Löwe", "león", "lion", "leone", "leão"}},
        {"monkey", {"Affe", "mono", "singe", "scimmia", "macaco"}},
        {"parrot", {"Papagei", "loro", "perroquet", "pappagallo", "papagaio"}},
        {"seal", {"Robbe", "foca", "phoque", "foca", "foca"}},
        {"pig", {"Schwein", "cerdo", "cochon", "maiale", "porco"}},
        {"horse", {"Pferd", "caballo", "cheval", "cavallo", "cavalo"}},
        {"blue", {"blau", "azul", "bleu", "blu", "azul"}},
        {"green", {"grün", "verde", "vert", "verde", "verde"}},
        {"orange", {"orange", "naranja", "orange", "arancione", "laranja"}},
        {"pink", {"rosa", "rosa", "rose", "rosa", "cor-de-rosa"}},
        {"purple", {"lila", "morado", "violet", "viola", "roxo"}},
        {"red", {"rot", "rojo", "rouge", "rosso", "vermelho"}},
        {"white", {"weiß", "blanco", "blanc", "bianco", "branco"}},
        {"yellow", {"gelb", "amarillo", "jaune", "giallo", "amarelo"}},
        {"apple", {"Apfel", "manzana", "pomme", "mela", "maçã"}},
        {"cherry", {"Kirsche", "cereza", "cerise", "ciliegia", "cereja"}},
        {"lemon", {"Zitrone", "limón", "citron", "limone", "limão"}},
        {"peach", {"Pfirsich", "melocotón", "pêche", "pesca", "pêssego"}},
        {"pear", {"Birne", "pera", "poire", "pera", "pera"}},
        {"violin", {"Geige", "violín", "violon", "violino", "violino"}},
        {"guitar", {"Gitarre", "guitarra", "guitare", "chitarra", "guitarra"}},
        {"accordion", {"Akkordeon", "acordeón", "accordéon", "fisarmonica", "acordeão"}},
        {"xylophone", {"Xylofon", "xilófono", "xylophone", "xilofono", "xilofone"}},
        {"drum", {"Trommel", "tambor", "tambour", "tamburo", "tambor"}},
        // As the band writes it.
        {"trumphet", {"Trompete", "trompeta", "trompette", "tromba", "trompete"}},
        {"For grown-ups", {"Für Große", "Para mayores", "Pour les grands", "Per i grandi", "Para adultos"}},
        {"Time for a rest!",
         {"Zeit für eine Pause!", "¡Hora de descansar!", "C'est l'heure de se reposer !",
          "È ora di riposare!", "Hora de descansar!"}},
        {"Close", {"Schließen", "Cerrar", "Fermer", "Chiudi", "Fechar"}},
        {"Quit Playroom",
         {"Playroom beenden", "Salir de Playroom", "Quitter Playroom", "Esci da Playroom",
          "Sair do Playroom"}},
        {"Grown-ups: hold a finger on the screen for 3 seconds",
         {"Große: einen Finger 3 Sekunden auf den Bildschirm halten",
          "Mayores: mantened un dedo en la pantalla 3 segundos",
          "Les grands : gardez un doigt sur l'écran 3 secondes",
          "Grandi: tenete un dito sullo schermo per 3 secondi",
          "Adultos: mantenham um dedo no ecrã durante 3 segundos"}},
        {"ABC\nBubbles", {"ABC\nBlasen", "Burbujas\nABC", "Bulles\nABC", "Bolle\nABC", "Bolhas\nABC"}},
        {"Fruit\nTrees",
         {"Obst-\nbäume", "Árboles\nfrutales", "Arbres\nfruitiers", "Alberi\nda frutto",
          "Árvores\nde fruta"}},
        {"Circus\nAnimals",
         {"Zirkus-\ntiere", "Animales\ndel circo", "Animaux\ndu cirque", "Animali\ndel circo",
          "Animais\ndo circo"}},
        {"Nutcracker\nBand",
         {"Nussknacker-\nBand", "Banda\nCascanueces", "Fanfare\nCasse-Noisette", "Banda\nSchiaccianoci",
          "Banda\nQuebra-Nozes"}},
        {"Counting\nBirds",
         {"Vögel\nzählen", "Contar\npájaros", "Compter\nles oiseaux", "Contiamo\ngli uccelli",
          "Contar\npássaros"}},
        {"Colorful\nGarden",
         {"Bunter\nGarten", "Jardín de\ncolores", "Jardin\nde couleurs", "Giardino\ncolorato",
          "Jardim\ncolorido"}},
        {"Four\nSeasons",
         {"Vier\nJahreszeiten", "Cuatro\nestaciones", "Quatre\nsaisons", "Quattro\nstagioni",
          "Quatro\nestações"}},
        {"Bedtime", {"Schlafenszeit", "Hora de dormir", "Au lit", "Nanna", "Hora de dormir"}},
        // The parents' panel's rows and the gate; the digits are the gate's instruction's parts.
        {"Lock: on", {"Sperre: an", "Bloqueo: sí", "Verrou : oui", "Blocco: sì", "Bloqueio: sim"}},
        {"Lock: off", {"Sperre: aus", "Bloqueo: no", "Verrou : non", "Blocco: no", "Bloqueio: não"}},
        {"Music: on", {"Musik: an", "Música: sí", "Musique : oui", "Musica: sì", "Música: sim"}},
        {"Music: off", {"Musik: aus", "Música: no", "Musique : non", "Musica: no", "Música: não"}},
        {"Voices and sounds: off",
         {"Stimmen und Töne: aus", "Voces y sonidos: no", "Voix et sons : non", "Voci e suoni: no",
          "Vozes e sons: não"}},
        {"Play time: no limit",
         {"Spielzeit: unbegrenzt", "Tiempo de juego: sin límite", "Temps de jeu : sans limite",
          "Tempo di gioco: senza limite", "Tempo de jogo: sem limite"}},
        {"Grown-ups only",
         {"Nur für Große", "Solo para mayores", "Pour les grands", "Solo per i grandi", "Só para adultos"}},
        {"one", {"eins", "uno", "un", "uno", "um"}},
        {"two", {"zwei", "dos", "deux", "due", "dois"}},
        {"three", {"drei", "tres", "trois", "tre", "três"}},
        {"four", {"vier", "cuatro", "quatre", "quattro", "quatro"}},
        {"five", {"fünf", "cinco", "cinq", "cinque", "cinco"}},
        {"six", {"sechs", "seis", "six", "sei", "seis"}},
        {"seven", {"sieben", "siete", "sept", "sette", "sete"}},
        {"eight", {"acht", "ocho", "huit", "otto", "oito"}},
        {"nine", {"neun", "nueve", "neuf", "nove", "nove"}},
    };
    return words;
}

// Texts built from parts, each "{}" a part: a word of the table above (a digit's name) is
// written in the language, anything else (a number, a language's own name) as it stands.
struct Pattern {
    // What an incoming text is matched against. It needs at least one hole, since partsOf rejects
    // a pattern without any.
    std::string_view english;
    // Holes are filled in the order the parts have in the English, so a translation cannot swap
    // them round.
    Translations translations;
};
// Tried from the top, and the first fit wins. The singular and plural play-time rows cannot be
// confused, because the text after the last hole must end the whole text: "Play time: 20 minutes"
// does not end in " minute".
constexpr Pattern kPatterns[] = {
    {"Voices and sounds: {}%",
     {"Stimmen und Töne: {} %", "Voces y sonidos: {} %", "Voix et sons : {} %", "Voci e suoni: {}%",
      "Vozes e sons: {}%"}},
    {"Play time: {} minute",
     {"Spielzeit: {} Minute", "Tiempo de juego: {} minuto", "Temps de jeu : {} minute",
      "Tempo di gioco: {} minuto", "Tempo de jogo: {} minuto"}},
    {"Play time: {} minutes",
     {"Spielzeit: {} Minuten", "Tiempo de juego: {} minutos", "Temps de jeu : {} minutes",
      "Tempo di gioco: {} minuti", "Tempo de jogo: {} minutos"}},
    {"Language: {}", {"Sprache: {}", "Idioma: {}", "Langue : {}", "Lingua: {}", "Idioma: {}"}},
    {"Tap {}, then {}, then {}",
     {"Tippe {}, dann {}, dann {}", "Toca {}, luego {}, luego {}", "Touchez {}, puis {}, puis {}",
      "Tocca {}, poi {}, poi {}", "Toque {}, depois {}, depois {}"}},
};
constexpr std::string_view kPart = "{}";

// Counts holes by resuming each search just past the last one found; "Tap {}, then {}, then {}"
// gives 3. It is constexpr so that the check below can run while compiling.
constexpr size_t partsIn(std::string_view text) {
    size_t count = 0;
    for (size_t at = text.find(kPart); at != std::string_view::npos; at = text.find(kPart, at + kPart.size()))
        ++count;
    return count;
}
constexpr bool everyTranslationHasThePartsOfItsEnglish() {
    for (const Pattern& pattern : kPatterns) {
        for (const std::string_view translated : pattern.translations) {
            if (partsIn(translated) != partsIn(pattern.english)) return false;
        }
    }
    return true;
}
// fromPattern looks for one hole per part without testing that it found one. With a hole missing,
// find would give npos, and adding the hole's length would wrap round to 1, repeating text from
// near the start. With one too many, a bare "{}" would be shown.
static_assert(everyTranslationHasThePartsOfItsEnglish(), "a translation of a pattern lacks or adds a part");

/// The parts `text` fills `pattern`'s holes with, left to right; none when it does not fit it.
std::optional<std::vector<std::string_view>> partsOf(std::string_view text, std::string_view pattern) {
    // The parts are views into `text`, so they are valid only as long as its characters are.
    std::vector<std::string_view> parts;
    size_t hole = pattern.find(kPart);
    // Whatever precedes the first hole must open the text. substr shortens itself to what is
    // there, so a text shorter than that simply compares unequal.
    if (hole == std::string_view::npos || text.substr(0, hole) != pattern.substr(0, hole))
        return std::nullopt;
    size_t at = hole;  // where the current part starts in `text`
    // Each round takes one part and the literal after it. With "Tap one, then five, then nine",
    // the first part starts at 4 and ", then " is found at 7, giving "one"; the next runs from 14
    // to 18, "five"; the last literal is empty, so "nine" runs from 25 to the end at 29.
    while (hole != std::string_view::npos) {
        const size_t literalStart = hole + kPart.size();
        const size_t nextHole = pattern.find(kPart, literalStart);
        // After the last hole nextHole is npos, which makes the length huge; substr cuts it to the
        // rest of the pattern.
        const std::string_view literal = pattern.substr(literalStart, nextHole - literalStart);
        // The last literal closes the text; one between parts is its first match after the part.
        const size_t end = nextHole == std::string_view::npos
                               ? (text.size() >= at + literal.size() && text.ends_with(literal)
                                      ? text.size() - literal.size()
                                      : std::string_view::npos)
                               : text.find(literal, at + 1);
        // A part may not be empty: "Language: " has its hole at 10 and also ends at 10, so it does
        // not fit. Searches between parts begin at `at` + 1 for the same reason.
        if (end == std::string_view::npos || end <= at) return std::nullopt;
        parts.push_back(text.substr(at, end - at));
        at = end + literal.size();
        hole = nextHole;
    }
    return parts;
}

/// `english` in the table's word at `index`, or as it stands.
std::string_view word(std::string_view english, size_t index) {
    // The result views either the table's own literals or the caller's text, so in the second case
    // it must not outlive that text.
    const auto it = table().find(english);
    return it == table().end() ? english : it->second[index];
}

/// `english` as one of kPatterns in the language at `index`, or none.
std::optional<std::string> fromPattern(std::string_view english, size_t index) {
    // For "Play time: 20 minutes" in German, the plural row yields the part "20", which is not in
    // the table and stays as it is. The loop below writes "Spielzeit: " and "20", and the closing
    // append adds " Minuten".
    for (const Pattern& pattern : kPatterns) {
        const auto parts = partsOf(english, pattern.english);
        if (!parts) continue;
        const std::string_view translated = pattern.translations[index];
        std::string text;
        size_t from = 0;
        for (const std::string_view part : *parts) {
            const size_t hole = translated.find(kPart, from);
            // Copies the translation's text between the previous hole and this one, then the part
            // in its place.
            text.append(translated.substr(from, hole - from)).append(word(part, index));
            from = hole + kPart.size();
        }
        return text.append(translated.substr(from));
    }
    return std::nullopt;
}

}  // namespace

std::string wordOnScreen(const std::string& english, std::string_view code) {
    // The search skips the first code, English, so both English and an unknown code reach the end
    // and return the text untouched.
    const auto lang = std::find(language::kCodes.begin() + 1, language::kCodes.end(), code);
    if (lang == language::kCodes.end()) return english;
    // The extra 1 leaves English out of the count: the second code gets index 0, the first column
    // of Translations. A language added to kCodes needs a column there too, or its index would run
    // past the array.
    const auto index = static_cast<size_t>(lang - language::kCodes.begin() - 1);
    // The whole text goes first, so fixed phrases such as "Voices and sounds: off" never reach the
    // patterns.
    if (const auto it = table().find(english); it != table().end()) return std::string(it->second[index]);
    return fromPattern(english, index).value_or(english);
}
