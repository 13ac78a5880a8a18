// Services: the platform's services for the program in one object: the file system, the clock,
// the source of randomness, the command interpreter and the heap budget. Files(), TheClock(),
// TheRandom(), TheCommandInterpreter() and Heap() reach them through it: each is the real one
// unless SetFiles, SetClock, SetRandom or SetCommandInterpreter put another in its place.
//
// Contract:
// - The object lives from the first use to the end of the process (exit handlers, the engine's
//   dump among them, still use it). One in place of another is not owned: its owner keeps it
//   alive until it puts nullptr (the real one) back.
#pragma once

#include "platform/clock.hpp"
#include "platform/command_interpreter.hpp"
#include "platform/file_system.hpp"
#include "platform/heap_budget.hpp"
#include "platform/posix_command_interpreter.hpp"
#include "platform/posix_file_system.hpp"
#include "platform/random.hpp"
#include "platform/random_sources.hpp"
#include "platform/system_clock.hpp"

namespace termello::platform {

struct Services {
  PosixFileSystem realFiles;
  SystemClock realClock;
  SystemRandom realRandom;
  PosixCommandInterpreter realInterpreter;
  HeapBudget heap;

  FileSystem* files = nullptr;
  Clock* clock = nullptr;
  Random* random = nullptr;
  CommandInterpreter* interpreter = nullptr;
};

Services& TheServices();

}  // namespace termello::platform
