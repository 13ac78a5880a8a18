// The shell's global settings: what the command line chose (network mode, read-only and Info
// mode with its database), the version text and the last menu choice. Set at start-up, read by
// the rest of the shell; the command-line flags do not change after ParseCommandLine.
#pragma once

#include <cstdint>

#include "platform/cp437.hpp"
#include "platform/pstring.hpp"

namespace termello::shell {

enum NetModes : std::uint8_t { NoNet = 0, Novell = 1, MsNet = 2 };

struct ShellGlobals {
  std::uint8_t NetMode = NoNet;
  bool ReadOnlyMode = false;
  bool InfoMode = false;
  std::string InfoDbName;  // with its path, as long as the system allows
  platform::PString<255> VersionText{platform::Cp437("Version 1.4 P")};
  std::uint8_t MenuChoice = 0;
  bool ZeitraumMarkieren = false;  // the annual overview's period answer, kept for the program run
};


}  // namespace termello::shell
