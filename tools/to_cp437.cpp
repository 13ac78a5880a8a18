// to_cp437 IN OUT: converts a UTF-8 text file to code page 437 (the form the program reads its
// shipped texts in). A character without a CP437 byte is an error, so no text ships damaged.
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

#include "platform/cp437.hpp"
#include "output_file.hpp"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: to_cp437 IN OUT\n";
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    std::cerr << "to_cp437: cannot read " << argv[1] << "\n";
    return 1;
  }
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::string out;
  std::size_t i = 0;
  int line = 1;
  while (i < text.size()) {
    const char32_t cp = termello::platform::DecodeUtf8(text, i);
    const int b = termello::platform::UnicodeToCp437(cp);
    if (b < 0) {
      std::cerr << argv[1] << ":" << line << ": character U+" << std::hex << static_cast<unsigned>(cp)
                << " has no CP437 byte\n";
      return 1;
    }
    if (cp == '\n') ++line;
    out += static_cast<char>(b);
  }
  return termello::tools::WriteOutput(
      argv[2], std::span(reinterpret_cast<const std::uint8_t*>(out.data()), out.size()));
}
