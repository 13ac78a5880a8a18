// Whether the files a fileblock has open are still the ones their names stand for. A rebuild at
// another station, or a user who copies or renames database files, leaves a station with files
// that nobody opens any more: whatever it wrote there would be lost without a word. Its next
// fileblock lock finds out: the (device, inode) of every open file (data, index, dialog) is
// compared with that of its name on disk. A name that is gone, or names another file, counts as
// replaced; a file system that cannot tell counts as unchanged.
#pragma once

#include "isam/file_layer_block.hpp"

namespace termello::isam {

bool FilesReplaced(const FileLayerBlock& fb);

}  // namespace termello::isam
