// The identity of a fileblock's open files against their names (see file_identity.hpp).
#include "isam/file_identity.hpp"

#include "isam/engine.hpp"
#include "platform/file_system.hpp"

namespace termello::isam {

namespace {

bool Replaced(const FileLayerBlock& fb, const DosFile& f) {
  if (!f.IsOpen()) return false;
  const auto open = f.file->Identity();
  if (!open.ok()) return false;  // nothing to compare with
  const auto onDisk = fb.Files().IdentityOf(f.name);
  return !onDisk.ok() || !(onDisk.value == open.value);
}

}  // namespace

bool FilesReplaced(const FileLayerBlock& fb) {
  return Replaced(fb, fb.data) || Replaced(fb, fb.index) || Replaced(fb, fb.dialog);
}

}  // namespace termello::isam
