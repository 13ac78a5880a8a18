// errno becomes the DOS code the program's messages and the engine expect.
#include <gtest/gtest.h>

#include <cerrno>

#include "platform/dos_error.hpp"

namespace termello::platform {
namespace {

// Runs a table of errno values through DosErrorFromErrno, where several values may share one DOS
// code and 0 has to stay kOk.
TEST(DosErrorFromErrno, MapsTheFailuresCallersTellApart) {
  struct Case {
    int err;
    DosError expected;
  };
  // EAGAIN is what a refused non-blocking lock reports, so it must become a lock violation and
  // stay distinct from EBUSY, a sharing violation. EPIPE shares the general failure code with EIO.
  const Case cases[] = {
      {0, dos::kOk},
      {ENOENT, dos::kFileNotFound},     {ENOTDIR, dos::kPathNotFound},
      {EMFILE, dos::kTooManyOpenFiles}, {ENFILE, dos::kTooManyOpenFiles},
      {EACCES, dos::kAccessDenied},     {EPERM, dos::kAccessDenied},
      {EROFS, dos::kAccessDenied},      {EISDIR, dos::kAccessDenied},
      {EBADF, dos::kInvalidHandle},     {ENOMEM, dos::kInsufficientMemory},
      {ENOSPC, dos::kDiskFull},         {EDQUOT, dos::kDiskFull},
      {EEXIST, dos::kFileExists},       {EAGAIN, dos::kLockViolation},
      {EXDEV, dos::kNotSameDevice},     {EIO, dos::kGeneralFailure},
      {EBUSY, dos::kSharingViolation},
      {ENOEXEC, dos::kInvalidFormat},   {EPIPE, dos::kGeneralFailure},
  };
  for (const Case& c : cases) EXPECT_EQ(DosErrorFromErrno(c.err), c.expected) << "errno " << c.err;
}

}  // namespace
}  // namespace termello::platform
