#pragma once

// An 8-bit RGB PNG written row by row as the rows are made, so that a picture of any height
// costs only the rows in hand. The file replaces its target only once every row is written.

#include "core/render/ABitmap.h"

#include <cstdint>
#include <filesystem>
#include <memory>

namespace orv {

class TPngWriter {
public:
  // Opens the file for a Width by Height picture (both at least 1). Throws EFCreateError.
  TPngWriter(const std::filesystem::path &FileName, int32_t Width, int32_t Height);
  ~TPngWriter();
  TPngWriter(const TPngWriter &) = delete;
  TPngWriter &operator=(const TPngWriter &) = delete;

  // The next Count rows of the picture, rows First.. of Rows, which is Width pixels wide.
  void WriteRows(const TABitmap &Rows, int32_t First, int32_t Count);
  // Ends the picture and replaces the target; throws when rows are missing.
  void Finish();
  int32_t RowsWritten() const { return FRowsWritten; }

private:
  class TState;
  [[noreturn]] void Fail();
  std::filesystem::path FFileName;
  int32_t FWidth;
  int32_t FHeight;
  int32_t FRowsWritten = 0;
  std::unique_ptr<TState> FState;
};

} // namespace orv
