// make_names_file OUTPUT: writes the names file Termello.loc that a ready working directory
// ships with: the built-in subject, teacher and colour names, colour display, 25 lines. Without
// it the planner's first start greets a new user with the hint that the file is missing.
#include <cstdio>

#include "records/names_tables.hpp"
#include "output_file.hpp"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_names_file OUTPUT\n");
    return 2;
  }
  const auto bytes = termello::records::EncodeNamesFile({1, 0}, termello::records::BuiltInNames());
  return termello::tools::WriteOutput(argv[1], bytes);
}
