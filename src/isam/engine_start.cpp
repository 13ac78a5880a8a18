// The engine start and end (EngineInit, EngineExit) and the engine state every Fileblock
// operation works with (see fileblock.hpp).
#include "isam/fileblock.hpp"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string_view>
#include <vector>

#include "isam/fileblock_operation.hpp"
#include "isam/fileblock_ops.hpp"
#include "isam/page_buffer.hpp"
#include "platform/file_system.hpp"

namespace termello::isam {

namespace detail {

Engine& TheEngine() {
  // Never destroyed, so that a Fileblock that outlives the program's exit handling (a static
  // object of the program when the engine ends the program) still finds the engine's lists.
  static Engine& e = *new Engine;
  return e;
}

}  // namespace detail

using detail::Engine;
using detail::PositionOf;
using detail::TheEngine;

namespace {

// The console device opened to see that enough DOS handles are free.
constexpr std::string_view kConsoleDevice = "/dev/null";

void AtProgramExit() {
  StopFileLayer();
  WriteDump();
}

// An operation without a Fileblock object (engine start and end).
class EngineOp {
 public:
  EngineOp(std::uint16_t number, const void* ret) {
    TheErrorList().Begin(number, PositionOf(ret), nullptr, {});
  }
  void Fail(ErrorNumber n) {
    ErrorEntry e;
    e.number = n;
    e.dosError = ErrorState().dosError;
    e.dosFunction = ErrorState().dosFunction;
    TheErrorList().Record(std::move(e));
  }
  int Finish() {
    EndOfOperation();
    return TheErrorList().Value();
  }
};

}  // namespace

int EngineInit(std::uint8_t netMode, std::int32_t keepFree, std::uint16_t handles) {
  EngineOp op(0x26, __builtin_return_address(0));
  Engine& e = TheEngine();
  if (e.started) {
    op.Fail(oerr::kEngineStartedTwice);
    return op.Finish();
  }
  if (handles < 7) {
    op.Fail(oerr::kTooFewHandles);
    return op.Finish();
  }
  const std::uint16_t wanted = std::min<std::uint16_t>(handles, 255);
  {
    // Open the console device up to the number wanted and close them all again, so that the
    // limit the ring works with is one the process can really reach. A file system without the
    // device (a test double) has no handle limit to check.
    std::vector<std::unique_ptr<platform::File>> held;
    bool deviceMissing = false;
    for (std::uint16_t i = 0; i < wanted; ++i) {
      auto f = platform::Files().Open(kConsoleDevice, platform::OpenMode::kRead);
      if (!f.ok()) {
        deviceMissing = held.empty() && (f.error == platform::dos::kFileNotFound ||
                                         f.error == platform::dos::kPathNotFound);
        break;
      }
      held.push_back(std::move(f.value));
    }
    if (!deviceMissing && held.size() < wanted) {
      op.Fail(oerr::kNotEnoughHandles);
      return op.Finish();
    }
  }
  const ErrorNumber n = StartFileLayer(netMode, keepFree);
  if (n != 0) {
    op.Fail(n == err::kNetModeNotAvailable ? oerr::kNetModeNotAvailable : oerr::kFileLayerNotStarted);
    return op.Finish();
  }
  e.ring.clear();
  e.ring.reserve(wanted);
  e.handleLimit = wanted;
  e.started = true;
  if (!e.exitRegistered) {
    e.exitRegistered = std::atexit(AtProgramExit) == 0;
  }
  return op.Finish();
}

int EngineExit() {
  EngineOp op(0x60, __builtin_return_address(0));
  Engine& e = TheEngine();
  if (!e.started) {
    op.Fail(oerr::kEngineNotStarted);
    return op.Finish();
  }
  if (!e.objects.empty()) {
    op.Fail(oerr::kEngineEndWithOpen);
    return op.Finish();
  }
  e.ring.clear();
  StopFileLayer();
  e.started = false;
  return op.Finish();
}

bool EngineStarted() { return TheEngine().started; }
std::uint8_t EngineNetMode() { return TheEngine().started ? FileLayerNetMode() : 0; }
std::uint32_t EnginePageBuffers() {
  // The frames are all taken at the start and kept to the end, so their count is the figure.
  if (!TheEngine().started) return 0;
  return static_cast<std::uint32_t>(std::min(ThePagebuffer().FrameCount(), 0xFFFF));
}
void SetEngineRetryQuestion(RetryQuestion question) { TheEngine().question = std::move(question); }
int ErrorValue() { return TheErrorList().Value(); }

}  // namespace termello::isam
