// The engine start and end (EngineInit, EngineExit) and what the status window asks of an
// engine (see fileblock.hpp).
#include "isam/fileblock.hpp"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string_view>
#include <vector>

#include "isam/engine.hpp"
#include "isam/fileblock_operation.hpp"
#include "isam/fileblock_ops.hpp"
#include "isam/page_buffer.hpp"
#include "platform/file_system.hpp"

namespace termello::isam {

using detail::PositionOf;

namespace {

// The console device opened to see that enough DOS handles are free.
constexpr std::string_view kConsoleDevice = "/dev/null";

// An operation without a Fileblock object (engine start and end).
class EngineOp {
 public:
  EngineOp(Engine& engine, std::uint16_t number, const void* ret) : engine_(engine) {
    engine_.ErrorList().Begin(number, PositionOf(ret), nullptr, {});
  }
  void Fail(ErrorNumber n) {
    ErrorEntry e;
    e.number = n;
    e.dosError = engine_.ErrorState().dosError;
    e.dosFunction = engine_.ErrorState().dosFunction;
    engine_.ErrorList().Record(std::move(e));
  }
  int Finish() {
    EndOfOperation(engine_);
    return engine_.ErrorList().Value();
  }

 private:
  Engine& engine_;
};

}  // namespace

int EngineInit(Engine& engine, std::uint8_t netMode, std::int32_t keepFree, std::uint16_t handles) {
  EngineOp op(engine, 0x26, __builtin_return_address(0));
  detail::ObjectState& e = engine.Objects();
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
      auto f = engine.Files().Open(kConsoleDevice, platform::OpenMode::kRead);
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
  const ErrorNumber n = StartFileLayer(engine, netMode, keepFree);
  if (n != 0) {
    op.Fail(n == err::kNetModeNotAvailable ? oerr::kNetModeNotAvailable : oerr::kFileLayerNotStarted);
    return op.Finish();
  }
  e.ring.clear();
  e.ring.reserve(wanted);
  e.handleLimit = wanted;
  e.started = true;
  ListStartedEngine(engine);
  return op.Finish();
}

int EngineExit(Engine& engine) {
  EngineOp op(engine, 0x60, __builtin_return_address(0));
  detail::ObjectState& e = engine.Objects();
  if (!e.started) {
    op.Fail(oerr::kEngineNotStarted);
    return op.Finish();
  }
  if (!e.objects.empty()) {
    op.Fail(oerr::kEngineEndWithOpen);
    return op.Finish();
  }
  e.ring.clear();
  StopFileLayer(engine);
  e.started = false;
  return op.Finish();
}

bool EngineStarted(const Engine& engine) { return engine.Objects().started; }
std::uint8_t EngineNetMode(Engine& engine) { return engine.Objects().started ? engine.Layer().netMode : 0; }
std::uint32_t EnginePageBuffers(Engine& engine) {
  // The frames are all taken at the start and kept to the end, so their count is the figure.
  if (!engine.Objects().started) return 0;
  return static_cast<std::uint32_t>(std::min(engine.Pages().FrameCount(), 0xFFFF));
}
void SetEngineRetryQuestion(Engine& engine, RetryQuestion question) {
  engine.Objects().question = std::move(question);
}
int ErrorValue(const Engine& engine) { return engine.ErrorList().Value(); }

}  // namespace termello::isam
