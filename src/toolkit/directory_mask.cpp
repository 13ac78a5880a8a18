// Directory masks: splitting, DOS wildcard matching and lexical host paths (see the header).
#include "toolkit/directory_mask.hpp"

#include <vector>

#include "platform/dos_name.hpp"

namespace termello::toolkit {

namespace {

// Splits a mask into directory and pattern, matches names against the pattern and rewrites paths
// purely as text, without asking the file system. ParentPath and LastComponent normalise first, so
// their search for the last slash can count on a leading "/" and no trailing one except at the
// root.
unsigned char Up(char c) { return platform::DosUpper(static_cast<unsigned char>(c)); }

// Glob match with "*" and "?": the classic single-backtrack walk, linear in practice and without
// recursion, so a hostile pattern of many stars cannot blow the stack.
bool Glob(std::string_view name, std::string_view pattern) {
  std::size_t n = 0, p = 0;
  std::size_t starP = std::string_view::npos, starN = 0;
  while (n < name.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      starP = p++;
      starN = n;
    } else if (p < pattern.size() && (pattern[p] == '?' || Up(pattern[p]) == Up(name[n]))) {
      ++p;
      ++n;
    } else if (starP != std::string_view::npos) {
      // Lets the latest star take one more character and tries again behind it. For "AB.C" against
      // "*.C", starN goes 0, 1, 2 until ".C" fits.
      p = starP + 1;
      n = ++starN;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  // The name is used up here, so a match needs the pattern used up too, apart from trailing stars.
  return p == pattern.size();
}

}  // namespace

SplitDirectoryMask SplitMask(std::string_view mask) {
  const std::string host = platform::HostSeparators(mask);
  SplitDirectoryMask out;
  const std::size_t slash = host.rfind('/');
  if (slash == std::string::npos) {
    out.pattern = host;
  } else {
    // A slash at position 0 is the root itself; substr would give "", which means the current
    // directory.
    out.directory = slash == 0 ? std::string("/") : host.substr(0, slash);
    out.pattern = host.substr(slash + 1);
  }
  if (out.pattern.empty()) out.pattern = "*";
  return out;
}

bool MatchesPattern(std::string_view name, std::string_view pattern) {
  if (Glob(name, pattern)) return true;
  // "NAME" fails "*.*" for want of a dot, while "NAME." passes, the last star matching nothing.
  if (name.find('.') == std::string_view::npos) return Glob(std::string(name) + ".", pattern);
  return false;
}

std::string NormalisePath(std::string_view path) {
  std::vector<std::string_view> parts;
  std::string_view rest = path;
  while (!rest.empty()) {
    const std::size_t slash = rest.find('/');
    const std::string_view part = rest.substr(0, slash);
    if (part == "..") {
      // "/a/../../b" pops "a", finds nothing more to pop and ends as "/b".
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    if (slash == std::string_view::npos) break;
    rest.remove_prefix(slash + 1);
  }
  if (parts.empty()) return "/";
  std::string out;
  for (const std::string_view part : parts) {
    out += '/';
    out += part;
  }
  return out;
}

std::string ParentPath(std::string_view path) {
  const std::string norm = NormalisePath(path);
  const std::size_t slash = norm.rfind('/');
  return slash == 0 ? std::string("/") : norm.substr(0, slash);
}

std::string JoinPath(std::string_view directory, std::string_view name) {
  std::string out(directory);
  if (out.empty() || out.back() != '/') out += '/';
  out += name;
  return out;
}

std::string LastComponent(std::string_view path) {
  const std::string norm = NormalisePath(path);
  // For "/" the slash is at 0, and substr(1) on one character is valid and empty.
  return norm.substr(norm.rfind('/') + 1);
}

}  // namespace termello::toolkit
