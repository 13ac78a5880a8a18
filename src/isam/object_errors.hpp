// The object layer's error list, the error value the program tests, the stop rule and the
// diagnostic dump.
//
// Every public `Fileblock` operation begins a new list (Begin) with its operation number, the
// caller's code position and the fileblock it started with. Failures are recorded as entries,
// up to 4 in order of occurrence; a fifth replaces the list by one entry 703Ah. The error value
// is the highest class in the list (0 = success). At the end of an operation a value above 2
// stops the program (exit code 1: a script that started the program must see a failure) after
// the dump, since the stop flag is fixed on.
//
// The dump (written at program end when the error value is above 2) goes to the dump sink (the
// screen copy; standard output unless the program sets another) and is appended to "IFDErr.Dmp"
// in the current directory:
//   <empty line>
//   *->  yyyy:mm:dd  hh:mm                                    (file only; right-aligned numbers)
//        InitialFileblock  <data name>                        (when an entry concerns another)
//        Fileblock  <data name>                               (per entry, when it has one)
//        - Err: <shown> (<class>)  MP: 0/<op & FFFh>  [SP: <routine>  SN: <step>]  KN: <key>  RN: <rec>
//        - DF: $<AH hex2>  DS: $<AL hex2>  DE: <dos error>
//        - AA: $<segment hex4>:$<offset - 2 hex4>
// A `DeleteRecord` that met a missing key adds, independently of the error value, an empty
// line, the header line and "PosErrorDeleteKey" to the file.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "isam/error_numbers.hpp"

namespace termello::isam {

class Fileblock;

// Where the program called into the engine: a code segment identifier and offset.
struct CodePosition {
  std::uint16_t segment = 0;
  std::uint16_t offset = 0;
};

struct ErrorEntry {
  std::uint16_t errorClass = 0;
  ErrorNumber number = 0;
  std::uint16_t keyNumber = 0;
  std::int32_t recordNumber = 0;
  std::uint16_t operation = 0;
  std::uint16_t routine = 0;
  std::uint16_t step = 0;
  std::uint8_t zero = 0;
  std::uint16_t dosError = 0;
  std::uint16_t dosFunction = 0;
  const Fileblock* fileblock = nullptr;
  std::string fileblockName;  // its data name when the entry was recorded
};

inline constexpr std::size_t kMaxErrorEntries = 4;

class ObjectErrorList {
 public:
  // A public operation begins.
  void Begin(std::uint16_t operation, CodePosition caller, const Fileblock* initial,
             std::string initialName);
  // Records a failure; the class is taken from the number.
  void Record(ErrorEntry entry);
  void Clear() {
    entries_.clear();
    dumped_ = false;
  }

  // The highest class in the list, 0 = success.
  int Value() const;
  // The first entry with the highest class (the one the program's message shows); null if none.
  const ErrorEntry* Highest() const;
  const std::vector<ErrorEntry>& entries() const { return entries_; }
  std::uint16_t operation() const { return operation_; }
  CodePosition caller() const { return caller_; }
  const Fileblock* initial() const { return initial_; }

  // The lines of the dump without the file's empty line and header line.
  std::vector<std::string> DumpLines() const;
  // The dump has been written for the list as it stands (a new failure or operation clears it),
  // so that the stop's exit handling and the engine's own one do not write it twice.
  bool dumped() const { return dumped_; }
  void MarkDumped() { dumped_ = true; }

 private:
  std::vector<ErrorEntry> entries_;
  std::uint16_t operation_ = 0;
  CodePosition caller_;
  const Fileblock* initial_ = nullptr;
  std::string initialName_;
  bool dumped_ = false;
};

class Engine;

// The header line of the dump file for the current time of the engine's clock.
std::string DumpHeaderLine(const Engine& engine);

// Where the screen copy of the dump goes; standard output (as UTF-8) by default.
// (Engine::SetDumpSink.)
using DumpSink = std::function<void(std::string_view line)>;

// Writes the dump: when the error value is above 2 the lines to the sink and, with the header,
// appended to "IFDErr.Dmp"; the "PosErrorDeleteKey" block when noted. Write errors end the dump
// silently. Clears the "PosErrorDeleteKey" note, so a dump is written once.
void WriteDump(Engine& engine);

// The exit code of the engine's stop.
inline constexpr int kStopExitCode = 1;

// What ends the program when an operation leaves a value above 2 (Engine::SetStopHandler).
using StopHandler = std::function<void()>;
// The end of an object operation: when the error value is above 2, marks the data file of a
// fileblock whose entry shows damage (so that its next open offers the rebuild), then runs the
// engine's stop handler, or the engine's stop when it has none.
void EndOfOperation(Engine& engine);
// The engine's stop, the one place where the engine ends the program: the program's exit
// handling writes the dump and closes every fileblock, then the exit code is kStopExitCode.
[[noreturn]] void Stop(Engine& engine);

}  // namespace termello::isam
