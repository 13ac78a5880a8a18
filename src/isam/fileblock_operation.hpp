// Shared machinery of the object layer (fileblock.cpp, engine_start.cpp and the fileblock_*.cpp
// files): the frame of one public Fileblock operation (Fileblock::Op) and the
// small helpers several operation groups use. Not part of the engine's interface; include it
// from the object layer's own sources only.
#pragma once

#include <cstdint>
#include <vector>

#include "isam/engine.hpp"
#include "isam/engine_error_state.hpp"
#include "isam/fileblock.hpp"
#include "isam/object_errors.hpp"

namespace termello::isam {

namespace detail {

// Marks a constructed, registered Fileblock (IsValid, the error entries' fileblock).
inline constexpr std::uint32_t kFileblockMarker = 0x46424C4Bu;

// The caller's code position from a return address, relative to the engine's code.
CodePosition PositionOf(const void* returnAddress);

}  // namespace detail

// One public operation: begins the error list with the operation number and the caller's
// position, refuses nesting and an invalid object, takes the implicit lock of its class and
// releases it at the end.
class Fileblock::Op {
 public:
  // The operation of fb on its engine; construction passes the engine, as fb is not yet valid.
  Op(Fileblock* fb, std::uint16_t number, const void* ret) : Op(fb->engine_, fb, number, ret) {}
  Op(Engine& engine, Fileblock* fb, std::uint16_t number, const void* ret);
  ~Op();
  Op(const Op&) = delete;
  Op& operator=(const Op&) = delete;

  bool Refused() const { return engine_.ErrorList().Value() != 0; }
  int Class() const { return number_ >> 12; }

  int Fail(ErrorNumber n, int key = 0, std::int32_t record = 0, std::uint16_t step = 0);

  // The implicit lock of the operation's class (read lock class 3, write lock class 4), for a
  // fileblock with Net whose station holds no lock yet.
  int TakeLock();

  // The rest of the operation is one change group of the journal (journal.hpp D7), ended before
  // the operation's lock is released; `undone` is the number an undone group reports.
  int BeginGroup(ErrorNumber undone);

  int Finish();

 private:
  void Release();

  Engine& engine_;
  Fileblock* fb_;
  std::uint16_t number_;
  bool nested_ = false;
  bool tookLock_ = false;
  bool finished_ = false;
  bool group_ = false;
  ErrorNumber groupUndone_ = 0;
};

}  // namespace termello::isam
