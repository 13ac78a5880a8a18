// The check of an undo journal before its replay (format in journal.hpp): every record must
// describe something the files can hold, or the replay would write a half-restored state over
// files it cannot mend, or write far beyond them. The whole journal is checked before the first
// byte is written back (D13), so that a journal refused leaves every file as it was, for the
// question that sets the dialog file aside and rebuilds.
//
// A record is refused when
// - its tag is neither a page's entry count (1..62), the header tag nor the end (nor 0, which
//   ends the journal as the replay reads it);
// - its key number is not a key of the fileblock (0..K for a header, 1..K for a page);
// - a header image cannot be one of this fileblock: another record length, key count or page
//   size, a count below 0, more free than allocated, a chain head, root or count of slots or
//   pages beyond what the file holds or its header counts, a DirtyFlag other than 0 or 1;
// - a chain link to restore into an index page is no link (-2 for none, -1, 0 or a page within
//   the file);
// - a page image lies beyond the index, has a leftmost child or an entry whose child lies
//   beyond it, an entry whose length byte exceeds the key length, or a reference outside the
//   data file.
// Records cut off by the end of the file end the journal, as the replay takes them (D2).
#pragma once

#include <cstdint>
#include <span>

#include "isam/error_numbers.hpp"
#include "isam/file_layer_block.hpp"

namespace termello::isam {

// 0 when every record of `journal` (the dialog file's bytes from offset 0) fits fb's files, else
// 10180 (recorded in the error state).
[[nodiscard]] ErrorNumber CheckJournalBeforeReplay(const FileLayerBlock& fb, std::span<const std::uint8_t> journal);

}  // namespace termello::isam
