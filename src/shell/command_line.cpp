// Parsing of the two parameters that count: only the letter after the first parameter's slash
// selects the network mode, and the second parameter is compared upper-cased (the name after
// "Info:" is kept as typed). Parameters from the third on are ignored.
#include "shell/command_line.hpp"

#include <string>

namespace termello::shell {

namespace {
// Upper-casing as the DOS run time does it: only a to z.
std::string UpCase(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}
}  // namespace

bool ParseCommandLine(std::span<const std::string_view> args, ShellGlobals& globals) {
  if (args.empty()) return false;
  const std::string_view first = args[0];
  if (first.size() < 2 || first[0] != '/') return false;
  switch (UpCase(first.substr(1, 1))[0]) {
    case 'O': globals.NetMode = NoNet; break;
    case 'N': globals.NetMode = Novell; break;
    case 'M': globals.NetMode = MsNet; break;
    default: return false;
  }
  if (args.size() == 1) return true;
  const std::string second = UpCase(args[1]);
  if (second == "READONLY") {
    globals.ReadOnlyMode = true;
  } else if (second.compare(0, 5, "INFO:") == 0) {
    globals.InfoMode = true;
    // The database's name keeps the spelling typed: only the word before it is compared
    // upper-cased, since on Linux an upper-cased name names another file (or none).
    globals.InfoDbName = args[1].substr(5);
  } else if (second != "/NOEMS") {
    return false;
  }
  // /NOEMS changes nothing: the page buffer always lives on the heap.
  return true;
}

}  // namespace termello::shell
