// The key operations of the file layer: one B-tree of (key text, reference) entries per key of
// a fileblock, pages through the page buffer.
//
// Every operation names the fileblock and the key number (1..number of keys, else 10164), clears
// the EngineErrorState first, checks the fileblock (10455, 10445) and goes through one lock step:
// reading operations hold the implicit read lock (10399), AddKey and DeleteKey require the write
// lock (10398). The result is 0 or the error number, which is also left in the error state.
// Expected outcomes are class-1 numbers (10200, 10210, 10220, 10230, 10250, 10260, 10270, 10280,
// 10285). A page on disk that is not a page of its key, a child pointer outside 1..pages
// allocated, or a path deeper than 8 levels (a cycle) is 10010; a bad free-chain link is 10170.
//
// Tree rules: a page holds at most 62 entries and every page but the root at least 31. AddKey
// balances a full page with one sibling before it splits (31 | 1 | 31, the new page on the right)
// and grows the tree only at the root; DeleteKey replaces an inner entry by its predecessor,
// repairs an under-full page by borrowing from or merging with a sibling, and shrinks the tree
// only at the root. Freed pages are reused first.
//
// Key position: AddKey and DeleteKey mark that key's position invalid; NextKey / PrevKey then
// re-find it from the entry the caller passes back, so a walk survives changes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "isam/error_numbers.hpp"
#include "isam/file_layer_block.hpp"

namespace termello::isam {

// Inserts (text, ref). 10125 text longer than the key length, 10230 the entry exists (unique:
// same text; duplicates: same text and reference).
[[nodiscard]] ErrorNumber AddKey(FileLayerBlock& fb, int key, std::string_view text, std::int32_t ref);
// Removes (text, ref); for a unique key the reference is not compared. 10220 not found (also
// for a text longer than the key, which cannot be stored).
[[nodiscard]] ErrorNumber DeleteKey(FileLayerBlock& fb, int key, std::string_view text, std::int32_t ref);

// Exact search; sets the position. Unique key: text match, `ref` gets the stored reference.
// Duplicates: (text, ref) match, otherwise the next entry with the same text (ref updated).
// 10200 not found.
[[nodiscard]] ErrorNumber FindKey(FileLayerBlock& fb, int key, std::string_view text, std::int32_t& ref);
// First entry with text >= `text` (all duplicates of the text follow). 10210 none.
[[nodiscard]] ErrorNumber SearchKey(FileLayerBlock& fb, int key, std::string_view text, std::int32_t& ref,
                      std::string& found);
// Exact search on (text, ref); if not found, direction > 0 gives the next greater entry,
// < 0 the greatest smaller one (10250 / 10260 when there is none), 0 error 10270. `text` and
// `ref` receive the entry.
[[nodiscard]] ErrorNumber SearchKeyWithDirection(FileLayerBlock& fb, int key, std::string& text,
                                   std::int32_t& ref, int direction);
// SearchKey; when no entry is >= text, the last entry (10210 only for an empty index).
[[nodiscard]] ErrorNumber SearchKeyOrLast(FileLayerBlock& fb, int key, std::string& text, std::int32_t& ref);
// Next / previous entry from the position; `ref` and `text` pass in the last entry the caller
// got (used when the position must be re-found) and receive the entry. 10250 / 10260 at the
// end, the position becoming none.
[[nodiscard]] ErrorNumber NextKey(FileLayerBlock& fb, int key, std::int32_t& ref, std::string& text);
[[nodiscard]] ErrorNumber PrevKey(FileLayerBlock& fb, int key, std::int32_t& ref, std::string& text);
// Position none (valid): NextKey gives the first entry, PrevKey the last.
[[nodiscard]] ErrorNumber ClearKey(FileLayerBlock& fb, int key);
// Entries in the index (from the header).
[[nodiscard]] ErrorNumber UsedKeys(FileLayerBlock& fb, int key, std::int32_t& count);
// True when the entry exists (for a unique key: the text); the position is not changed. False
// also on an error (then left in the error state).
bool KeyExists(FileLayerBlock& fb, int key, std::string_view text, std::int32_t ref);
// Approximate position 0..scale of the entry. 10425 scale 0, 10285 empty index.
[[nodiscard]] ErrorNumber KeyPositionOf(FileLayerBlock& fb, int key, std::string_view text, std::int32_t ref,
                          std::int32_t scale, std::int32_t& position);
// Approximate entry at position p of scale s (1 <= s, 0 <= p <= s, else 10420). 10280 empty.
[[nodiscard]] ErrorNumber KeyAtPosition(FileLayerBlock& fb, int key, std::int32_t position, std::int32_t scale,
                          std::string& text, std::int32_t& ref);

// The check of one key when its fileblock is opened (a reading operation), cheap enough for
// every open: the pages on the leftmost and the rightmost path from the root are read - the ones
// the first search and the last entry need anyway, which then stay in the page buffer. Each must
// be a page of the key with 1..62 entries (31 or more below the root) in strict key order whose
// references lie in the data file (1..NumberAllocated), inner entries with a child, and both
// paths must reach a leaf at the same depth within 8 levels. Then the key's free page chain is
// followed at most "number free" steps, as the data file's (CheckFreeChain). 10010 for a broken
// page rule, 10170 for the chain, else the error of the read.
[[nodiscard]] ErrorNumber CheckKeyAtOpen(FileLayerBlock& fb, int key);

// The number AddRecord gives a record's auto-number field. `builtKey` is the record's key text
// as BuildKey made it; its last 5 characters are the number part, the rest the prefix. The
// result is the highest number behind the prefix + step (start when there is none, or when the
// sum falls below start); 24592 (6010h) when it would pass 2^31 - 1.
[[nodiscard]] ErrorNumber AutoNumber(FileLayerBlock& fb, int key, std::string_view builtKey, std::int32_t start,
                       std::int32_t step, std::int32_t& result);

}  // namespace termello::isam
