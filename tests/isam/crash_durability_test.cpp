// What a crash or a power cut must find on the disk around the engine's closes and the rebuild's
// changes of names: a failed close of any file is reported; the save file on another drive is
// committed before the data file goes; a finished rebuild is on the disk, its renames and removals
// included; and the save file left by a rebuild cut off at any point holds the database, which
// the next open rebuilds from it (a stray save file beside a sound database is left alone).
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "crash_check.hpp"
#include "crash_file_systems.hpp"
#include "isam/engine_error_state.hpp"
#include "isam/rebuild.hpp"
#include "isam/retry_rule.hpp"
#include "isam/test_engine.hpp"
#include "isam_data_fixture.hpp"
#include "support/faulty_file_system.hpp"
#include "support/memory_file_system.hpp"

namespace termello::isam::crash {
namespace {

constexpr int kRecords = 4;

// The engine on the fault-injecting double over a volume in memory with "another drive".
class DurabilityTest : public ::testing::Test {
 protected:
  // Declared first, so that it ends after every fileblock of the test.
  TestEngine engine_;

  void SetUp() override {
    ASSERT_EQ(memory_.MakeDirectory(std::string("/") + kSaveFolder), platform::dos::kOk);
    platform::SetFiles(&faulty_);
    platform::SetClock(&clock_);
    platform::SetRandom(&random_);
    engine_.SetStopHandler([] {});
    engine_.SetDumpSink([](std::string_view) {});
  }
  void TearDown() override {
    if (EngineStarted(engine_)) (void)EngineExit(engine_);  // a test that stopped half-way
    platform::SetFiles(nullptr);
    platform::SetClock(nullptr);
    platform::SetRandom(nullptr);
    engine_.SetStopHandler({});
    engine_.SetDumpSink({});
  }
  // The planner's database with kRecords records and a free slot; the records.
  RecordSet Make(const Mode& m, const std::string& name) {
    EXPECT_EQ(StartEngine(engine_, m), 0);
    auto fb = OpenDatabase(engine_, m, name, [](std::string_view, std::uint8_t) { return true; });
    EXPECT_NE(fb, nullptr);
    if (fb == nullptr) return {};
    EXPECT_EQ(Populate(*fb, kRecords), 0);
    RecordSet r = CheckDatabase(*fb->FileLayer()).records;
    fb.reset();
    EXPECT_EQ(EngineExit(engine_), 0);
    return r;
  }
  std::string Disk(const std::string& name) const { return memory_.ReadFile(name).value_or("<none>"); }
  void Wipe() {
    for (const char* f : {"/klasse.DAT", "/klasse.IX", "/klasse.DIA", "/klasse.SAV", "/save/klasse.SAV"})
      (void)memory_.Remove(f);  // those that are there
  }

