#pragma once

#include <filesystem>
#include <string_view>

namespace orv {

// Replaces the file with bytes, or leaves it as it was: the bytes go to a temporary file in
// the same folder, which is flushed to disk and renamed over the target. A symbolic link is
// followed, so the file it points at is replaced. Throws EFCreateError with the reason.
void WriteFileAtomically(const std::filesystem::path &file, std::string_view bytes);

// The steps of a save that can fail on their own, for tests that make every save fail where
// the system cannot be made to (a read-only folder as root, a full disk without a mount).
enum class TAtomicFileStep { None, Create, Write, Rename };
// From now on the step fails with the error number (as the system call would), until called
// again with TAtomicFileStep::None. For tests only.
void InjectAtomicFileError(TAtomicFileStep step, int error);

} // namespace orv
