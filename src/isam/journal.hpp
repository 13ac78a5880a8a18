// The undo journal of `SaveModus`: before-images of index pages and headers, written to the
// dialog file from offset 1 before anything they describe is changed, and replayed to undo a
// change that failed or was cut off by a crash.
//
//   Records (little-endian); every record starts with a 16-bit tag
//   | Tag     | Record                                                                       |
//   | 1..62   | before-image of an index page; the tag is its entry count c. Then: key number |
//   |         | (uint16), the high half of the leftmost child (2 bytes), c * (k + 9) bytes of |
//   |         | entries in disk form, page number (int32), leftmost child (int32).            |
//   |         | Total c * (k + 9) + 14 bytes.                                                 |
//   | 1000    | before-image of a header: key number (uint16, 0 = data file), the 26-byte     |
//   |         | header image (the data-file header in its first 21 bytes), the free-chain     |
//   |         | link to restore (int32, -2 = none). Total 34 bytes.                           |
//   | 2000    | end of journal (the ChangeMark)                                               |
//   | 3000    | commit record of a change group (journal_commit.hpp, D19); ends the images    |
//   The end of the file also ends the journal. Every append writes the end tag behind its
//   record, so that bytes left behind a shorter journal are never taken for records.
//
//   Per change operation (AddRec, DeleteRec, AddKey, DeleteKey) on a fileblock in SaveModus:
//        BeginChange                first before-image             BeforePageWrite
//   IDLE ───────────► RECORDING ──────────────────► (records) ─────────────────► WRITING
//    ▲                  │ EndChange(ok), nothing written              │ EndChange(ok): commit,
//    │                  ▼                                             │ cut to 1 byte
//    └──────────────────┴────────── EndChange(failed): REPLAY, cut ◄──┘
//
// Durability rules (the code refers to them by number). They hold in every mode: on a single
// station and on a shared folder (/N) alike, where a commit is what makes a write reach the
// server before the next step relies on it.
//   D1. A page's or header's before-image is appended before the page or header is changed in
//       memory, once per operation; pages the operation allocated are not journalled.
//   D2. The dialog file is committed before the first write of the operation to the data or
//       index file (write-ahead): no write can reach the disk unless its undo information
//       already has.
//   D3. When the operation succeeded, the data and index files it wrote are committed before
//       the journal is cut.
//   D4. The journal is cut to 1 byte and committed only after D3, so a finished change is never
//       undone by an old journal.
//   D5. A journal found at open or at a fileblock lock is replayed before the files are used;
//       then every station reloads everything.
//   D6. A slot or page whose first 4 bytes the operation overwrites in a way the header image
//       cannot undo (a data slot being freed; a second slot or page taken from a free chain)
//       gets a pair of header records in one append: the original image with that slot as the
//       chain head and the bytes to restore as its link (0 = in use, or its old chain link),
//       then the original image again. Replayed in order they restore the slot, then the
//       header as it was before the operation.
//   D7. A change group is one journal: an object-layer change (AddRecord, DeleteRecord: the data
//       record and every key), or the changes between BeginChanges and EndChanges (an edit: the
//       old record deleted, the new one added). Its file-layer changes append to the journal
//       and none of them cuts it. The data and index file hold their writes in memory
//       (deferred_file.hpp) until the group ends; then the journal is committed (D2), the held
//       writes go out and are committed (D3) and the journal is cut (D4): at most four commits
//       for the whole group (three on a single station, D19). A change of the group that fails
//       undoes the whole group.
//   D8. A data slot freed in a group is not taken again in that group: the journal holds its
//       status bytes, not its record, so an undone group could give the slot back its status
//       but not its data. New records of the group go behind the last slot.
//   D9. The replay restores every page and slot from its first image in the journal. A group
//       may journal a page again after it changed (a page freed, then taken again by another
//       change of the group); only the first image shows it as it was before the group.
//   D10 (replay cut). After restoring, the replay cuts the data file back to the slots and the
//       index file back to the rows its restored headers count, and commits both before the
//       journal is cut: a slot the undone change appended must not stay behind the last one,
//       where a rebuild (which reads the data file to its end) would bring it back.
//   D11 (DirtyFlag). Without SaveModus the DirtyFlag 1 is committed before any other write of
//       a change, so that the data and index writes may reach the disk in any order. At a
//       clean point (the close; the end of a write lock that changed the files) the data and
//       index file are committed before the header with DirtyFlag 0 is written, and that is
//       committed too: a cut anywhere leaves the flag 1 (the rebuild question) or the whole
//       change.
//   D12 (reads). A read lock, a write lock that changes nothing, and every reading operation
//       write and commit nothing: the journal starts over the dialog file's mark only with the
//       first record of a change, and only a lock whose change took the slot area (or changed
//       the files) writes anything at its end.
//   D13 (journal check). A journal is checked whole before its replay writes its first byte
//       (journal_check.hpp): one with a record the files cannot hold is not replayed at all, so
//       that the files stay as they were for the rebuild that mends them.
//   D14 (rebuild). In a network mode a rebuild renames nothing until it holds the open mutex
//       and the presence byte of every station (rebuild_claim.hpp), and lets them go only after
//       the save file is gone: no station has the old files open while they are set aside, and
//       none opens the new ones before they are whole.
//   D15 (rebuild). A station changes its files only under a lock taken after it found that the
//       files it has open are the ones their names stand for (file_identity.hpp): a change
//       never goes into a file that was set aside or copied over.
//   D16 (store). A change group that an error of a class above 2 cuts short is undone from its
//       journal before the program stops (object_errors.cpp): the program's end closes the
//       files, and a close commits what an open group holds, an edit's delete without its add.
//   D17 (edit without a journal). An edit stores the new version before it deletes the old
//       one. Without SaveModus nothing joins the two, so the data file is committed after a
//       record was written and before a slot is freed: a cut between them leaves both records
//       (and the DirtyFlag 1, the rebuild question), never neither.
//   D18 (whole files). A file the shell or a tool writes over whole (names file, recent list,
//       option file, exported calendar, build outputs) is never truncated in place: its bytes
//       go to a temporary file beside it, which is synced and closed before it replaces the old
//       file in one rename, and the folder is synced after (platform/whole_file_replace.hpp).
//   D19 (commit record). On a single station a change group's journal ends with a commit
//       record (journal_commit.hpp): every extent the group holds, with a checksum of its bytes,
//       and a checksum of the record. It is committed with the journal (D2); then the held
//       writes go out and are committed (D3) and the journal is cut without a commit of its
//       own. A journal found whole with its commit record and every extent on disk as listed
//       is a finished change: it is cut, not replayed. Until the dialog file's next commit the
//       data and index file are guarded: their first write or cut commits the dialog file
//       before it, and the close commits it, so that an old journal never comes back over a
//       later change. Three commits per group.
//   D20 (SaveModus, commits at once). The data and index file that D3 (and D10) commit are
//       committed together (platform::SyncTogether; at the same time where commits overlap,
//       as on a network file system, see CommitOverlap): D3 asks that both are on the disk
//       before the journal is cut, not that either is before the other, and until the cut a
//       power cut during their commit leaves the journal whole, whose replay (or, with a commit
//       record, the check of every extent) stands for whatever either file lost. A group on
//       one station so waits for the disk twice, with /N three times: there the cut is
//       committed too (D4), as another station's next change passes no guard of this one's
//       (D19), and an old journal a power cut brought back would be replayed over that change.
//   D21 (rebuild). The files a rebuild makes are its own while the save file beside them holds
//       the database (rebuild_save.hpp): the new data file counts no record in use until a
//       header with the DirtyFlag 1 is written, and either one beside the save file is a
//       cut-off rebuild. So its first write commits no flag before it (D11), and nothing is
//       committed before the end: the data and index file once each with the flag 1, the
//       folders of their names (one commit per folder, for all the names changed in it), the
//       save file removed and its folder committed, then the header with the flag 0 committed,
//       which is the clean point (nothing else was written since the files were committed).
//       The close before the rebuild writes a changed fileblock's data header with the flag 1
//       but not its index pages: that index is made anew, by this rebuild or the next one the
//       flag on the disk asks for.
// The region locks keep every other station out while a journal exists.
#pragma once

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