  platform::MemoryFileSystem memory_;
  OtherDriveFileSystem drives_{memory_};
  platform::FaultyFileSystem faulty_{drives_};
  isam::testing::StillClock clock_;
  isam::testing::TopRandom random_;
};

// The data file, the index file and the dialog file are closed in this order; a close that fails
// fails the close of the fileblock, which is let go all the same.
TEST_F(DurabilityTest, AFailedCloseOfAnyOfItsFilesFailsTheCloseOfTheFileblock) {
  const Mode m{true, false};
  (void)Make(m, kName);
  ASSERT_EQ(StartFileLayer(engine_, netmode::kNoNet, static_cast<std::int32_t>(platform::Heap().Free()) - 500000), 0);
  OpenFlags flags;
  flags.saveModus = true;
  flags.net = true;
  const std::uint64_t closes = faulty_.Closes();
  for (std::uint64_t nth : {1u, 2u, 3u}) {
    SCOPED_TRACE("close " + std::to_string(nth));
    FileLayerBlock* fb = OpenFileBlock(engine_, kName, flags).fb;
    ASSERT_NE(fb, nullptr);
    faulty_.FailClose(nth, platform::dos::kWriteFault);
    EXPECT_EQ(CloseFileBlock(engine_, fb), err::kCloseFailed);
    EXPECT_FALSE(IsOpenFileLayerBlock(engine_, fb));
    faulty_.Disarm();
  }
  FileLayerBlock* fb = OpenFileBlock(engine_, kName, flags).fb;
  ASSERT_NE(fb, nullptr);
  EXPECT_EQ(CloseFileBlock(engine_, fb), 0);
  EXPECT_EQ(faulty_.Closes() - closes, 12u);
  StopFileLayer(engine_);
}

TEST_F(DurabilityTest, AFailedCloseOfTheNewIndexFileFailsMakeFileBlock) {
  ASSERT_EQ(StartFileLayer(engine_, netmode::kNoNet, static_cast<std::int32_t>(platform::Heap().Free()) - 500000), 0);
  faulty_.FailClose(1, platform::dos::kWriteFault);
  EXPECT_NE(MakeFileBlock(engine_, kName, kRecordLength, 4, kKeys), 0);
  EXPECT_EQ(engine_.ErrorState().dosError, platform::dos::kWriteFault);
  StopFileLayer(engine_);
}

// The power fails right after the rebuild removed the data file from its drive: the copy on the
// other drive was committed first, so it holds every record.
TEST_F(DurabilityTest, ACopyOnAnotherDriveIsOnTheDiskBeforeTheDataFileGoes) {
  const Mode m{false, false};
  (void)Make(m, kNameWithSave);
  const std::string data = Disk("/klasse.DAT");
  // The crash comes with the removal: a file system above the double watches for it.
  class CrashOnRemove final : public platform::ForwardingFileSystem {
   public:
    CrashOnRemove(platform::FaultyFileSystem& f, std::string name)
        : ForwardingFileSystem(f), f_(f), name_(std::move(name)) {}
    platform::DosError Remove(std::string_view n) override {
      const platform::DosError e = ForwardingFileSystem::Remove(n);
      if (Resolve(n) == name_) f_.CrashNow();
      return e;
    }

   private:
    platform::FaultyFileSystem& f_;
    std::string name_;
  } crashing(faulty_, "/klasse.DAT");
  platform::SetFiles(&crashing);
  ASSERT_EQ(StartEngine(engine_, m), 0);
  auto fb = OpenDatabase(engine_, m, kNameWithSave, [](std::string_view, std::uint8_t) { return false; });
  ASSERT_NE(fb, nullptr);
  (void)fb->Rebuild();  // cut off by the power cut
  ASSERT_TRUE(faulty_.Crashed());
  fb.reset();
  (void)EngineExit(engine_);  // the machine is off: the end fails
  platform::SetFiles(&faulty_);
  faulty_.Restart();
  EXPECT_EQ(Disk("/save/klasse.SAV"), data);
}

// A rebuild that returned stays done after a power cut: the data file renamed to the save file,
// the new files made, the save file removed - every change of names committed.
TEST_F(DurabilityTest, AFinishedRebuildIsOnTheDiskNamesIncluded) {
  for (const char* name : {kName, kNameWithSave}) {
    SCOPED_TRACE(name);
    Wipe();
    const Mode m{true, false};
    const RecordSet before = Make(m, name);
    faulty_.UndoUnsyncedNames(true);
    ASSERT_EQ(StartEngine(engine_, m), 0);
    auto fb = OpenDatabase(engine_, m, name, [](std::string_view, std::uint8_t) { return false; });
    ASSERT_NE(fb, nullptr);
    ASSERT_EQ(fb->Rebuild(), 0);
    fb.reset();
    ASSERT_EQ(EngineExit(engine_), 0);
    faulty_.CrashNow();
    faulty_.Restart();
    faulty_.UndoUnsyncedNames(false);
    EXPECT_EQ(Disk("/klasse.SAV"), "<none>");
    EXPECT_EQ(Disk("/save/klasse.SAV"), "<none>");
    // The free slot is gone: the header and the records in use.
    EXPECT_EQ(Disk("/klasse.DAT").size(), (kRecords + 1) * std::size_t{kRecordLength});
    std::vector<std::uint8_t> asked;
    ASSERT_EQ(StartEngine(engine_, m), 0);
    fb = OpenDatabase(engine_, m, name, [&](std::string_view, std::uint8_t t) { return asked.push_back(t), false; });
    ASSERT_NE(fb, nullptr);
    EXPECT_EQ(fb->UsedRecs(), kRecords);
    EXPECT_TRUE(asked.empty());
    const DatabaseCheck c = CheckDatabase(*fb->FileLayer());
    EXPECT_EQ(c.problem, "");
    EXPECT_EQ(c.records, before);
    fb.reset();
    ASSERT_EQ(EngineExit(engine_), 0);
  }
}

// What a rebuild commits: the new data and index file once each before the save file goes, the
// data file's header once more at the clean point, a copy on another drive once; every folder
// once after each group of changes of names in it that a later step relies on.
TEST_F(DurabilityTest, ARebuildCommitsEachFileAndFolderOnlyWhereALaterStepReliesOnIt) {
  struct Case {
    const char* name;
    Mode mode;
    std::uint64_t syncs;
    std::uint64_t folderSyncs;
  };
  const Case cases[] = {
      // The data file renamed: its folder after the rename, after the new files, after the removal.
      {kName, {false, false}, 3, 3},
      {kName, {true, false}, 3, 3},
      {kName, {false, true}, 3, 3},
      {kName, {true, true}, 3, 3},
      // The copy on another drive: that folder after the copy's rename and after the removal,
      // the data folder after the old files are gone and after the new ones are made.
      {kNameWithSave, {false, false}, 4, 4},
      {kNameWithSave, {true, true}, 4, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + ", " + c.mode.Name());
    Wipe();
    (void)Make(c.mode, c.name);
    ASSERT_EQ(StartEngine(engine_, c.mode), 0);
    auto fb = OpenDatabase(engine_, c.mode, c.name, [](std::string_view, std::uint8_t) { return false; });
    ASSERT_NE(fb, nullptr);
    ASSERT_GE(fb->UsedRecs(), 0);
    const std::uint64_t syncs = faulty_.Syncs();
    const std::uint64_t folderSyncs = faulty_.DirectorySyncs();
    ASSERT_EQ(fb->Rebuild(), 0);
    EXPECT_EQ(faulty_.Syncs() - syncs, c.syncs);
    EXPECT_EQ(faulty_.DirectorySyncs() - folderSyncs, c.folderSyncs);
    fb.reset();
    ASSERT_EQ(EngineExit(engine_), 0);
  }
}

// The files a rebuild cut off at one of its steps leaves beside its save file.
struct CutOff {
  const char* what;
  bool asked;  // the open offers the rebuild at once
  std::function<void(Engine&, platform::FileSystem&)> leave;
};

void SetAside(platform::FileSystem& fs) { ASSERT_EQ(fs.Rename("klasse.DAT", "klasse.SAV"), platform::dos::kOk); }
void MadeAnew(Engine& engine, platform::FileSystem& fs) {
  SetAside(fs);
  ASSERT_EQ(MakeFileBlock(engine, kName, kRecordLength, 4, kKeys), 0);
}

const std::vector<CutOff>& CutOffs() {
  static const std::vector<CutOff> cases = {
      {"the data file set aside", true, [](Engine&, platform::FileSystem& fs) { SetAside(fs); }},
      {"the files made anew, still empty", true, [](Engine& engine, platform::FileSystem& fs) { MadeAnew(engine, fs); }},
      {"a record copied, the DirtyFlag 1", true,
       [](Engine& engine, platform::FileSystem& fs) {
         MadeAnew(engine, fs);
         FileLayerBlock* fb = OpenFileBlock(engine, kName, OpenFlags{}).fb;
         ASSERT_NE(fb, nullptr);
         std::vector<std::uint8_t> r(kRecordLength, 0);
         PutLe32(r.data() + kNumberAt, 2);
         std::int32_t slot = 0;
         ASSERT_EQ(AddRec(engine, fb, r.data(), slot), 0);
         ASSERT_EQ(CloseFileBlockForRebuild(engine, fb), 0);  // written, the mark kept
       }},
      {"the save file copied, the data file not yet removed", false,
       [](Engine&, platform::FileSystem& fs) {
         auto data = fs.Open("klasse.DAT", platform::OpenMode::kRead);
         ASSERT_TRUE(data.ok());
         std::string bytes(static_cast<std::size_t>(data.value->Size().value), '\0');
         ASSERT_TRUE(data.value->ReadAt(0, bytes.data(), bytes.size()).ok());
         auto f = fs.Create("klasse.SAV");
         ASSERT_TRUE(f.ok());
         ASSERT_TRUE(f.value->WriteAt(0, bytes.data(), bytes.size()).ok());
       }},
  };
  return cases;
}

TEST_F(DurabilityTest, TheSaveFileOfARebuildCutOffAtAnyStepHoldsTheDatabase) {
  for (const CutOff& c : CutOffs()) {
    SCOPED_TRACE(c.what);
    Wipe();
    const Mode m{false, false};
    const RecordSet before = Make(m, kName);
    ASSERT_EQ(StartEngine(engine_, m), 0);
    c.leave(engine_, platform::Files());
    std::vector<std::uint8_t> asked;
    auto fb = OpenDatabase(engine_, m, kName, [&](std::string_view, std::uint8_t t) {
      asked.push_back(t);
      return t == question::kIndexDefective;
    });
    ASSERT_NE(fb, nullptr);
    EXPECT_EQ(fb->UsedRecs(), kRecords);
    EXPECT_EQ(asked, c.asked ? std::vector<std::uint8_t>{question::kIndexDefective} : std::vector<std::uint8_t>{});
    // A rebuild asked for later starts from the save file too.
    EXPECT_EQ(fb->Rebuild(), 0);
    EXPECT_EQ(Disk("/klasse.SAV"), "<none>");
    EXPECT_EQ(fb->UsedRecs(), kRecords);
    ASSERT_NE(fb->FileLayer(), nullptr);
    const DatabaseCheck check = CheckDatabase(*fb->FileLayer());
    EXPECT_EQ(check.problem, "");
    EXPECT_EQ(check.records, before);
    fb.reset();
    ASSERT_EQ(EngineExit(engine_), 0);
  }
}

// A save file that no rebuild of this data file left (here an empty one) is no database: the
// data file opens as it is, and the rebuild refuses to choose between the two.
TEST_F(DurabilityTest, AStraySaveFileBesideASoundDatabaseIsLeftAlone) {
  const Mode m{false, false};
  (void)Make(m, kName);
  ASSERT_EQ(memory_.WriteFile("/klasse.SAV", ""), platform::dos::kOk);
  ASSERT_EQ(StartEngine(engine_, m), 0);
  std::vector<std::uint8_t> asked;
  auto fb = OpenDatabase(engine_, m, kName, [&](std::string_view, std::uint8_t t) { return asked.push_back(t), true; });
  ASSERT_NE(fb, nullptr);
  EXPECT_EQ(fb->UsedRecs(), kRecords);
  EXPECT_TRUE(asked.empty());
  EXPECT_NE(fb->Rebuild(), 0);  // save file and data file both there: 10465
  EXPECT_EQ(fb->UsedRecs(), kRecords);
  fb.reset();
  ASSERT_EQ(EngineExit(engine_), 0);
  EXPECT_EQ(Disk("/klasse.SAV"), "");
}

}  // namespace
}  // namespace termello::isam::crash
