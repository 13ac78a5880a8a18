// The engine's error numbers and their classes.
//
// File-layer numbers lie below 3000h; object-layer numbers are 16-bit values from 3000h up. The
// class decides about retries (see the object layer's retry rule):
//   file layer: 0 none; 1 expected condition (9903, 10200..10299, 10410, 10470);
//               2 lock, drive or access conflict (9900, 10110, 10306, 10330, 10332, 10335, 10355,
//                 10397, 10399); 3 change undone from the journal (10001..10009); 4 every other.
//   object layer: number div 4096 - 2 (3xxxh 1, 4xxxh 2, 5xxxh 3, 6xxxh 4, 7xxxh 5), 8000h and
//                 above 99.
// The displayed number is the number itself below 3000h, otherwise its low 12 bits.
#pragma once

#include <cstdint>

namespace termello::isam {

// An engine error number (0: none). A value type that says what went wrong, returned by value
// and never dropped unseen: every function that returns one must have its result looked at (or
// cast to void with the reason why not). It reads and compares as the number it holds.
class [[nodiscard]] ErrorNumber {
 public:
  constexpr ErrorNumber() = default;
  constexpr ErrorNumber(std::uint16_t number) : number_(number) {}  // NOLINT: a number is one
  constexpr operator std::uint16_t() const { return number_; }    // NOLINT: and reads as one

