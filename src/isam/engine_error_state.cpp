// The file layer's error state and the one translation of DOS codes into engine numbers.
#include "isam/engine_error_state.hpp"


namespace termello::isam {

ErrorNumber FromDos(platform::DosError dosCode, bool onOpen) {
  namespace dos = platform::dos;
  switch (dosCode) {
    case dos::kOk:
      return 0;
    case dos::kFileNotFound:
      return err::kFileNotFound;
    case dos::kPathNotFound:
      return err::kPathNotFound;
    case dos::kTooManyOpenFiles:
      return err::kTooManyOpenFiles;
    case dos::kInvalidHandle:
      return err::kInvalidHandle;
    // On an open the code keeps its own number, 9908; from any other call it becomes 10140, which
    // Fail can still turn into 10397.
    case dos::kInvalidAccessCode:
      return onOpen ? err::kInvalidAccessCode : err::kOtherDosError;
    case dos::kDriveNotReady:
    case dos::kWriteProtect:
      return err::kDriveNotReady;
    case dos::kDiskFull:
      return err::kShortWrite;
    default:
      return err::kOtherDosError;
  }
}

ErrorNumber EngineErrorState::Fail(ErrorNumber number) {
  if (number == err::kOtherDosError && netFileblock) number = err::kNetDosError;
  // A later failure gets the first number back, not its own: after 10070, Fail(10075) returns
  // 10070.
  if (ok || errorNumber == 0) {
    ok = false;
    errorNumber = number;
  }
  return errorNumber;
}

ErrorNumber EngineErrorState::Replace(ErrorNumber number) {
  // Replace(0) makes the state ok again but leaves dosError and dosFunction as they were.
  ok = number == 0;
  errorNumber = number;
  return number;
}

ErrorNumber EngineErrorState::FailDos(platform::DosError dosCode, std::uint16_t function,
                                      bool onOpen) {
  // Guarded by dosError alone, so a DOS code is still noted after an earlier Fail without one.
  if (dosError == 0) {
    dosError = dosCode;
    dosFunction = function;
  }
  return Fail(FromDos(dosCode, onOpen));
}

ErrorNumber EngineErrorState::Check() {
  if (criticalError) {
    // Cleared before reporting, so each flag counts once; with both set, otherError waits for the
    // next Check.
    criticalError = false;
    return Fail(err::kDriveNotReady);
  }
  if (otherError) {
    otherError = false;
    return Fail(err::kOtherDosError);
  }
  return 0;
}

}  // namespace termello::isam
