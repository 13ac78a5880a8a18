// The usage text that a wrong command line prints. UsageText is the CP437 text (lines ended by
// "\n"); ShowUsage writes it to standard output in UTF-8, before any window exists.
#pragma once

#include <ostream>
#include <string>
#include <string_view>

#include "platform/text_out.hpp"

namespace termello::shell {

std::string UsageText(std::string_view versionText);
void ShowUsage(std::ostream& out, std::string_view versionText);
void ShowUsage(platform::TextOut& out, std::string_view versionText);

// Writes a CP437 text to standard output (or any stream) as UTF-8: the Linux terminal's form.
void WriteConsole(std::ostream& out, std::string_view cp437);
void WriteConsole(platform::TextOut& out, std::string_view cp437);

}  // namespace termello::shell
