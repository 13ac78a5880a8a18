// make_start_dat OUTPUT: makes the template database Start.dat with the engine itself: a data
// file with record length 238 and the planner's four keys (5 unique, 15 unique, 30 with
// duplicates, 4 with duplicates) and no record. The engine also makes the index file beside it;
// only the data file is shipped (a new database builds its index at its first opening).
#include <cstdio>
#include <string>

#include "isam/fileblock_ops.hpp"
#include "isam/index_file.hpp"
#include "platform/file_system.hpp"

using namespace termello;

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_start_dat OUTPUT.dat\n");
    return 2;
  }
  std::string out = argv[1];
  // The engine names its files itself: "<name>.DAT" and "<name>.IX" from the name without
  // extension.
  const std::size_t slash = out.rfind('/');
  const std::size_t dot = out.rfind('.');
  const std::string stem = dot != std::string::npos && (slash == std::string::npos || dot > slash)
                               ? out.substr(0, dot)
                               : out;
  const std::string work = stem + "-template";
  const isam::KeyInfo keys[4] = {{5, 0}, {15, 0}, {30, 1}, {4, 1}};
  if (const auto n = isam::StartFileLayer(isam::netmode::kNoNet, 0); n != 0) {
    std::fprintf(stderr, "make_start_dat: engine start error %u\n", static_cast<unsigned>(n));
    return 1;
  }
  const auto made = isam::MakeFileBlock(work, 238, 4, keys);
  isam::StopFileLayer();
  if (const auto n = made; n != 0) {
    std::fprintf(stderr, "make_start_dat: engine error %u\n", static_cast<unsigned>(n));
    return 1;
  }
  platform::FileSystem& fs = platform::Files();
  fs.Remove(out);
  if (fs.Rename(work + ".DAT", out) != platform::dos::kOk) {
    std::fprintf(stderr, "make_start_dat: cannot rename %s.DAT\n", work.c_str());
    return 1;
  }
  fs.Remove(work + ".IX");
  return 0;
}
