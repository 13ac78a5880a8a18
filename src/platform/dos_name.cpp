// Case folding and component-wise resolution of DOS names (see dos_name.hpp).
#include "platform/dos_name.hpp"

#include <algorithm>
#include <cctype>
#include <vector>

#include "platform/cp437.hpp"

namespace termello::platform {

unsigned char DosUpper(unsigned char c) {
  if (c >= 'a' && c <= 'z') return static_cast<unsigned char>(c - 'a' + 'A');
  switch (c) {
    case 0x84: return 0x8E;  // ä
    case 0x94: return 0x99;  // ö
    case 0x81: return 0x9A;  // ü
    case 0x82: return 0x90;  // é
    case 0x86: return 0x8F;  // å
    case 0x91: return 0x92;  // æ
    case 0x87: return 0x80;  // ç
    case 0xA4: return 0xA5;  // ñ
    default: return c;
  }
}

bool SameDosName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (DosUpper(static_cast<unsigned char>(a[i])) != DosUpper(static_cast<unsigned char>(b[i])))
      return false;
  }
  return true;
}

std::string HostSeparators(std::string_view dosName) {
  if (dosName.size() >= 2 && dosName[1] == ':' &&
      std::isalpha(static_cast<unsigned char>(dosName[0])) != 0) {
    dosName.remove_prefix(2);
  }
  std::string out(dosName);
  for (char& c : out) {
    if (c == '\\') c = '/';
  }
  return out;
}

bool AllAscii(std::string_view s) {
  return std::all_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

namespace {
// Well-formed UTF-8: lead bytes with the right number of continuation bytes, no overlong forms.
bool IsUtf8(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size()) {
    const auto b = static_cast<unsigned char>(s[i]);
    std::size_t n = 0;  // continuation bytes
    if (b >= 0x80) {
      if (b >= 0xC2 && b <= 0xDF) n = 1;
      else if (b >= 0xE0 && b <= 0xEF) n = 2;
      else if (b >= 0xF0 && b <= 0xF4) n = 3;
      else return false;
    }
    if (s.size() - i <= n) return false;
    for (std::size_t k = 1; k <= n; ++k)
      if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
    i += n + 1;
  }
  return true;
}
}  // namespace

namespace {
// A path joins components of both spellings: the current folder, read from the disk, in CP437
// and a chosen file in the disk's bytes. Each rule therefore acts on one component at a time;
// the separators are ASCII and never part of a CP437 or UTF-8 character.
template <typename Visit>
void ForEachComponent(std::string_view path, Visit&& visit) {
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t end = path.find_first_of("/\\", start);
    if (end == std::string_view::npos) end = path.size();
    visit(path.substr(start, end - start), end < path.size() ? path.substr(end, 1) : std::string_view());
    start = end + 1;
  }
}

template <typename PerName>
std::string EachComponent(std::string_view path, PerName&& perName) {
  std::string out;
  ForEachComponent(path, [&](std::string_view part, std::string_view separator) {
    out += perName(part);
    out += separator;
  });
  return out;
}

std::string ComponentProgramSpelling(std::string_view hostName) {
  if (AllAscii(hostName)) return std::string(hostName);
  std::string cp437 = Utf8ToCp437(hostName);
  return Cp437ToUtf8(cp437) == hostName ? cp437 : std::string(hostName);
}
bool ComponentKeepsDiskBytes(std::string_view name) {
  return !AllAscii(name) && IsUtf8(name) && ComponentProgramSpelling(name) == name;
}
}  // namespace

std::string HostSpelling(std::string_view programName) {
  if (AllAscii(programName)) return std::string(programName);
  // A name with a character that has no CP437 byte can only have come from the disk, spelled
  // as the disk spells it (ProgramSpelling keeps such names).
  return EachComponent(programName, [](std::string_view part) {
    return ComponentKeepsDiskBytes(part) ? std::string(part) : Cp437ToUtf8(part);
  });
}

bool KeepsDiskBytes(std::string_view programName) {
  bool any = false;
  ForEachComponent(programName, [&any](std::string_view part, std::string_view) {
    any = any || ComponentKeepsDiskBytes(part);
  });
  return any;
}

