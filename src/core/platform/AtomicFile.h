#pragma once

#include <filesystem>
#include <string_view>

namespace orv {

// Replaces the file with bytes, or leaves it as it was: the bytes go to a temporary file in
// the same folder, which is flushed to disk and renamed over the target. A symbolic link is
// followed, so the file it points at is replaced. Throws EFCreateError with the reason.
void WriteFileAtomically(const std::filesystem::path &file, std::string_view bytes);

} // namespace orv
