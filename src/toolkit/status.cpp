// Texts of the toolkit's status numbers.
#include "toolkit/status.hpp"

#include "platform/cp437.hpp"

namespace termello::toolkit::status {

namespace {
// Holds the German messages for the toolkit's status numbers as constants, from which StatusText
// picks one with a switch.
constexpr auto kMemory = platform::Cp437("Unzureichender Speicher");
constexpr auto kNotFound = platform::Cp437("Datei nicht gefunden");
constexpr auto kCoordinates = platform::Cp437("Ungültige Fensterkoordinaten");
constexpr auto kItem = platform::Cp437("Ungültiger Menüeintrag");
constexpr auto kEmpty = platform::Cp437("Keine Einträge");
constexpr auto kHelpFile = platform::Cp437("Ungültiges Format der Hilfedatei");
}  // namespace

std::string_view StatusText(int status) {
  switch (status) {
    case kOk: return {};
    case kFileNotFound: return kNotFound;
    case kInsufficientMemory: return kMemory;
    case kBadWindowCoordinates: return kCoordinates;
    case kBadItem: return kItem;
    case kNoItems: return kEmpty;
    case kBadHelpFile: return kHelpFile;
    // An unlisted number gives the same empty text as kOk, so a caller must judge success by the
    // number and not by whether the text is empty.
    default: return {};
  }
}

}  // namespace termello::toolkit::status
