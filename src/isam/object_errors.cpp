// The object layer's error list, stop rule and dump (see object_errors.hpp).
#include "isam/object_errors.hpp"

#include <cstdio>
#include <cstdlib>

#include "isam/data_file.hpp"
#include "isam/engine.hpp"
#include "isam/engine_error_state.hpp"
#include "isam/fileblock.hpp"
#include "isam/fileblock_ops.hpp"
#include "isam/journal.hpp"
#include "platform/clock.hpp"
#include "platform/cp437.hpp"
#include "platform/file_system.hpp"

namespace termello::isam {

namespace {

std::string Hex(unsigned v, int digits) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%0*X", digits, v);
  return buf;
}
std::string RightAligned(int v, int width) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%*d", width, v);
  return buf;
}

void DefaultSink(std::string_view line) {
  const std::string utf8 = platform::Cp437ToUtf8(line);
  std::fwrite(utf8.data(), 1, utf8.size(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

}  // namespace

void ObjectErrorList::Begin(std::uint16_t operation, CodePosition caller, const Fileblock* initial,
                            std::string initialName) {
  entries_.clear();
  dumped_ = false;
  operation_ = operation;
  caller_ = caller;
  initial_ = initial;
  initialName_ = std::move(initialName);
}

void ObjectErrorList::Record(ErrorEntry entry) {
  dumped_ = false;
  entry.errorClass = static_cast<std::uint16_t>(ErrorClass(entry.number));
  if (entry.operation == 0) entry.operation = operation_;
  if (entries_.size() >= kMaxErrorEntries) {
    // The list keeps its size fixed: an overflow replaces what it held by one entry that says so.
    ErrorEntry overflow;
    overflow.number = oerr::kErrorListOverflow;
    overflow.errorClass = static_cast<std::uint16_t>(ErrorClass(overflow.number));
    overflow.operation = operation_;
    overflow.fileblock = entry.fileblock;
    overflow.fileblockName = entry.fileblockName;
    entries_.clear();
    entries_.push_back(std::move(overflow));
    return;
  }
  entries_.push_back(std::move(entry));
}

int ObjectErrorList::Value() const {
  int v = 0;
  for (const auto& e : entries_) v = std::max<int>(v, e.errorClass);
  return v;
}

const ErrorEntry* ObjectErrorList::Highest() const {
  const ErrorEntry* best = nullptr;
  for (const auto& e : entries_)
    if (best == nullptr || e.errorClass > best->errorClass) best = &e;
  return best;
}

std::vector<std::string> ObjectErrorList::DumpLines() const {
  std::vector<std::string> lines;
  bool other = false;
  for (const auto& e : entries_)
    if (e.fileblock != nullptr && e.fileblock != initial_) other = true;
  if (initial_ != nullptr && other)
    lines.push_back(std::string(platform::Cp437("     InitialFileblock  ").view()) + initialName_);
  for (const auto& e : entries_) {
    if (e.fileblock != nullptr)
      lines.push_back(std::string(platform::Cp437("     Fileblock  ").view()) + e.fileblockName);
    std::string l = "     - Err: ";
    l += std::to_string(DisplayedNumber(e.number)) + " (" + std::to_string(e.errorClass) + ")";
    l += "  MP: " + std::to_string(e.zero) + "/" + std::to_string(e.operation & 0xFFF);
    l += "  [SP: " + std::to_string(e.routine) + "  SN: " + std::to_string(e.step) + "]";
    l += "  KN: " + std::to_string(e.keyNumber) + "  RN: " + std::to_string(e.recordNumber);
    lines.push_back(std::move(l));
    lines.push_back("     - DF: $" + Hex(e.dosFunction >> 8, 2) + "  DS: $" + Hex(e.dosFunction & 0xFF, 2) +
                    "  DE: " + std::to_string(e.dosError));
  }
  lines.push_back("     - AA: $" + Hex(caller_.segment, 4) + ":$" +
                  Hex(static_cast<std::uint16_t>(caller_.offset - 2), 4));
  return lines;
}

std::string DumpHeaderLine(const Engine& engine) {
  const platform::DateTime t = engine.Clock().Now();
  return "*->  " + RightAligned(t.year, 4) + ":" + RightAligned(t.month, 2) + ":" +
         RightAligned(t.day, 2) + "  " + RightAligned(t.hour, 2) + ":" + RightAligned(t.minute, 2);
}

void WriteDump(Engine& engine) {
  ObjectErrorList& list = engine.ErrorList();
  std::string file;
  if (list.Value() > 2 && !list.dumped()) {
    list.MarkDumped();
    const std::vector<std::string> lines = list.DumpLines();
    for (const auto& l : lines) {
      if (engine.Sink()) {
        engine.Sink()(l);
      } else {
        DefaultSink(l);
      }
    }
    file += "\r\n" + DumpHeaderLine(engine) + "\r\n";
    for (const auto& l : lines) file += l + "\r\n";
  }
  if (engine.DeleteKeyMissingNoted()) {
    file += "\r\n" + DumpHeaderLine(engine) + "\r\n" + "PosErrorDeleteKey\r\n";
    engine.ClearDeleteKeyMissing();
  }
  if (file.empty()) return;
  // Appended to the file, which is created when missing; a failure ends the dump silently.
  auto& fs = engine.Files();
  const std::string name = "IFDErr.Dmp";
  auto opened = fs.Exists(name) ? fs.Open(name, platform::OpenMode::kReadWrite) : fs.Create(name);
  if (!opened.ok()) return;
  auto size = opened.value->Size();
  if (!size.ok()) return;
  (void)opened.value->WriteAt(size.value, file.data(), file.size());  // a dump that cannot be written ends silently
}

namespace {

// Damage in the list of a stopping operation is marked in its data file before anything else
// happens, so that the next open offers the rebuild instead of stopping over the same damage: a
// number that says a file contradicts itself, or a journal that could not undo a change.
void MarkDamage(const Engine& engine) {
  for (const ErrorEntry& e : engine.ErrorList().entries()) {
    if (!ShowsDamage(e.number) && e.number != err::kReplayFailed) continue;
    for (Fileblock* f = Fileblock::First(engine); f != nullptr; f = f->Next()) {
      if (f != e.fileblock || !IsOpenFileLayerBlock(engine, f->FileLayer())) continue;
      NoteDamage(*f->FileLayer());
    }
  }
}

// A change group that a severe error cut short is undone before anything else happens (D16 in
// journal.hpp): the program's end closes the files, and a close would commit what the group
// holds, an edit's delete without its add among it.
void UndoCutShortGroups(const Engine& engine) {
  for (Fileblock* f = Fileblock::First(engine); f != nullptr; f = f->Next()) {
    FileLayerBlock* flb = f->FileLayer();
    if (!IsOpenFileLayerBlock(engine, flb) || !flb->journal) continue;
    const UndoJournal& j = *flb->journal;
    if (j.groupDepth == 0 || j.groupUndone != 0) continue;
    // The error that stops the program is the one to report; a replay that fails leaves the
    // journal in the dialog file, which the next open replays.
    SavedErrorState keep(flb->Errors());
    (void)UndoGroup(*flb, err::kAddRecordUndone);
  }
}

}  // namespace

void EndOfOperation(Engine& engine) {
  if (engine.ErrorList().Value() <= 2) return;
  UndoCutShortGroups(engine);
  MarkDamage(engine);
  if (engine.Stopper()) {
    engine.Stopper()();
    return;
  }
  Stop(engine);
}

void Stop(Engine& engine) {
  // The program's exit handling writes the dump and closes the fileblocks of every engine in
  // its list. A stop before the engine ever started (a refused start) puts it there too; the
  // list is dumped only once.
  ListStartedEngine(engine);
  std::exit(kStopExitCode);
}

}  // namespace termello::isam
