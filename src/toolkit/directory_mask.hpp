// Directory masks of the directory list: a DOS-style mask such as "C:\Termello\*.dat" or
// "/home/pupil/*.dat" split into the host directory to list and the file pattern of its last
// component, DOS wildcard matching of names against that pattern, and the lexical host-path steps
// (join, parent, normalise) the list uses to move between directories without touching the
// process's current directory.
//
// Contract:
// - SplitMask drops a drive prefix "X:", takes "\" and "/" alike, and splits at the last
//   separator: what stands before it is the directory ("" = the current one, "/" for a mask like
//   "\*.dat"), what follows is the pattern ("*" when the mask ends in a separator or is empty).
// - MatchesPattern compares without regard to case as DOS does (platform::DosUpper); "*" matches
//   any run of characters, "?" exactly one. A name without a "." also matches as if it ended in
//   ".", so "*.*" and "NAME.*" match names without extension, as DOS users expect.
// - Host paths here are absolute ("/..."). NormalisePath folds "//", "." and ".." lexically (".."
//   at the root stays at the root); ParentPath of "/" is "/"; JoinPath never doubles a "/".
#pragma once

#include <string>
#include <string_view>

namespace termello::toolkit {

struct SplitDirectoryMask {
  std::string directory;  // DOS spelling, host separators; "" = current directory
  std::string pattern;    // the last component, e.g. "*.dat"
};

SplitDirectoryMask SplitMask(std::string_view mask);

bool MatchesPattern(std::string_view name, std::string_view pattern);

std::string NormalisePath(std::string_view absolutePath);
std::string ParentPath(std::string_view absolutePath);
std::string JoinPath(std::string_view directory, std::string_view name);
// The last component of a normalised absolute path ("" for "/").
std::string LastComponent(std::string_view absolutePath);

}  // namespace termello::toolkit
