// The save file of a rebuild (the data name with "SAV", or the separate save name, which may lie
// on another drive). The data file is set aside there before the files are made anew, and the
// save file goes only when the rebuilt files are durable; while it exists it holds the database,
// so that a rebuild cut off by a crash or a power cut at any point is taken up again:
//   1. Setting aside: the data file is renamed to the save name. On another drive (the rename
//      refused as a missing file or path, or not the same device) it is copied to the save name
//      with "SA$", that copy committed and closed, renamed to the save name, and only then the
//      data file and the old index file are removed. Every change of names is followed by a
//      commit of the folders concerned, so that no removal can reach the disk before what it
//      relies on.
//   2. Dropping: the rebuilt data and index files are committed by the caller (the DirtyFlag
//      still 1), their folders committed, then the save file is removed and its folder committed.
// So a save file beside a data file that is missing, unreadable, marked dirty or without a record
// in use (as MakeFileBlock leaves it) means a rebuild was cut off: RebuildCutOff. A data file
// byte for byte the same as the save file is the moment between the copy and the removal of the
// data file. In both cases the save file is the database, and the next rebuild starts from it.
#pragma once

#include <string_view>

#include "isam/error_numbers.hpp"
#include "isam/file_names.hpp"
#include "platform/file_system.hpp"

namespace termello::isam {

class Engine;

// Step 1 (step 3 of the rebuild): 10399 for a rename refused otherwise, 10410 without a separate
// save name or data file, 10420 without memory for the copy buffer, a DOS error of any other call.
[[nodiscard]] ErrorNumber SetAside(Engine& engine, const FileNames& names);
// Step 2, after the caller committed the rebuilt files.
[[nodiscard]] ErrorNumber DropSaveFile(Engine& engine, const FileNames& names);
// True when the save file exists and the data file beside it is what a cut-off rebuild left (or a
// byte-for-byte copy of it): the save file then holds the database.
bool SaveFileHoldsTheDatabase(Engine& engine, const FileNames& names);
// For the open of fileblock `name` ("data;index[;save]"): a rebuild was cut off and must be run
// again before the files are used. Costs one look-up when there is no save file.
bool RebuildCutOff(platform::FileSystem& files, std::string_view name);

}  // namespace termello::isam
