// The choice of the terminal's character set from the locale.
#include "platform/terminal_locale.hpp"

#include <langinfo.h>

#include <cctype>
#include <clocale>
#include <string>

namespace termello::platform {

namespace {

std::string Folded(std::string_view s) {
  std::string out;
  for (const char c : s)
    if (c != '-' && c != '_') out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

std::string_view CurrentCtype() {
  const char* name = std::setlocale(LC_CTYPE, nullptr);
  return name != nullptr ? name : "C";
}

std::string_view CurrentCodeset() {
  const char* codeset = nl_langinfo(CODESET);
  return codeset != nullptr ? codeset : "";
}

}  // namespace

bool IsUtf8Codeset(std::string_view codeset) { return Folded(codeset) == "utf8"; }

bool WantsUtf8Instead(std::string_view ctypeLocale, std::string_view codeset) {
  if (IsUtf8Codeset(codeset)) return false;
  const std::string set = Folded(codeset);
  return ctypeLocale == "C" || ctypeLocale == "POSIX" || set == "ansix3.41968" || set == "ascii" ||
         set == "usascii";
}

TerminalCharset SetUpTerminalLocale() {
  // An unknown locale leaves the process in the C locale, which the step below then mends.
  if (std::setlocale(LC_ALL, "") == nullptr) (void)std::setlocale(LC_ALL, "C");  // C always exists
  if (WantsUtf8Instead(CurrentCtype(), CurrentCodeset())) {
    // Without C.UTF-8 the C locale stays, and the glyph table gives ASCII forms.
    for (const char* name : {"C.UTF-8", "C.utf8"})
      if (std::setlocale(LC_CTYPE, name) != nullptr) break;
  }
  return IsUtf8Codeset(CurrentCodeset()) ? TerminalCharset::kUtf8 : TerminalCharset::kEightBit;
}

}  // namespace termello::platform
