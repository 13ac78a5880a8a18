// errno -> DOS error code. Every POSIX failure is turned into the caller's number here, once, so
// that nothing above the platform layer ever looks at errno.
#include "platform/dos_error.hpp"

#include <cerrno>

namespace termello::platform {

DosError DosErrorFromErrno(int err) {
  switch (err) {
    case 0: return dos::kOk;
    case ENOENT: return dos::kFileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP: return dos::kPathNotFound;
    case EMFILE:
    case ENFILE: return dos::kTooManyOpenFiles;
    // A read-only mount is reported like a read-only file: the program's messages for
    // "access denied" fit it better than the critical-error path of "write protect".
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case ENOTEMPTY:
    case ETXTBSY: return dos::kAccessDenied;
    case EBADF: return dos::kInvalidHandle;
    case ENOMEM: return dos::kInsufficientMemory;
    case ENOEXEC: return dos::kInvalidFormat;
    case EXDEV: return dos::kNotSameDevice;
    case EBUSY: return dos::kSharingViolation;
    case EAGAIN: return dos::kLockViolation;
    case EEXIST: return dos::kFileExists;
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return dos::kDiskFull;
    case EIO:
    default: return dos::kGeneralFailure;
  }
}

}  // namespace termello::platform
