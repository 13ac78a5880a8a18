// The character set the terminal is written in, taken from the locale. A user whose environment
// names no locale (LANG unset after a fresh login, or LANG=C) still gets frames and umlauts: the
// C and POSIX locales only know ASCII, so the characters go out as UTF-8 (C.UTF-8), which nearly
// every terminal speaks. A real 8-bit locale (de_DE.ISO-8859-1) is kept: the terminal is set to
// that character set, so the program writes what it has (terminal_glyphs.hpp).
#pragma once

#include <string_view>

namespace termello::platform {

enum class TerminalCharset { kUtf8, kEightBit };

// nl_langinfo(CODESET) names UTF-8 ("UTF-8", "utf8").
bool IsUtf8Codeset(std::string_view codeset);
// The locale that LC_CTYPE names (setlocale's answer) with the codeset it has is only the ASCII
// of the C or POSIX locale: the terminal's characters are better sent as UTF-8.
bool WantsUtf8Instead(std::string_view ctypeLocale, std::string_view codeset);

// Sets the process's locale from the environment (setlocale(LC_ALL, "")), with LC_CTYPE moved to
// C.UTF-8 where WantsUtf8Instead says so and that locale exists; an environment naming a locale
// that is not installed counts as the C locale. Call once before the terminal is set up.
TerminalCharset SetUpTerminalLocale();

}  // namespace termello::platform
