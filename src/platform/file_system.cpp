// The process-wide file system: the real one unless a test put another in its place; and the view
// of bytes read into memory of their own.
#include "platform/file_system.hpp"

#include <utility>

#include "platform/services.hpp"

namespace termello::platform {

namespace {

class Copied final : public FileView {
 public:
  explicit Copied(std::vector<std::uint8_t> bytes) : bytes_(std::move(bytes)) {}
  std::span<const std::uint8_t> Bytes() const override { return bytes_; }
  bool Cut() const override { return false; }  // the copy is its own: nobody cuts it

 private:
  std::vector<std::uint8_t> bytes_;
};

}  // namespace

std::unique_ptr<FileView> CopiedView(std::vector<std::uint8_t> bytes) {
  return std::make_unique<Copied>(std::move(bytes));
}

FileSystem& Files() {
  Services& s = TheServices();
  return s.files != nullptr ? *s.files : s.realFiles;
}

void SetFiles(FileSystem* fs) { TheServices().files = fs; }

}  // namespace termello::platform
