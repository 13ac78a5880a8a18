// The data file's on-disk format: an array of slots of the record length L; slot n lies at byte
// offset n * L. Slot 0 holds the header in its first 21 bytes (the rest of slot 0 is zero);
// slots 1..NumberAllocated hold records or free slots. Integers are little-endian.
//
//   DataFileHeader (slot 0)
//   | Offset | Size | Field           | Meaning                                               |
//   |      0 |    4 | FirstFree       | int32: first slot of the free chain, -1 = empty       |
//   |      4 |    4 | NumberFree      | int32: slots on the free chain                        |
//   |      8 |    4 | NumberAllocated | int32: highest slot ever allocated                    |
//   |     12 |    4 | RecordLength    | int32: L                                              |
//   |     16 |    4 | NumberOfKeys    | int32, written sign-extended from a byte; low byte read|
//   |     20 |    1 | DirtyFlag       | 1 while changes may be incomplete, 0 when clean       |
//
//   Record slot
//   | Offset | Size  | Field        | Meaning                                                |
//   |      0 |     4 | RecordStatus | 0 = record in use; free: next free slot, -1 = end      |
//   |      4 | L - 4 | data         | the caller's bytes                                     |
//
// A free slot never holds 0 as its link. The engine writes a record's bytes 0..3 only when it
// frees the slot.
//
// Variable-length records (a fileblock with `VarRec`): a record longer than one slot is a chain
// of sections, one per slot.
//   First section (the record's slot, RecordStatus 0)
//   | Offset | Size  | Field       | Meaning                                                 |
//   |      0 | L - 6 | data        | record bytes 0 .. L-7 (RecordStatus included)           |
//   |  L - 6 |     2 | PartLength  | uint16: record bytes in this section, at most L - 6     |
//   |  L - 4 |     4 | NextSection | int32: slot of the next section, 0 = none               |
//   Continuation section
//   | Offset | Size  | Field       | Meaning                                                 |
//   |      0 |     1 | mark        | 1, so that the slot never reads as a record in use      |
//   |      1 | L - 7 | data        | the next record bytes                                   |
//   |  L - 6 |     2 | PartLength  | uint16: record bytes in this section, at most L - 7     |
//   |  L - 4 |     4 | NextSection | int32: slot of the next section, 0 = none               |
// Bytes of a section behind its part are zero.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace termello::isam {

inline constexpr std::size_t kDataHeaderSize = 21;
inline constexpr std::size_t kDirtyFlagOffset = 20;
inline constexpr std::int32_t kMinFileRecordLength = 21;   // the file layer accepts 21 and more
inline constexpr std::int32_t kMinObjectRecordLength = 22;  // the object layer needs more than 21
inline constexpr int kMaxKeys = 100;
inline constexpr std::int32_t kEndOfChain = -1;

inline std::int32_t GetLe32(const std::uint8_t* p) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(p[0]) |
                                   (static_cast<std::uint32_t>(p[1]) << 8) |
                                   (static_cast<std::uint32_t>(p[2]) << 16) |
                                   (static_cast<std::uint32_t>(p[3]) << 24));
}
inline void PutLe32(std::uint8_t* p, std::int32_t v) {
  const auto u = static_cast<std::uint32_t>(v);
  p[0] = static_cast<std::uint8_t>(u);
  p[1] = static_cast<std::uint8_t>(u >> 8);
  p[2] = static_cast<std::uint8_t>(u >> 16);
  p[3] = static_cast<std::uint8_t>(u >> 24);
}
inline std::uint16_t GetLe16(const std::uint8_t* p) {
  return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}
inline void PutLe16(std::uint8_t* p, std::uint16_t v) {
  p[0] = static_cast<std::uint8_t>(v);
  p[1] = static_cast<std::uint8_t>(v >> 8);
}

struct DataFileHeader {
  std::int32_t firstFree = kEndOfChain;
  std::int32_t numberFree = 0;
  std::int32_t numberAllocated = 0;
  std::int32_t recordLength = 0;
  std::uint8_t numberOfKeys = 0;
  std::uint8_t dirtyFlag = 0;

  std::array<std::uint8_t, kDataHeaderSize> Encode() const {
    std::array<std::uint8_t, kDataHeaderSize> b{};
    PutLe32(&b[0], firstFree);
    PutLe32(&b[4], numberFree);
    PutLe32(&b[8], numberAllocated);
    PutLe32(&b[12], recordLength);
    // Sign-extended from the key-count byte, as the file has always carried it.
    PutLe32(&b[16], static_cast<std::int8_t>(numberOfKeys));
    b[20] = dirtyFlag;
    return b;
  }
  static DataFileHeader Decode(const std::uint8_t* b) {
    DataFileHeader h;
    h.firstFree = GetLe32(&b[0]);
    h.numberFree = GetLe32(&b[4]);
    h.numberAllocated = GetLe32(&b[8]);
    h.recordLength = GetLe32(&b[12]);
    h.numberOfKeys = b[16];
    h.dirtyFlag = b[20];
    return h;
  }
};

inline constexpr std::uint8_t kContinuationMark = 1;
// Record bytes the first section / a continuation section of a slot of length L carries.
inline constexpr std::size_t FirstSectionCapacity(std::int32_t L) { return static_cast<std::size_t>(L) - 6; }
inline constexpr std::size_t ContinuationCapacity(std::int32_t L) { return static_cast<std::size_t>(L) - 7; }
inline constexpr std::size_t PartLengthOffset(std::int32_t L) { return static_cast<std::size_t>(L) - 6; }
inline constexpr std::size_t NextSectionOffset(std::int32_t L) { return static_cast<std::size_t>(L) - 4; }

// Byte offset of slot n.
inline std::uint64_t SlotOffset(std::int32_t slot, std::int32_t recordLength) {
  return static_cast<std::uint64_t>(slot) * static_cast<std::uint64_t>(recordLength);
}

}  // namespace termello::isam
