// The process-wide file system: the real one unless a test put another in its place; and the view
// of bytes read into memory of their own.
#include "platform/file_system.hpp"

#include <utility>
#include <vector>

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

DosError SyncTogether(std::span<File* const> files) {
  std::size_t last = files.size();
  while (last > 0 && files[last - 1] == nullptr) --last;
  if (last == 0) return dos::kOk;
  for (std::size_t i = 0; i + 1 < last; ++i)
    if (files[i] != nullptr) (void)files[i]->BeginSync();  // one that did not begin commits in Sync
  std::vector<DosError> results(last, dos::kOk);
  results[last - 1] = files[last - 1]->Sync();
  for (std::size_t i = 0; i + 1 < last; ++i)
    if (files[i] != nullptr) results[i] = files[i]->Sync();
  for (const DosError e : results)
    if (e != dos::kOk) return e;
  return dos::kOk;
}

}  // namespace termello::platform
