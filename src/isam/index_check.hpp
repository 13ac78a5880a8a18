// The invariant checker of an index: walks one key's B-tree and its free chain through the page
// buffer and reports the first rule that is broken. Used by the engine's tests, the data layer's
// tests and the multi-station tests; it changes nothing but the page buffer's cache.
//
// Rules checked: every page is a valid page of its key (count 0..62, length bytes <= k); child
// pointers lie in 1..pages allocated and every page is reached once (no cycle, no sharing);
// all leaves lie at one depth; entries are in strict key order across the whole tree (text, and
// reference for duplicates; unique keys never repeat a text); every page but the root holds at
// least 31 entries and the root at least 1 when the index is not empty; the number of entries
// equals the header's count; the free chain has exactly "number free" pages in 1..pages
// allocated, no page twice, none of them in the tree; tree pages + free pages = pages allocated.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "isam/file_layer_block.hpp"
#include "platform/function_ref.hpp"

namespace termello::isam {

struct IndexCheckResult {
  bool ok = true;
  std::string problem;  // the first broken rule, in plain words (empty when ok)
  std::int32_t entries = 0;
  std::int32_t treePages = 0;
  std::int32_t freePages = 0;
  int height = 0;
};

IndexCheckResult CheckIndex(FileLayerBlock& fb, int key);

// What an entry must agree with beyond the tree's own rules (the data file, for the open's
// check): an empty text for an entry that agrees, else the broken rule in plain words.
using EntryRule = platform::FunctionRef<std::string(std::string_view text, std::int32_t ref)>;

// CheckIndex with every entry, in key order, also offered to `rule`; the first entry it refuses
// ends the walk. With `indexFile` (the index file's bytes from its start, a view of it), a page
// that the page buffer does not hold is taken from there instead of being read on its own: for
// the open's check, which visits every page once. A page the bytes do not hold whole, or that is
// no page, is unreadable.
IndexCheckResult CheckIndex(FileLayerBlock& fb, int key, EntryRule rule);
IndexCheckResult CheckIndex(FileLayerBlock& fb, int key, EntryRule rule, std::span<const std::uint8_t> indexFile);

}  // namespace termello::isam