namespace {
// The nearest CP437 form of a character CP437 lacks: the dashes, quotes and blanks that
// programs put into file names; nothing for any other.
std::string_view NearestForm(char32_t cp) {
  switch (cp) {
    case 0x2010: case 0x2011: case 0x2012: case 0x2013: case 0x2014: case 0x2015: case 0x2212:
      return "-";
    case 0x2018: case 0x2019: case 0x201A: case 0x201B: case 0x2032: case 0x00B4: case 0x0060:
      return "'";
    case 0x201C: case 0x201D: case 0x201E: case 0x201F: case 0x2033:
      return "\"";
    case 0x2026: return "...";
    case 0x2002: case 0x2003: case 0x2009: case 0x202F: return " ";
    case 0x20AC: return "E";
    case 0x00C0: case 0x00C1: case 0x00C2: case 0x00C3: return "A";
    case 0x00E3: return "a";
    case 0x00C8: case 0x00CA: case 0x00CB: return "E";
    case 0x00CC: case 0x00CD: case 0x00CE: case 0x00CF: return "I";
    case 0x00D2: case 0x00D3: case 0x00D4: case 0x00D5: return "O";
    case 0x00F5: return "o";
    case 0x00D9: case 0x00DA: case 0x00DB: return "U";
    default: return {};
  }
}
}  // namespace

namespace {
std::string ShownComponent(std::string_view name) {
  if (!ComponentKeepsDiskBytes(name)) return std::string(name);
  std::string out;
  std::size_t i = 0;
  while (i < name.size()) {
    const char32_t cp = DecodeUtf8(name, i);
    if (const int b = UnicodeToCp437(cp); b >= 0 && cp >= 0x20) {
      out += static_cast<char>(b);
    } else if (const std::string_view near = NearestForm(cp); !near.empty()) {
      out += near;
    } else {
      out += '?';
    }
  }
  return out;
}
}  // namespace

std::string ShownName(std::string_view programName) { return EachComponent(programName, ShownComponent); }

std::string ProgramSpelling(std::string_view hostName) {
  if (AllAscii(hostName)) return std::string(hostName);
  return EachComponent(hostName, ComponentProgramSpelling);
}

std::string ResolveDosName(std::string_view dosName, const ComponentLookup& lookup,
                           const NewComponentSpelling& spellNew) {
  const std::string path = HostSeparators(dosName);
  const bool absolute = !path.empty() && path[0] == '/';
  std::vector<std::string_view> parts;
  std::string_view rest(path);
  while (!rest.empty()) {
    const std::size_t slash = rest.find('/');
    const std::string_view part = rest.substr(0, slash);
    if (!part.empty()) parts.push_back(part);
    if (slash == std::string_view::npos) break;
    rest.remove_prefix(slash + 1);
  }

  std::string out = absolute ? "/" : "";
  bool existing = true;  // every component so far exists
  for (const std::string_view part : parts) {
    std::string spelled(part);
    if (existing && part != "." && part != "..") {
      if (auto found = lookup(out, part)) {
        spelled = std::move(*found);
      } else {
        existing = false;
      }
    }
    if (!existing && spellNew) spelled = spellNew(part);
    if (!out.empty() && out.back() != '/') out += '/';
    out += spelled;
  }
  return out;
}

std::string ResolveLastAsWritten(std::string_view dosName, const ComponentLookup& lookup,
                                 const NewComponentSpelling& spellNew) {
  const std::string path = HostSeparators(dosName);
  const std::size_t slash = path.rfind('/');
  const std::string_view last =
      slash == std::string::npos ? std::string_view(path) : std::string_view(path).substr(slash + 1);
  std::string out = slash == std::string::npos ? std::string()
                    : slash == 0                ? std::string("/")
                                                : ResolveDosName(path.substr(0, slash), lookup, spellNew);
  if (!out.empty() && out.back() != '/') out += '/';
  out += spellNew ? spellNew(last) : std::string(last);
  return out;
}

}  // namespace termello::platform
