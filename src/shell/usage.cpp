// The usage text, line by line as the program has always printed it (the trailing blank of the
// last line included).
#include "shell/usage.hpp"

#include "platform/cp437.hpp"

namespace termello::shell {

using platform::Cp437;

// Builds the German usage text as CP437 bytes in one string and converts it to UTF-8 only when it
// is written. Both ShowUsage forms take the same text from UsageText and pass it to the
// WriteConsole of their stream type, so wording and encoding stay the same for either kind of
// output.
std::string UsageText(std::string_view versionText) {
  std::string t;
  auto line = [&t](std::string_view s) {
    t += s;
    t += '\n';
  };
  line("");
  // versionText is appended unconverted, so it must already be CP437.
  line(std::string(Cp437("Termello ")) + std::string(versionText));
  // The rule grows with the version: for "3.0" the heading has 9 + 3 = 12 characters and the rule
  // 11 + 3 = 14.
  line(std::string(11, '=') + std::string(versionText.size(), '='));
  line("");
  line(Cp437("Aufruf 'Termello /Netz [/NOEMS] [ReadOnly] [Info:DBName]'"));
  line("");
  line(Cp437("Der Parameter Netz muß angegeben werden und kann folgende Werte annehmen:"));
  line("");
  line(Cp437("/O                       Kein Netz"));
  line(Cp437("/N                       Novell-Netz"));
  line(Cp437("/M                       Microsoft-Netz (oder kompatibel)"));
  line("");
  line(Cp437("ReadOnly                 Nur Lese-Modus, KEINE Änderungen möglich !"));
  line(Cp437("Info:DBName              Ruft aktuelle Termine ab"));
  line(Cp437("                         => z.B. in Autoexec verwendbar !"));
  line(Cp437("                         DBName mit Pfad angeben !"));
  line("");
  line(Cp437("Der zweite Parameter ist optional. Wenn /NoEms angegeben wird,"));
  line(Cp437("wird EMS für den Pagebuffer nicht verwendet."));
  line(Cp437("Der Parameter ReadOnly/Info muß als 2. Parameter stehen !"));
  line(Cp437("(Bei Protected-Mode-Prog. wird für Pagebuffer HEAP verwendet) "));
  return t;
}

// Takes CP437 only: text that is already UTF-8 would have its umlauts converted twice.
void WriteConsole(std::ostream& out, std::string_view cp437) {
  out << platform::Cp437ToUtf8(cp437);
  out.flush();
}

void ShowUsage(std::ostream& out, std::string_view versionText) {
  WriteConsole(out, UsageText(versionText));
}

void WriteConsole(platform::TextOut& out, std::string_view cp437) {
  out.Write(platform::Cp437ToUtf8(cp437));
  (void)out.Flush();  // the console is the last place to tell anything
}

void ShowUsage(platform::TextOut& out, std::string_view versionText) {
  WriteConsole(out, UsageText(versionText));
}

}  // namespace termello::shell
