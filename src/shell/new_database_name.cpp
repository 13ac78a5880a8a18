/*
 * Turns what was typed for a new database into a data file name and words the hints for names that
 * cannot be used. WithDatExtension comes first, because RefusedNameHint expects the ending it
 * adds. FolderHint and NotCreatedHint serve the later steps, when the disk has been asked. Nothing
 * here touches the disk or keeps state; the hints are returned as text for the caller to show.
 */
#include "shell/new_database_name.hpp"

#include "platform/cp437.hpp"
#include "shell/file_routines.hpp"
#include "shell/whole_name.hpp"

namespace termello::shell {

using platform::Cp437;

namespace {
constexpr std::string_view kDat = ".Dat";

// Compares without regard to case, so ".DAT" and ".dat" count as the ending too.
bool EndsInDat(std::string_view base) {
  if (base.size() < kDat.size()) return false;
  const std::string_view tail = base.substr(base.size() - kDat.size());
  for (std::size_t i = 0; i < tail.size(); ++i) {
    const auto a = static_cast<unsigned char>(tail[i]), b = static_cast<unsigned char>(kDat[i]);
    if (toolkit::LowerCp437(a) != toolkit::LowerCp437(b)) return false;
  }
  return true;
}

std::string NameLine(std::string_view dataFile, std::string_view after) {
  return WholeNameInLines(Cp437("^ Datenbank: "), dataFile, after);
}

std::string Reason(platform::DosError error) {
  switch (error) {
    case platform::dos::kAccessDenied:
    case platform::dos::kWriteProtect:
      return std::string(Cp437(" In diesem Ordner darf^ NICHT geschrieben werden !"));
    case platform::dos::kDiskFull:
      return std::string(Cp437(" Speicherplatz reicht nicht aus !"));
    case platform::dos::kPathNotFound:
    case platform::dos::kFileNotFound:
      return std::string(Cp437(" Der Ordner ist nicht mehr da^ oder der Name zu lang !"));
    default:
      return std::string(Cp437(" Fehler : ")) + std::to_string(error) + " !";
  }
}
}  // namespace

toolkit::CharClasses::Set DatabaseNameChars() {
  toolkit::CharClasses::Set set;
  // The counter is an int because an eight-bit one could never pass 0xFF and end the loop.
  for (int c = ' '; c <= 0xFF; ++c) set.set(static_cast<std::size_t>(c));
  for (const char c : {'/', '\\', ':', '\x7F'}) set.reset(static_cast<unsigned char>(c));
  return set;
}

std::size_t DiskBytes(std::string_view cp437Name) { return platform::Cp437ToUtf8(cp437Name).size(); }

std::string WithDatExtension(std::string_view name) {
  // Without a separator find_last_of gives npos, and npos + 1 is 0, so the whole name is kept.
  name = name.substr(name.find_last_of("\\/") + 1);
  std::string_view base = name.substr(0, name.rfind('.'));
  // "Plan.dat.DAT" first loses ".DAT", then ".dat", and ends as "Plan.Dat" instead of
  // "Plan.dat.Dat".
  if (EndsInDat(base)) base.remove_suffix(kDat.size());
  return std::string(base) + std::string(kDat);
}

std::string RefusedNameHint(std::string_view dataFile) {
  // Cuts the last four characters without checking them, so the name must already end in ".Dat".
  const std::string_view base = dataFile.substr(0, dataFile.size() - kDat.size());
  if (base == "." || base == "..")
    return std::string(Cp437("^ \"")) + std::string(base) + std::string(Cp437("\" ist kein Name^ für eine Datenbank !"));
  // The ending counts too: 251 plain letters make 255 bytes and pass, while 126 umlauts make 256
  // and are refused.
  if (DiskBytes(dataFile) > kLongestFileName)
    return std::string(Cp437("^ Der Name der Datenbank ist zu lang:^ ")) + NameInBox(dataFile) +
           std::string(Cp437("^^ Mit \".Dat\" sind höchstens 255 Zeichen^ erlaubt; Umlaute und ß zählen doppelt !"));
  return {};
}

std::string FolderHint(std::string_view dataFile) {
  return NameLine(dataFile, Cp437(" ist ein Ordner !^^ Bitte einen anderen Namen wählen !"));
}

std::string NotCreatedHint(std::string_view dataFile, platform::DosError error) {
  return NameLine(dataFile, Cp437(" konnte NICHT^ angelegt werden !^^")) + Reason(error);
}

}  // namespace termello::shell
