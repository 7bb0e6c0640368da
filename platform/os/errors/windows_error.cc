/*
 * Maps errno values to Windows numbers in one switch, where several system errors may share a
 * number, so the mapping cannot be reversed.
 */
#include "platform/os/errors/windows_error.h"

#include <cerrno>

namespace platform::os {

uint32_t windows_error_from_errno(int error) {
  switch (error) {
    case 0: return 0;
    case ENOENT: return kErrorFileNotFound;
    case ENOTDIR: return kErrorPathNotFound;
    case EMFILE:
    case ENFILE: return kErrorTooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EISDIR: return kErrorAccessDenied;
    case EBADF: return kErrorInvalidHandle;
    case ENOMEM: return kErrorNotEnoughMemory;
    case EROFS: return kErrorWriteProtect;
    case ETXTBSY: return kErrorSharingViolation;
    // EWOULDBLOCK is the same number as EAGAIN on Linux; a case of its own would not compile.
    case EAGAIN:
    case EDEADLK: return kErrorLockViolation;
    case EEXIST: return kErrorFileExists;
    case EINVAL:
    case EOVERFLOW: return kErrorInvalidParameter;
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return kErrorDiskFull;
    case ENAMETOOLONG: return kErrorFilenameTooLong;
    case ENOLCK: return kErrorNotLocked;
    case EMLINK: return kErrorTooManyLinks;
    // Bit 29 is the mark: EIO (5) becomes 0x20000005 and cannot be taken for 5, access denied.
    default: return 0x20000000u | static_cast<uint32_t>(error);  // marked as not a Windows number
  }
}

}  // namespace platform::os
