#include "core/render/PngWriter.h"

#include "core/platform/AtomicFile.h"
#include "core/platform/Errors.h"

#include <png.h>

#include <csetjmp>
#include <cstring>
#include <exception>
#include <stdexcept>
#include <vector>

namespace orv {

namespace {

// Chosen by measurement on chip maps: level 1 with the Up filter compresses map pictures
// about as well as the defaults in a fraction of the time.
constexpr int kCompressionLevel = 1;
constexpr int kFilters = PNG_FILTER_UP;
constexpr size_t kCompressionBuffer = size_t(1) << 20;

} // namespace

class TPngWriter::TState {
public:
  explicit TState(const std::filesystem::path &FileName) : File(FileName) {}
  ~TState() { png_destroy_write_struct(&Png, &Info); }
  TState(const TState &) = delete;
  TState &operator=(const TState &) = delete;

  TAtomicFile File;
  png_structp Png = nullptr;
  png_infop Info = nullptr;
  std::exception_ptr WriteError;
  bool Failed = false;

  static void OnWrite(png_structp Png, png_bytep Data, size_t Size);
};

void TPngWriter::TState::OnWrite(png_structp Png, png_bytep Data, size_t Size) {
  auto *state = static_cast<TState *>(png_get_io_ptr(Png));
  bool failed = false;
  try {
    state->File.Write(std::string_view(reinterpret_cast<const char *>(Data), Size));
  } catch (...) {
    state->WriteError = std::current_exception();
    failed = true;
  }
  // Outside the handler: the jump back must not leave a C++ handler half-run.
  if (failed)
    png_error(Png, "write");
}

namespace {

[[noreturn]] void OnPngError(png_structp Png, png_const_charp) { png_longjmp(Png, 1); }
void OnPngWarning(png_structp, png_const_charp) {}

void OnPngFlush(png_structp) {}

// libpng reports an error by a long jump back to the last setjmp: every call into it goes
// through here, where the jump passes no object that needs destroying.
template <class TArg> bool Guarded(png_structp Png, void (*Call)(png_structp, TArg), TArg Arg) {
  if (setjmp(png_jmpbuf(Png)))
    return false;
  Call(Png, Arg);
  return true;
}

struct THeader {
  png_infop Info;
  png_uint_32 Width, Height;
};

void WriteHeader(png_structp Png, const THeader *H) {
  // A long map is wider than libpng's default limit of a million pixels a side.
  png_set_user_limits(Png, 0x7FFFFFFF, 0x7FFFFFFF);
  png_set_IHDR(Png, H->Info, H->Width, H->Height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_compression_level(Png, kCompressionLevel);
  png_set_filter(Png, PNG_FILTER_TYPE_BASE, kFilters);
  png_set_compression_buffer_size(Png, kCompressionBuffer);
  png_write_info(Png, H->Info);
  // Pixels are the words 0x00RRGGBB, bytes blue, green, red, unused in memory.
  png_set_bgr(Png);
  png_set_filler(Png, 0, PNG_FILLER_AFTER);
}

struct TRows {
  png_bytepp Rows;
  png_uint_32 Count;
};

void WriteRowsCall(png_structp Png, const TRows *R) { png_write_rows(Png, R->Rows, R->Count); }
void WriteEndCall(png_structp Png, png_infop Info) { png_write_end(Png, Info); }

} // namespace

TPngWriter::TPngWriter(const std::filesystem::path &FileName, int32_t Width, int32_t Height)
    : FFileName(FileName), FWidth(Width), FHeight(Height) {
  if (Width < 1 || Height < 1)
    throw std::invalid_argument("TPngWriter: empty picture");
  FState = std::make_unique<TState>(FileName);
  TState &s = *FState;
  s.Png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &s, OnPngError, OnPngWarning);
  if (s.Png)
    s.Info = png_create_info_struct(s.Png);
  if (!s.Png || !s.Info)
    throw std::bad_alloc();
  png_set_write_fn(s.Png, &s, TState::OnWrite, OnPngFlush);
  const THeader header{s.Info, png_uint_32(Width), png_uint_32(Height)};
  if (!Guarded(s.Png, WriteHeader, &header))
    Fail();
}

TPngWriter::~TPngWriter() = default;

void TPngWriter::Fail() {
  FState->Failed = true;
  if (FState->WriteError)
    std::rethrow_exception(FState->WriteError);
  throw EWriteError(FFileName);
}

void TPngWriter::WriteRows(const TABitmap &Rows, int32_t First, int32_t Count) {
  if (FState->Failed)
    throw EWriteError(FFileName);
  if (Rows.Width() != FWidth || First < 0 || Count < 0 || First + Count > Rows.Height() ||
      Count > FHeight - FRowsWritten)
    throw std::invalid_argument("TPngWriter: rows outside the picture");
  std::vector<png_bytep> rows(static_cast<size_t>(Count));
  for (int32_t i = 0; i < Count; ++i)
    rows[size_t(i)] = reinterpret_cast<png_bytep>(const_cast<uint32_t *>(Rows.ScanLine(First + i)));
  const TRows call{rows.data(), png_uint_32(Count)};
  if (!Guarded(FState->Png, WriteRowsCall, &call))
    Fail();
  FRowsWritten += Count;
}

void TPngWriter::Finish() {
  if (FState->Failed)
    throw EWriteError(FFileName);
  if (FRowsWritten != FHeight)
    throw std::logic_error("TPngWriter: rows missing");
  if (!Guarded(FState->Png, WriteEndCall, FState->Info))
    Fail();
  FState->File.Commit();
}

} // namespace orv
