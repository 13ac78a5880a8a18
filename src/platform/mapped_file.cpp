// Read-only mappings that a file cut shorter under them cannot crash (see mapped_file.hpp).
#include "platform/mapped_file.hpp"

#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <vector>

namespace termello::platform {

namespace {

// The views alive now, where the SIGBUS handler looks for the address that faulted. A signal
// reaches the process, not an object, so this table is the process's own (the one state here
// that no owner can pass down): a view holds a place while it lives.
constexpr std::size_t kPlaces = 16;
constexpr std::uintptr_t kTaken = 1;  // a place taken whose mapping is not made yet

struct Place {
  std::atomic<std::uintptr_t> begin{0};  // 0: free
  std::atomic<std::uintptr_t> end{0};    // 0 while the place is being filled or let go
  std::atomic<bool> cut{false};
};

struct Watch {
  Place places[kPlaces];
  std::uintptr_t pageMask = 0;
  struct sigaction before {};
  std::atomic<bool> installed{false};
};

Watch watch;

void OnBusError(int sig, siginfo_t* info, void* /*context*/) {
  const auto at = reinterpret_cast<std::uintptr_t>(info->si_addr);
  for (Place& p : watch.places) {
    const std::uintptr_t begin = p.begin.load();
    const std::uintptr_t end = p.end.load();
    if (begin <= kTaken || at < begin || at >= end) continue;
    // The file lost these pages: zeros in their place, up to the view's end (what lies behind
    // the cut is gone as well), and the access is made again over them.
    const std::uintptr_t page = at & watch.pageMask;
    if (::mmap(reinterpret_cast<void*>(page), end - page, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0) ==
        MAP_FAILED)
      break;
    p.cut.store(true);
    return;
  }
  // Not a view's: as the process had it before. A fault is made again and meets that; a signal
  // that was sent is sent again.
  ::sigaction(SIGBUS, &watch.before, nullptr);
  watch.installed.store(false);
  if (info->si_code <= 0) ::raise(sig);
}

bool Install() {
  if (watch.installed.load()) return true;
  watch.pageMask = ~(static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE)) - 1);
  struct sigaction action {};
  action.sa_sigaction = OnBusError;
  action.sa_flags = SA_SIGINFO;
  sigemptyset(&action.sa_mask);
  if (::sigaction(SIGBUS, &action, &watch.before) != 0) return false;
  watch.installed.store(true);
  return true;
}

Place* TakePlace() {
  for (Place& p : watch.places) {
    std::uintptr_t free = 0;
    if (p.begin.compare_exchange_strong(free, kTaken)) return &p;
  }
  return nullptr;
}

void LetGo(Place& p) {
  p.end.store(0);
  p.begin.store(0);
}

class MappedView final : public FileView {
 public:
  MappedView(void* base, std::size_t length, std::size_t skip, std::size_t n, Place& place)
      : base_(base), length_(length), skip_(skip), n_(n), place_(place) {
    place_.cut.store(false);
    place_.begin.store(reinterpret_cast<std::uintptr_t>(base_));
    place_.end.store(reinterpret_cast<std::uintptr_t>(base_) + length_);
  }
  ~MappedView() override {
    LetGo(place_);
    (void)::munmap(base_, length_);  // an address range of our own: it cannot be refused
  }
  MappedView(const MappedView&) = delete;
  MappedView& operator=(const MappedView&) = delete;

  std::span<const std::uint8_t> Bytes() const override { return {static_cast<const std::uint8_t*>(base_) + skip_, n_}; }
  bool Cut() const override { return place_.cut.load(); }

 private:
  void* base_;
  std::size_t length_;
  std::size_t skip_;
  std::size_t n_;
  Place& place_;
};

}  // namespace

std::unique_ptr<FileView> MapFile(int fd, std::uint64_t offset, std::size_t n) {
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return nullptr;
  const auto size = static_cast<std::uint64_t>(st.st_size);
  const std::size_t take = offset >= size ? 0 : static_cast<std::size_t>(std::min<std::uint64_t>(n, size - offset));
  if (take == 0) return CopiedView({});
  if (!Install()) return nullptr;
  Place* place = TakePlace();
  if (place == nullptr) return nullptr;
  const std::uint64_t start = offset & watch.pageMask;
  const auto skip = static_cast<std::size_t>(offset - start);
  void* base = ::mmap(nullptr, skip + take, PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, static_cast<off_t>(start));
  if (base == MAP_FAILED) {
    LetGo(*place);
    return nullptr;
  }
  return std::make_unique<MappedView>(base, skip + take, skip, take, *place);
}

}  // namespace termello::platform
