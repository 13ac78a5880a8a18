// The database the crash tests cut off: a planner-like fileblock made through the object layer as
// the planner makes it (record length 238, four keys of lengths 5, 15, 30 and 4, key 4 with
// duplicates, key 1 numbering the records, Net requested, SaveModus as chosen), and the changes
// the planner makes to it: an add, a delete, an edit (the new version added and the old record
// deleted as one change group) and the rebuild, also with its save file on another drive.
// Shared by the test program and the station program that is killed (no GoogleTest here).
#pragma once

#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "isam/data_file_format.hpp"
#include "isam/fileblock.hpp"
#include "isam/fileblock_ops.hpp"
#include "isam/key_text.hpp"
#include "platform/heap_budget.hpp"

namespace termello::isam::crash {

inline constexpr std::uint16_t kRecordLength = 238;
inline constexpr KeyInfo kKeys[4] = {{5, 0}, {15, 0}, {30, 0}, {4, 1}};
inline constexpr std::size_t kNumberAt = 4;  // SatzNr, numbered by key 1
inline constexpr const char* kName = "klasse";
// "Another drive" for the save file: a folder that a rename cannot reach (OtherDriveFileSystem).
inline constexpr const char* kSaveFolder = "save";
inline constexpr const char* kNameWithSave = "klasse;klasse;save/klasse";

// Record layout: 0..3 status, 4..7 number, 8..17 name, 20..44 topic, 50..53 kind. Key 1 is the
// number, 2 the name and number, 3 the topic and number, 4 the kind.
inline std::string Field(std::span<const std::uint8_t> r, std::size_t at, std::size_t n) {
  std::string s(reinterpret_cast<const char*>(r.data() + at), n);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\0')) s.pop_back();
  return s;
}
inline std::string KeyOf(int key, std::span<const std::uint8_t> r) {
  const std::string number = LongToKey(GetLe32(r.data() + kNumberAt));
  switch (key) {
    case 1: return number;
    case 2: return Field(r, 8, 10) + number;
    case 3: return Field(r, 20, 25) + number;
    case 4: return Field(r, 50, 4);
    default: return {};
  }
}
inline void Fill(std::uint8_t* r, std::string_view name, std::string_view topic, std::string_view kind) {
  std::memcpy(r + 8, name.data(), std::min<std::size_t>(name.size(), 10));
  std::memcpy(r + 20, topic.data(), std::min<std::size_t>(topic.size(), 25));
  std::memcpy(r + 50, kind.data(), std::min<std::size_t>(kind.size(), 4));
}

struct Mode {
  bool saveModus = false;
  bool novell = false;  // the network mode of /N; else /O (single station, Net requested all the same)
  std::uint8_t NetMode() const { return novell ? netmode::kNovell : netmode::kNoNet; }
  std::string Name() const {
    return std::string(saveModus ? "SaveModus" : "no SaveModus") + (novell ? ", /N" : ", single station");
  }
};

enum class Change { kAdd, kDelete, kEdit, kRebuild, kRebuildCopy };
inline constexpr Change kChanges[] = {Change::kAdd, Change::kDelete, Change::kEdit, Change::kRebuild,
                                      Change::kRebuildCopy};

inline const char* NameOf(Change c) {
  switch (c) {
    case Change::kAdd: return "add";
    case Change::kDelete: return "delete";
    case Change::kEdit: return "edit";
    case Change::kRebuild: return "rebuild";
    case Change::kRebuildCopy: return "rebuild, save file on another drive";
  }
  return "?";
}
inline std::optional<Change> ChangeNamed(std::string_view s) {
  for (Change c : kChanges)
    if (s == NameOf(c) || (c == Change::kRebuildCopy && s == "copy")) return c;
  return std::nullopt;
}

// The slots the changes work on in a database made by Populate: the first record is deleted,
// the third edited.
inline constexpr std::int32_t kDeletedSlot = 1;
inline constexpr std::int32_t kEditedSlot = 3;

inline std::string DataNameFor(Change c) { return c == Change::kRebuildCopy ? kNameWithSave : kName; }

[[nodiscard]] inline int StartEngine(Engine& engine, const Mode& m) {
  return EngineInit(engine, m.NetMode(), static_cast<std::int32_t>(platform::Heap().Free()) - 500000, 13);
}

// The planner's fileblock for the database; null when a key could not be defined.
inline std::unique_ptr<Fileblock> OpenDatabase(Engine& engine, const Mode& m, std::string dataName,
                                               RetryQuestion question) {
  FileblockSetup s;
  s.displayName = "Klasse";
  s.dataName = std::move(dataName);
  s.saveModus = m.saveModus;
  s.net = true;
  s.createIfMissing = true;
  s.recordLength = kRecordLength;
  s.numberOfKeys = 4;
  s.buildKey = KeyOf;
  s.retryLimit = 32;
  auto fb = std::make_unique<Fileblock>(engine, s);
  for (int k = 1; k <= 4; ++k)
    if (fb->DefineKey(k, kKeys[k - 1].length, kKeys[k - 1].duplicates != 0) != 0) return nullptr;
  if (fb->SetAutoNumber(1, kNumberAt) != 0) return nullptr;
  (void)fb->SetRetryQuestion(std::move(question), 32);  // set on a valid object: cannot fail
  return fb;
}

// A new record in the buffer, as the record operations store one (ClearRecord, then the data).
[[nodiscard]] inline int AddNew(Fileblock& fb, std::string_view name, std::string_view topic) {
  if (const int v = fb.ClearRecord(); v != 0) return v;
  Fill(fb.Record(), name, topic, "KL");
  return fb.AddRecord();
}

// `records` + 1 records, of which the first is deleted again: a free slot for the add to take.
[[nodiscard]] inline int Populate(Fileblock& fb, int records) {
  for (int i = 1; i <= records + 1; ++i) {
    if (const int v = AddNew(fb, "N" + std::to_string(i % 7), "Thema " + std::to_string(i)); v != 0) return v;
  }
  if (const int v = fb.ReadRecord(kDeletedSlot); v != 0) return v;
  return fb.DeleteRecord(0);
}

// The change as the planner makes it; the error value of the first step that failed.
[[nodiscard]] inline int MakeChange(Fileblock& fb, Change c) {
  switch (c) {
    case Change::kAdd:
      return AddNew(fb, "Neu", "Thema neu");
    case Change::kDelete:
      if (const int v = fb.ReadRecord(2); v != 0) return v;
      return fb.DeleteRecord(0);
    case Change::kEdit: {
      // The new version first, then the old one deleted: a crash between them leaves both.
      if (const int v = fb.BeginChanges(); v != 0) return v;
      int v = fb.LockRec(kEditedSlot);
      if (v == 0) v = AddNew(fb, "Geaendert", "Thema geaendert");
      if (v == 0) v = fb.ReadRecord(kEditedSlot);
      if (v == 0) v = fb.DeleteRecord(2);
      if (v == 0) v = fb.UnlockRec(kEditedSlot);
      const int end = fb.EndChanges();
      return v != 0 ? v : end;
    }
    case Change::kRebuild:
    case Change::kRebuildCopy:
      return fb.Rebuild();
  }
  return -1;
}

}  // namespace termello::isam::crash
