// Deleting, renaming and copying files.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "port/win32/files.h"
#include "win32/files/native_path.h"
#include "win32/handle.h"

using namespace port::win32;

namespace {

// Inode numbers repeat across file systems, so the device has to match as well.
bool same_file(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// Copies the bytes of a regular file into a new file at to, no more than the
// source held when it was opened. The new file is removed again when the
// copy fails half-way.
BOOL copy_contents(const std::string& from, const std::string& to, bool fail_if_exists, bool sync) {
  // O_NONBLOCK keeps the open from hanging on a pipe without a writer, and O_NOCTTY keeps a
  // terminal from becoming the controlling one. The check below then turns away whatever is not a
  // regular file.
  const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (in < 0) return fail_with_errno(from);
  struct stat src {};
  if (::fstat(in, &src) != 0 || !S_ISREG(src.st_mode)) {
    ::close(in);
    return fail_with(ERROR_ACCESS_DENIED);
  }
  struct stat dst {};
  if (::stat(to.c_str(), &dst) == 0) {
    // stat follows links, so a link to the source counts as the source too. This must come before
    // the open below, where O_TRUNC would empty the file about to be read.
    if (same_file(src, dst)) {
      ::close(in);
      return fail_with(ERROR_SHARING_VIOLATION);
    }
    if (fail_if_exists) {
      ::close(in);
      return fail_with(ERROR_FILE_EXISTS);
    }
    if (S_ISDIR(dst.st_mode)) {
      ::close(in);
      return fail_with(ERROR_ACCESS_DENIED);
    }
  }
  // O_EXCL covers a file that appears after the stat above: the open then fails with EEXIST
  // instead of overwriting it.
  const int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | (fail_if_exists ? O_EXCL : O_TRUNC),
                         src.st_mode & 07777);
  if (out < 0) {
    // Saved first, because close may change errno.
    const int err = errno;
    ::close(in);
    SetLastError(err == EEXIST ? ERROR_FILE_EXISTS : file_error(err, to));
    return FALSE;
  }
  char buf[65536];
  int err = 0;
  // Counts down from the size taken at opening, so a source that grows meanwhile is not followed.
  // With full reads, 100000 bytes take two rounds, 65536 and then 34464.
  for (off_t left = src.st_size; left > 0;) {
    const ssize_t n = ::read(in, buf, static_cast<size_t>(std::min<off_t>(left, sizeof buf)));
    if (n < 0) {
      if (errno == EINTR) continue;
      err = errno;
      break;
    }
    if (n == 0) break;
    left -= n;
    ssize_t off = 0;
    // write may accept fewer bytes than offered, so the rest is offered again from off.
    while (off < n) {
      const ssize_t w = ::write(out, buf + off, static_cast<size_t>(n - off));
      if (w < 0) {
        if (errno == EINTR) continue;
        err = errno;
        break;
      }
      off += w;
    }
    if (err) break;
  }
  if (!err && sync && ::fsync(out) != 0) err = errno;
  ::close(in);
  // Some file systems report a failed write only at close. An earlier error is kept, as it is
  // nearer to the cause.
  if (::close(out) != 0 && !err) err = errno;
  if (err) {
    ::unlink(to.c_str());
    // win32_error_from_errno has no case for EDQUOT and would return ERROR_GEN_FAILURE.
    SetLastError(err == EDQUOT ? ERROR_DISK_FULL : win32_error_from_errno(err));
    return FALSE;
  }
  return TRUE;
}

}  // namespace

BOOL DeleteFileW(LPCWSTR path) {
  const std::string native = native_path(path);
  if (native.empty()) return fail_with(ERROR_PATH_NOT_FOUND);
  if (::unlink(native.c_str()) != 0) return fail_with_errno(native);
  return TRUE;
}

BOOL MoveFileExW(LPCWSTR from, LPCWSTR to, DWORD flags) {
  if (from == nullptr || to == nullptr || (flags & MOVEFILE_DELAY_UNTIL_REBOOT))
    return fail_with(ERROR_INVALID_PARAMETER);
  const std::string src = native_path(from);
  const std::string dst = native_path(to);
  struct stat src_st {};
  // lstat looks at a link itself, so a link whose target is gone can still be moved.
  if (::lstat(src.c_str(), &src_st) != 0) return fail_with_errno(src);
  const bool replace = (flags & MOVEFILE_REPLACE_EXISTING) != 0;

  int rc;
  if (replace) {
    struct stat dst_st {};
    // A folder is never replaced, not even by a folder.
    if (::stat(dst.c_str(), &dst_st) == 0 && S_ISDIR(dst_st.st_mode) && !same_file(src_st, dst_st))
      return fail_with(ERROR_ACCESS_DENIED);
    rc = ::rename(src.c_str(), dst.c_str());
  } else {
    // The kernel checks for an existing target and renames in one step, so no other process can
    // create the target in between.
    rc = ::renameat2(AT_FDCWD, src.c_str(), AT_FDCWD, dst.c_str(), RENAME_NOREPLACE);
    if (rc != 0 && errno == EINVAL) {
      // A file system without RENAME_NOREPLACE: check, then rename.
      struct stat dst_st {};
      // lstat also notices a link that points nowhere, which stat would report as missing.
      if (::lstat(dst.c_str(), &dst_st) == 0) return fail_with(ERROR_ALREADY_EXISTS);
      rc = ::rename(src.c_str(), dst.c_str());
    }
  }
  if (rc != 0) {
    const int err = errno;
    if (err == EEXIST || err == ENOTEMPTY) return fail_with(ERROR_ALREADY_EXISTS);
    // rename cannot cross file systems. With the caller's permission a file is copied instead, and
    // the source is unlinked only after the copy has succeeded. Folders are not copied.
    if (err == EXDEV && (flags & MOVEFILE_COPY_ALLOWED) && !S_ISDIR(src_st.st_mode)) {
      if (!copy_contents(src, dst, !replace, (flags & MOVEFILE_WRITE_THROUGH) != 0)) return FALSE;
      if (::unlink(src.c_str()) != 0) return fail_with_errno(src);
    } else {
      // The source was found by lstat above, so ENOENT is put down to the destination path, and
      // file_error then looks at that path's folder.
      SetLastError(file_error(err, err == ENOENT ? dst : src));
      return FALSE;
    }
  }
  if (flags & MOVEFILE_WRITE_THROUGH) {
    // The moved file's bytes first, then the folder entries that name it.
    if (!S_ISDIR(src_st.st_mode)) {
      const int fd = ::open(dst.c_str(), O_RDONLY | O_CLOEXEC);
      if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
      }
    }
    if (!sync_parent_folder(dst)) return fail_with(win32_error_from_errno(errno));
    sync_parent_folder(src);
  }
  return TRUE;
}

// Without the replace flag an existing destination makes the move fail, also when it falls back to
// a copy.
BOOL MoveFileW(LPCWSTR from, LPCWSTR to) { return MoveFileExW(from, to, MOVEFILE_COPY_ALLOWED); }

BOOL CopyFileW(LPCWSTR from, LPCWSTR to, BOOL fail_if_exists) {
  if (from == nullptr || to == nullptr) return fail_with(ERROR_INVALID_PARAMETER);
  return copy_contents(native_path(from), native_path(to), fail_if_exists != FALSE, false);
}
