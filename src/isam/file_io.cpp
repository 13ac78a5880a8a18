// Whole reads and writes of the engine's files (see file_io.hpp).
#include "isam/file_io.hpp"

#include "isam/engine_error_state.hpp"

namespace termello::isam {

ErrorNumber WriteAll(EngineErrorState& es, platform::File& file, std::uint64_t offset, const void* data, std::size_t n) {
  const auto w = file.WriteAt(offset, data, n);
  if (!w.ok()) return es.FailDos(w.error, dosfn::kWrite);
  // A short count is how DOS tells a full disk: kept as its DOS error, so that whoever undoes
  // the change knows why it failed.
  if (w.value != n) return es.FailDos(platform::dos::kDiskFull, dosfn::kWrite);
  return 0;
}

ErrorNumber Commit(EngineErrorState& es, platform::File* file) {
  if (file == nullptr) return 0;
  const platform::DosError e = file->Sync();
  if (e != platform::dos::kOk) return es.FailDos(e, dosfn::kCommit);
  return 0;
}

ErrorNumber CommitTogether(EngineErrorState& es, platform::File* a, platform::File* b) {
  platform::File* const files[2] = {a, b};
  const platform::DosError e = platform::SyncTogether(files);
  if (e != platform::dos::kOk) return es.FailDos(e, dosfn::kCommit);
  return 0;
}

ErrorNumber ReadAll(EngineErrorState& es, platform::File& file, std::uint64_t offset, void* data, std::size_t n) {
  const auto r = file.ReadAt(offset, data, n);
  if (!r.ok()) return es.FailDos(r.error, dosfn::kRead);
  if (r.value != n) return es.Fail(err::kShortRead);
  return 0;
}

ErrorNumber CloseFile(EngineErrorState& es, std::unique_ptr<platform::File>& file) {
  if (file == nullptr) return 0;
  const platform::DosError e = file->Close();
  file.reset();
  if (e != platform::dos::kOk) return es.FailDos(e, dosfn::kClose);
  return 0;
}

}  // namespace termello::isam
