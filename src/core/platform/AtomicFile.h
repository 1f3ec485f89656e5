#pragma once

#include <filesystem>
#include <memory>
#include <string_view>

namespace orv {

// A file written in pieces that replaces its target only when committed: the pieces go to a
// temporary file in the target's folder, which Commit flushes to disk and renames over the
// target. Destroyed uncommitted (a failure half-way), it removes the temporary file and the
// target stays as it was. A symbolic link is followed (a dangling one gets its target made);
// a path that is, or leads to, anything but a regular file or nothing is refused. Throws
// EFCreateError with the reason.
class TAtomicFile {
public:
  explicit TAtomicFile(const std::filesystem::path &file);
  ~TAtomicFile();
  TAtomicFile(const TAtomicFile &) = delete;
  TAtomicFile &operator=(const TAtomicFile &) = delete;

  void Write(std::string_view bytes);
  void Commit();

private:
  class TTemp;
  std::filesystem::path FFile;
  std::filesystem::path FTarget;
  std::unique_ptr<TTemp> FTemp;
};

// Replaces the file with bytes, or leaves it as it was: the bytes go to a temporary file in
// the same folder, which is flushed to disk and renamed over the target. A symbolic link is
// followed, so the file it points at is replaced; anything but a regular file is refused.
// Throws EFCreateError with the reason.
void WriteFileAtomically(const std::filesystem::path &file, std::string_view bytes);

// The steps of a save that can fail on their own, for tests that make every save fail where
// the system cannot be made to (a read-only folder as root, a full disk without a mount).
enum class TAtomicFileStep { None, Create, Write, Rename };
// From now on the step fails with the error number (as the system call would), until called
// again with TAtomicFileStep::None. For tests only.
void InjectAtomicFileError(TAtomicFileStep step, int error);

} // namespace orv