 private:
  std::uint16_t number_ = 0;
};

namespace err {
// Zero is success throughout both layers: callers test a result with != 0, and ErrorClass gives it
// class 0.
inline constexpr ErrorNumber kNone = 0;

// I/O error n while writing the rebuild message file: kMessageFileBase + n.
inline constexpr ErrorNumber kMessageFileBase = 9500;
// Class 2, a conflict, whereas the missing file 9903 is class 1, an expected condition. The two
// must stay distinct because the class decides about retries.
inline constexpr ErrorNumber kPathNotFound = 9900;
// Not named in ErrorClass and outside its ranges, so it ends in class 4.
inline constexpr ErrorNumber kTooManyOpenFiles = 9901;
inline constexpr ErrorNumber kFileNotFound = 9903;
inline constexpr ErrorNumber kInvalidHandle = 9904;
// FromDos gives this number only when the failing call was an open; the same DOS code from another
// call becomes 10140.
inline constexpr ErrorNumber kInvalidAccessCode = 9908;

inline constexpr ErrorNumber kTooFewFrames = 10000;
inline constexpr ErrorNumber kAddRecordUndone = 10001;
inline constexpr ErrorNumber kDeleteRecordUndone = 10002;
inline constexpr ErrorNumber kAddKeyUndone = 10003;
inline constexpr ErrorNumber kDeleteKeyUndone = 10004;
inline constexpr ErrorNumber kIndexUnusable = 10010;  // also: data file not closed cleanly
inline constexpr ErrorNumber kRecordLengthTooSmall = 10020;
inline constexpr ErrorNumber kNoDescriptorMemory = 10030;
inline constexpr ErrorNumber kNoSectionMemory = 10040;
inline constexpr ErrorNumber kTooManyKeysAtMake = 10050;
inline constexpr ErrorNumber kKeyLengthAtMake = 10055;
inline constexpr ErrorNumber kTooManyKeysInFile = 10060;
inline constexpr ErrorNumber kShortRead = 10070;
inline constexpr ErrorNumber kShortWrite = 10075;
inline constexpr ErrorNumber kCloseNotOpen = 10080;
inline constexpr ErrorNumber kNoMemoryAtMake = 10090;
inline constexpr ErrorNumber kNoMemoryAtOpen = 10100;
inline constexpr ErrorNumber kDriveNotReady = 10110;
inline constexpr ErrorNumber kPageSizeFormula = 10120;
inline constexpr ErrorNumber kKeyLengthFromPageSize = 10121;
inline constexpr ErrorNumber kKeyTooLong = 10125;
inline constexpr ErrorNumber kRecordNumberRange = 10135;
inline constexpr ErrorNumber kOtherDosError = 10140;
inline constexpr ErrorNumber kCommitImpossible = 10150;
inline constexpr ErrorNumber kCloseFailed = 10160;
inline constexpr ErrorNumber kKeyNumberRange = 10164;
inline constexpr ErrorNumber kFreeChainCorrupted = 10170;
inline constexpr ErrorNumber kReplayFailed = 10180;
inline constexpr ErrorNumber kKeyNotFound = 10200;
inline constexpr ErrorNumber kRecordLockedReadFrom4 = 10205;
inline constexpr ErrorNumber kNoKeyAtOrAfter = 10210;
inline constexpr ErrorNumber kDeleteKeyNotFound = 10220;
inline constexpr ErrorNumber kKeyExists = 10230;
inline constexpr ErrorNumber kNoNextKey = 10250;
inline constexpr ErrorNumber kNoValidPositionNext = 10255;
inline constexpr ErrorNumber kNoPrevKey = 10260;
inline constexpr ErrorNumber kNoValidPositionPrev = 10265;
inline constexpr ErrorNumber kSearchNoDirection = 10270;
inline constexpr ErrorNumber kKeyAtPositionEmpty = 10280;
inline constexpr ErrorNumber kPositionOfKeyEmpty = 10285;
inline constexpr ErrorNumber kNoFreeStation = 10306;
inline constexpr ErrorNumber kNetModeNotAvailable = 10310;
inline constexpr ErrorNumber kNetEndFailed = 10315;
inline constexpr ErrorNumber kCloseReleaseFileLock = 10322;
inline constexpr ErrorNumber kCloseReleaseRecordLocks = 10323;
inline constexpr ErrorNumber kWriteLockNotObtained = 10330;
inline constexpr ErrorNumber kReadLockNotObtained = 10332;
inline constexpr ErrorNumber kRecordLockNotObtained = 10335;
inline constexpr ErrorNumber kNoRecordLockMemory = 10337;
inline constexpr ErrorNumber kReleaseFileLock = 10340;
inline constexpr ErrorNumber kReleaseImplicitLock = 10341;
inline constexpr ErrorNumber kReleaseOpenMutex = 10342;
inline constexpr ErrorNumber kReleaseRecordLock = 10345;
inline constexpr ErrorNumber kDialogFileInUse = 10355;
inline constexpr ErrorNumber kNoNetRecordMemory = 10356;
inline constexpr ErrorNumber kNetDosError = 10397;
inline constexpr ErrorNumber kChangeWithoutWriteLock = 10398;
inline constexpr ErrorNumber kImplicitReadLock = 10399;
inline constexpr ErrorNumber kRebuildDataMissing = 10410;
inline constexpr ErrorNumber kRebuildNoBuffer = 10411;
inline constexpr ErrorNumber kRebuildRecordTooLong = 10412;
inline constexpr ErrorNumber kRebuildVarRecChain = 10415;
inline constexpr ErrorNumber kKeyAtPositionBadScale = 10420;
inline constexpr ErrorNumber kPositionOfKeyScaleZero = 10425;
inline constexpr ErrorNumber kReplayOnReadOnly = 10430;
inline constexpr ErrorNumber kDialogOnReadOnly = 10440;
inline constexpr ErrorNumber kInvalidFileblock = 10445;
inline constexpr ErrorNumber kEngineStartedTwice = 10450;
inline constexpr ErrorNumber kEngineNotStarted = 10455;
inline constexpr ErrorNumber kRebuildStopped = 10460;
inline constexpr ErrorNumber kRebuildSaveAndDataExist = 10465;
// A rebuild of a shared database while another station has it open (rebuild_claim.hpp).
inline constexpr ErrorNumber kRebuildStationsOpen = 10470;
}  // namespace err

// Object-layer numbers (3000h and above).
namespace oerr {
inline constexpr ErrorNumber kRecordDeleted = 0x3001;
inline constexpr ErrorNumber kPrefixNotFound = 0x3004;
inline constexpr ErrorNumber kRecordChanged = 0x3015;
inline constexpr ErrorNumber kFileMissingNoCreate = 0x3023;
inline constexpr ErrorNumber kCreateDeclined = 0x3028;
// The files on disk are no longer the ones this station has open (a rebuild or a copy elsewhere):
// the operation is refused and the files are closed, to be opened anew at the next operation.
inline constexpr ErrorNumber kFilesReplaced = 0x3031;
inline constexpr ErrorNumber kNoRecordPhysical = 0x3045;
inline constexpr ErrorNumber kIndexDefectiveReadOnly = 0x405E;
// A record change found the disk full and was undone (shown as 112, the DOS number of a full
// disk): class 2, the program says so and goes on.
inline constexpr ErrorNumber kDiskFullUndone = 0x4070;
inline constexpr ErrorNumber kNoRecordLockMemory = 0x6002;
inline constexpr ErrorNumber kCloseAfterMismatch = 0x600E;
inline constexpr ErrorNumber kRecordLengthDiffers = 0x600F;
inline constexpr ErrorNumber kAutoNumberOverflow = 0x6010;
// EngineInit turns the file layer's 10310 into this number and any other start failure into 601Ch,
// so the file-layer number itself does not reach the error list there.
inline constexpr ErrorNumber kNetModeNotAvailable = 0x601B;
inline constexpr ErrorNumber kFileLayerNotStarted = 0x601C;
inline constexpr ErrorNumber kNoHandleRingMemory = 0x601D;
inline constexpr ErrorNumber kNoHandleFreeable = 0x601E;
inline constexpr ErrorNumber kNotAFileblock = 0x601F;
inline constexpr ErrorNumber kNoKeyDefinitionMemory = 0x6020;
inline constexpr ErrorNumber kNoRecordBufferMemory = 0x6021;
inline constexpr ErrorNumber kNoSectionBufferMemory = 0x6022;
inline constexpr ErrorNumber kKeyDefinitionsDiffer = 0x604D;
// Reported when fewer handles could be opened than wanted, which is a limit of the process; 701Ah
// is for a request below 7, which is rejected before anything is opened.
inline constexpr ErrorNumber kNotEnoughHandles = 0x605B;
inline constexpr ErrorNumber kEngineNotStarted = 0x7003;
// 7005h..700Bh: definition incomplete (no name, no key table, no record buffer, record length
// 21 or less, more than 100 keys); the object layer picks the number of each case.
inline constexpr ErrorNumber kDefinitionIncompleteFirst = 0x7005;
inline constexpr ErrorNumber kDefinitionIncompleteLast = 0x700B;
inline constexpr ErrorNumber kKeyLengthAbove30 = 0x700D;
inline constexpr ErrorNumber kRecordBufferMissing = 0x7011;
inline constexpr ErrorNumber kRecordNumberNotPositive = 0x7016;
inline constexpr ErrorNumber kTooFewHandles = 0x701A;
inline constexpr ErrorNumber kKeyNumberTooHigh = 0x7025;
inline constexpr ErrorNumber kKeyNotDefined = 0x7026;
inline constexpr ErrorNumber kAutoNumberFieldOutside = 0x7027;
inline constexpr ErrorNumber kBadRepositionKey = 0x702A;
inline constexpr ErrorNumber kNoCurrentRecord = 0x702B;
inline constexpr ErrorNumber kKeyLengthZero = 0x702D;
inline constexpr ErrorNumber kAutoNumberUndefinedKey = 0x7031;
// EngineExit reports this while objects are still listed and returns before it stops anything, so
// the engine stays started.
inline constexpr ErrorNumber kEngineEndWithOpen = 0x7034;
inline constexpr ErrorNumber kVersionMismatch = 0x7035;
inline constexpr ErrorNumber kErrorListOverflow = 0x703A;
inline constexpr ErrorNumber kNoSectionLength = 0x7047;
inline constexpr ErrorNumber kEngineStartedTwice = 0x7048;
inline constexpr ErrorNumber kCurrentNotLastRead = 0x7050;
inline constexpr ErrorNumber kReportReentered = 0x7058;
inline constexpr ErrorNumber kRebuildReadOnly = 0x705F;
inline constexpr ErrorNumber kOperationNested = 0x7062;
}  // namespace oerr

// 3000h is 12288, above the highest file-layer number, 10465, so one comparison tells the layers
// apart.
inline constexpr ErrorNumber kFirstObjectNumber = 0x3000;

// The class of an error number of either layer.
constexpr int ErrorClass(ErrorNumber n) {
  if (n >= kFirstObjectNumber) {
    if (n >= 0x8000) return 99;
    return n / 4096 - 2;
  }
  switch (n) {
    case 0:
      return 0;
    case err::kFileNotFound:
    case err::kRebuildDataMissing:
    case err::kRebuildStationsOpen:
      return 1;
    case err::kPathNotFound:
    case err::kDriveNotReady:
    case err::kNoFreeStation:
    case err::kWriteLockNotObtained:
    case err::kReadLockNotObtained:
    case err::kRecordLockNotObtained:
    case err::kDialogFileInUse:
    case err::kNetDosError:
    case err::kImplicitReadLock:
      return 2;
    default:
      break;
  }
  if (n >= 10200 && n <= 10299) return 1;
  if (n >= 10001 && n <= 10009) return 3;
  return 4;
}

// The number as the program's messages show it.
[[nodiscard]] constexpr ErrorNumber DisplayedNumber(ErrorNumber n) {
  // 7048h & 0FFFh is 48h, shown as 72. The class digit is lost, so the object numbers are kept
  // distinct in their low 12 bits; two that differed only in the class would look alike.
  return n < kFirstObjectNumber ? n : static_cast<ErrorNumber>(n & 0x0FFF);
}

}  // namespace termello::isam