#include "isam/error_numbers.hpp"
#include "isam/file_layer_block.hpp"

namespace termello::isam {

inline constexpr std::uint16_t kHeaderTag = 1000;
inline constexpr std::uint16_t kEndTag = 2000;
inline constexpr std::size_t kHeaderRecordSize = 34;
inline constexpr std::size_t kHeaderImageSize = 26;
inline constexpr std::int32_t kNoLink = -2;

struct UndoJournal {
  enum class State { kIdle, kRecording, kWriting };
  State state = State::kIdle;
  std::uint64_t end = 1;           // where the next record goes
  int records = 0;
  int uncommitted = 0;             // records appended since the last commit
  bool dataTouched = false;        // a data-file header image was taken (D3: commit the data file)
  bool indexTouched = false;
  std::vector<bool> headerTaken;   // per part, in this operation
  std::vector<std::array<std::uint8_t, 26>> originals;  // per part: the header before it
  std::vector<std::pair<int, std::int32_t>> pagesTaken;
  // Change groups (D7, D8).
  int groupDepth = 0;              // groups open, nested
  bool held = false;               // the data and index file hold their writes (DeferredFile)
  bool slotFreed = false;          // a data slot was freed in this group or change
  ErrorNumber groupUndone = 0;     // a change of the group failed: the group was undone with it
};

// fb's journal, made at its first use.
UndoJournal& JournalOf(FileLayerBlock& fb);
// Undoes the open group after one of its changes failed (journal_group.cpp): the held writes
// are dropped, the journal replayed, and the group refuses further changes with the number
// returned (`undoneNumber`, or 10180 when the replay failed).
[[nodiscard]] ErrorNumber UndoGroup(FileLayerBlock& fb, ErrorNumber undoneNumber);

// Appends one record (the commit record of journal_commit.hpp) with the end tag behind it.
[[nodiscard]] ErrorNumber AppendRecord(FileLayerBlock& fb, std::vector<std::uint8_t>& record);

// True when changes of fb are journalled: SaveModus with its dialog file open.
bool JournalActive(const FileLayerBlock& fb);
// Single-user operation: no `NetRecord`, or the engine in `NoNet`.
bool SingleUser(const FileLayerBlock& fb);

// Undoes the journal in fb's dialog file (Replay): 10430 on a read-only fileblock, 10180 for a
// record it cannot read or apply. Forgets fb's cached pages, restores the images in order and
// cuts the journal to 1 byte. Header images are restored in memory too.
[[nodiscard]] ErrorNumber ReplayJournal(FileLayerBlock& fb);

// Debug check of the journal's state rules.
bool CheckJournal(const FileLayerBlock& fb);

}  // namespace termello::isam
