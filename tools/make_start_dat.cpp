// make_start_dat OUTPUT: makes the template database Start.dat with the engine itself: a data
// file with record length 238 and the planner's four keys (5 unique, 15 unique, 30 with
// duplicates, 4 with duplicates) and no record. The engine also makes the index file beside it;
// only the data file is shipped (a new database builds its index at its first opening).
// The build runs it in its output folder with a name relative to it.
#include <cstdio>
#include <string>

#include "isam/engine.hpp"
#include "isam/fileblock_ops.hpp"
#include "isam/index_file.hpp"
#include "platform/file_system.hpp"

using namespace termello;

namespace {

// OUTPUT without its extension, for the engine, which names its files "<name>.DAT" and
// "<name>.IX" itself.
std::string StemOf(const std::string& out) {
  const std::size_t slash = out.rfind('/');
  const std::size_t dot = out.rfind('.');
  return dot != std::string::npos && (slash == std::string::npos || dot > slash) ? out.substr(0, dot) : out;
}

int Fail(const char* what, unsigned code, const std::string& name) {
  std::fprintf(stderr, "make_start_dat: %s %s (error %u)\n", what, name.c_str(), code);
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_start_dat OUTPUT.dat\n");
    return 2;
  }
  const std::string out = argv[1];
  const std::string work = StemOf(out) + "-template";
  const isam::KeyInfo keys[4] = {{5, 0}, {15, 0}, {30, 1}, {4, 1}};
  isam::Engine engine(platform::Files());
  if (const auto n = isam::StartFileLayer(engine, isam::netmode::kNoNet, 0); n != 0)
    return Fail("cannot start the engine for", n, out);
  const auto made = isam::MakeFileBlock(engine, work, 238, 4, keys);
  isam::StopFileLayer(engine);
  if (made != 0) return Fail("cannot make", made, work);
  platform::FileSystem& fs = platform::Files();
  // In one step: a build stopped between a removal and a rename left no template at all.
  if (const auto e = fs.Replace(work + ".DAT", out); e != platform::dos::kOk)
    return Fail("cannot rename to", e, work + ".DAT -> " + out);
  if (const auto e = fs.Remove(work + ".IX"); e != platform::dos::kOk)
    return Fail("cannot remove", e, work + ".IX");
  return 0;
}
