/*
 * The language table is built once, on the first call, and every caller gets a reference to that
 * same list, never a copy.
 */
#include "Library/LocaModel.h"

namespace Library {

const std::vector<std::pair<std::string_view, std::string_view>>& LocaModel::Languages() {
    static const std::vector<std::pair<std::string_view, std::string_view>> languages = {
        {"en", "English,Use"},  {"de", "Deutsch,Benutzen"}, {"fr", "Français,Utiliser"},
        {"es", "Español,Usar"}, {"pt", "Português,Usar"},   {"ko", "한국어,사용"},
    };
    return languages;
}

} // namespace Library
