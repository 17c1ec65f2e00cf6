#include "shell/Words.h"

#include <algorithm>
#include <array>
#include <map>
#include <string_view>

#include "shell/Language.h"

namespace {

// The words on screen in de, es, fr, it and pt (kCodes' order after English).
using Translations = std::array<std::string_view, 5>;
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
        {"trumpet", {"Trompete", "trompeta", "trompette", "tromba", "trompete"}},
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
    };
    return words;
}

}  // namespace

std::string wordOnScreen(const std::string& english, std::string_view code) {
    const auto lang = std::find(language::kCodes.begin() + 1, language::kCodes.end(), code);
    if (lang == language::kCodes.end()) return english;
    const auto it = table().find(english);
    if (it == table().end()) return english;
    return std::string(it->second[static_cast<size_t>(lang - language::kCodes.begin() - 1)]);
}
