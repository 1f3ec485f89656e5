#include "core/map/CMap.h"

#include "core/platform/AtomicFile.h"
#include "core/platform/Cp932.h"
#include "core/text/IntConvert.h"
#include "core/text/StringList.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <fstream>
#include <limits>

namespace orv {
namespace {

const std::string kSignatureLine = "\"MapData\"";
const std::string kOldFormatLine = "\"Reserved\"";
const std::string kOneLayerLine = "20100";
const std::string kLayersLine = "20300";
const std::string kLayerSeparator = "\"Layer\"";

// Cells are indexed with 32-bit numbers everywhere (lines, offsets), so a layer holds at most
// that many.
constexpr int64_t kMaxCells = std::numeric_limits<int32_t>::max();

std::string_view TrimControl(std::string_view s) {
  while (!s.empty() && static_cast<unsigned char>(s.front()) <= 32) {
    s.remove_prefix(1);
  }
  while (!s.empty() && static_cast<unsigned char>(s.back()) <= 32) {
    s.remove_suffix(1);
  }
  return s;
}

// A part of a cell or size line: trimmed, decimal, or the conversion error naming it.
int32_t StrToInt(std::string_view s) {
  if (const auto value = MapCellStrToInt(s)) {
    return *value;
  }
  throw EConvertError(TrimControl(s));
}

// "a,b" cut at the first ","; without one the first part is empty and the second the whole.
TPoint ReadPair(std::string_view Line) {
  const size_t comma = Line.find(',');
  if (comma == std::string_view::npos) {
    return TPoint{StrToInt(std::string_view()), StrToInt(Line)};
  }
  const int32_t x = StrToInt(Line.substr(0, comma));
  return TPoint{x, StrToInt(Line.substr(comma + 1))};
}

std::string PairText(int32_t X, int32_t Y) {
  std::string text(24, '\0'); // two 32-bit numbers and a comma need at most 23
  char *p = std::to_chars(text.data(), text.data() + 11, X).ptr;
  *p++ = ',';
  p = std::to_chars(p, text.data() + text.size(), Y).ptr;
  text.resize(static_cast<size_t>(p - text.data()));
  return text;
}

std::string MapSizeMessage(int64_t Width, int64_t Height) {
  char size[64];
  std::snprintf(size, sizeof size, "%lld,%lld", static_cast<long long>(Width),
                static_cast<long long>(Height));
  static const std::string kBefore = Sjis(u8"マップの大きさ ");
  static const std::string kAfter = Sjis(u8" は扱えません");
  return kBefore + size + kAfter;
}

// Reading a sized text: the part up to Delimiter (or the end), and the position after it.
// Line ends are CR LF, or LF alone as texts from other systems carry them.
std::string_view TakeUntil(std::string_view Text, size_t &Pos, char Delimiter) {
  const size_t start = std::min(Pos, Text.size());
  size_t end = Text.find(Delimiter, start);
  if (end == std::string_view::npos) {
    Pos = Text.size();
    return Text.substr(start);
  }
  Pos = end + 1;
  if (Delimiter == '\n' && end > start && Text[end - 1] == '\r') {
    --end;
  }
  return Text.substr(start, end - start);
}

// Leading blanks are accepted, trailing ones are not; an empty part does not convert.
bool ParseSizedPart(std::string_view Part, int32_t &Value) {
  const auto value = DecimalStrToInt(Part);
  if (value) {
    Value = *value;
  }
  return value.has_value();
}

// The cell lines a sized text can hold after Pos: every line end plus a final unended line.
int64_t CountCellLines(std::string_view Text, size_t Pos) {
  if (Pos >= Text.size()) {
    return 0;
  }
  int64_t lines = 0;
  size_t start = Pos;
  for (size_t i = Pos; i < Text.size(); ++i) {
    if (Text[i] == '\n') {
      ++lines;
      start = i + 1;
    }
  }
  return start < Text.size() ? lines + 1 : lines;
}

} // namespace

EMapSizeError::EMapSizeError(int64_t Width, int64_t Height)
    : EOrvError(MapSizeMessage(Width, Height)) {}

ENotMapError::ENotMapError() : EOrvError(Sjis(u8"SRCのマップファイルではありません")) {}

ENotMapError::ENotMapError(const std::filesystem::path &FileName)
    : EOrvError(FileMessage(Sjis(u8"ファイル \"%s\" は SRCのマップファイルではありません"),
                            FileName, {})) {}

ELayerCountError::ELayerCountError(int64_t Layer)
    : EOrvError(Sjis(u8"レイヤー番号が大きすぎます: ") + std::to_string(Layer) + Sjis(u8" (最大 ") +
                std::to_string(kMaxLayerCount - 1) + ")") {}

namespace {

// Whether the file's first line, as the line list would split it, is the map signature:
// read from the first bytes only, so that any other file costs nothing to refuse.
bool StartsWithSignature(const std::filesystem::path &FileName) {
  std::ifstream in(FileName, std::ios::binary);
  if (!in)
    return true; // the full read reports why the file does not open
  std::string head(kSignatureLine.size() + 1, '\0');
  in.read(head.data(), std::streamsize(head.size()));
  head.resize(size_t(in.gcount()));
  const size_t end = head.find_first_of(std::string_view("\r\n\0", 3));
  return head.substr(0, end) == kSignatureLine;
}

// The lines of a text as the line list splits them (up to a NUL; CR LF, CR or LF end a line),
// found in place. Reading goes forward, so each line is found once.
class TTextLines {
public:
  explicit TTextLines(std::string_view Text) : FText(Text.substr(0, Text.find('\0'))) {
    for (size_t start = 0; start < FText.size(); start = Next(start))
      ++FCount;
  }
  int64_t Count() const { return FCount; }
  // The index of the line read last: where a fault was found.
  int64_t LastIndex() const { return FIndex; }
  std::string_view Get(int64_t Index) const {
    if (Index < FIndex) {
      FIndex = 0;
      FPos = 0;
    }
    for (; FIndex < Index; ++FIndex)
      FPos = Next(FPos);
    const size_t end = FText.find_first_of("\r\n", FPos);
    return FText.substr(FPos, end == std::string_view::npos ? std::string_view::npos : end - FPos);
  }

private:
  size_t Next(size_t Start) const {
    const size_t end = FText.find_first_of("\r\n", Start);
    if (end == std::string_view::npos)
      return FText.size();
    return end + (FText[end] == '\r' && end + 1 < FText.size() && FText[end + 1] == '\n' ? 2 : 1);
  }

  std::string_view FText;
  int64_t FCount = 0;
  mutable int64_t FIndex = 0;
  mutable size_t FPos = 0;
};

} // namespace

// ---- TSRCMapLayer ----

TSRCMapLayer::~TSRCMapLayer() = default;

void TSRCMapLayer::AssignTo(TPersistent *Dest) const {
  auto *dest = dynamic_cast<TSRCMapLayer *>(Dest);
  if (dest == nullptr || dest == this) {
    return;
  }
  dest->FCells = FCells;
  dest->FWidth = FWidth;
  dest->FHeight = FHeight;
}

void TSRCMapLayer::SaveToText(TStringList &Lines) const {
  for (const TPoint &cell : FCells) {
    Lines.Add(PairText(cell.X, cell.Y));
  }
}

bool TSRCMapLayer::LoadFromText(const TStringList &Lines, int32_t Index, std::string & /*Msg*/) {
  LoadCells(Lines, Index, 0);
  return true;
}

template <class TLines>
void TSRCMapLayer::LoadCells(const TLines &Lines, int64_t Index, int64_t Base) {
  const int64_t count = Lines.Count();
  int64_t line = Index;
  for (TPoint &cell : FCells) {
    if (line < 0 || line >= count) {
      throw EListError(line - Base);
    }
    cell = ReadPair(Lines.Get(line));
    ++line;
  }
}

std::vector<TPoint> TSRCMapLayer::ResizedCells(int32_t W, int32_t H) const {
  if (W < 0 || H < 0 || static_cast<int64_t>(W) * H > kMaxCells) {
    throw EMapSizeError(W, H);
  }
  const int32_t newHeight = W > 0 ? H : 0;
  std::vector<TPoint> cells(static_cast<size_t>(W) * static_cast<size_t>(newHeight));
  const int32_t keepW = std::min(W, FWidth);
  const int32_t keepH = std::min(newHeight, FHeight);
  for (int32_t x = 0; x < keepW; ++x) {
    const auto from = FCells.begin() + static_cast<ptrdiff_t>(Offset(x, 0));
    std::copy(from, from + keepH,
              cells.begin() + static_cast<ptrdiff_t>(x) * static_cast<ptrdiff_t>(newHeight));
  }
  return cells;
}

void TSRCMapLayer::TakeCells(std::vector<TPoint> &Cells, int32_t W, int32_t H) noexcept {
  FCells.swap(Cells);
  FWidth = W;
  FHeight = W > 0 ? H : 0;
}

void TSRCMapLayer::SetSize(int32_t W, int32_t H) {
  std::vector<TPoint> cells = ResizedCells(W, H);
  TakeCells(cells, W, H);
}

void TSRCMapLayer::Fill(TPoint Value) { std::fill(FCells.begin(), FCells.end(), Value); }

void TSRCMapLayer::PasteInto(TSRCMapLayer &Dest, int32_t X, int32_t Y) const {
  for (int32_t x = 0; x < FWidth; ++x) {
    const auto from = FCells.begin() + static_cast<ptrdiff_t>(Offset(x, 0));
    std::copy(from, from + FHeight,
              Dest.FCells.begin() + static_cast<ptrdiff_t>(Dest.Offset(X + x, Y)));
  }
}

void TSRCMapLayer::CopyRect(const TSRCMapLayer &Src, int32_t Left, int32_t Top, int32_t Right,
                            int32_t Bottom) {
  if (&Src == this) {
    TSRCMapLayer copy;
    copy.CopyRect(Src, Left, Top, Right, Bottom);
    copy.AssignTo(this);
    return;
  }
  // Drop the old cells first so SetSize has nothing to keep.
  FCells.clear();
  FWidth = 0;
  FHeight = 0;
  SetSize(Right - Left, Bottom - Top);
  for (int32_t x = 0; x < FWidth; ++x) {
    const auto from = Src.FCells.begin() + static_cast<ptrdiff_t>(Src.Offset(Left + x, Top));
    std::copy(from, from + FHeight, FCells.begin() + static_cast<ptrdiff_t>(Offset(x, 0)));
  }
}

std::string TSRCMapLayer::SizedText() const {
  return PairText(FWidth, FHeight) + "\r\n" + AsText();
}

bool TSRCMapLayer::ReadSizedText(std::string_view Text) {
  size_t pos = 0;
  int32_t w = 0;
  int32_t h = 0;
  if (!ParseSizedPart(TakeUntil(Text, pos, ','), w) ||
      !ParseSizedPart(TakeUntil(Text, pos, '\n'), h) || w < 0 || h < 0) {
    return false;
  }
  // Check before sizing, so that a short text claiming a huge block allocates nothing.
  const int64_t cells = static_cast<int64_t>(w) * h;
  if (cells > CountCellLines(Text, pos)) {
    return false;
  }
  // Read into a scratch layer: a cell that does not convert leaves this layer as it was.
  TSRCMapLayer read;
  read.SetSize(w, h);
  for (TPoint &cell : read.FCells) {
    if (!ParseSizedPart(TakeUntil(Text, pos, ','), cell.X) ||
        !ParseSizedPart(TakeUntil(Text, pos, '\n'), cell.Y)) {
      return false;
    }
  }
  FCells = std::move(read.FCells);
  FWidth = read.FWidth;
  FHeight = read.FHeight;
  return true;
}

// ---- TSRCMapData ----

TSRCMapData::~TSRCMapData() = default;

void TSRCMapData::AssignFieldsTo(TSRCDataArray *Dest) const {
  if (auto *dest = dynamic_cast<TSRCMapData *>(Dest)) {
    dest->FOldFormat = FOldFormat;
    return;
  }
  TSRCDataArray::AssignFieldsTo(Dest);
}

TSRCData *TSRCMapData::CreateData(int32_t Index) {
  return PutItem(Index, std::make_unique<TSRCMapLayer>());
}

void TSRCMapData::SaveToText(TStringList & /*Lines*/) const {
  throw EOrvError(Sjis(u8"マップにはテキスト形式がありません"));
}

bool TSRCMapData::LoadFromText(const TStringList & /*Lines*/, int32_t /*Index*/,
                               std::string & /*Msg*/) {
  throw EOrvError(Sjis(u8"マップにはテキスト形式がありません"));
}

int32_t TSRCMapData::Width() const { return Count() > 0 ? Layers(0)->Width() : 0; }

int32_t TSRCMapData::Height() const { return Count() > 0 ? Layers(0)->Height() : 0; }

void TSRCMapData::SetSize(int32_t W, int32_t H) {
  std::vector<std::vector<TPoint>> cells;
  cells.reserve(size_t(Count()));
  for (int32_t i = 0; i < Count(); ++i) {
    cells.push_back(Layers(i)->ResizedCells(W, H));
  }
  for (int32_t i = 0; i < Count(); ++i) {
    Layers(i)->TakeCells(cells[size_t(i)], W, H);
  }
}

TSRCMapLayer *TSRCMapData::AddLayer() {
  const int32_t w = Width();
  const int32_t h = Height();
  auto *layer = static_cast<TSRCMapLayer *>(Add());
  layer->SetSize(w, h);
  return layer;
}

int32_t TSRCMapData::UsedLayerCount() const {
  int32_t count = Count();
  while (count > 1) {
    const TSRCMapLayer &layer = *Layers(count - 1);
    bool empty = true;
    for (int32_t x = 0; x < layer.Width() && empty; ++x) {
      for (int32_t y = 0; y < layer.Height(); ++y) {
        if (layer.Cells(x, y) != EmptyCell) {
          empty = false;
          break;
        }
      }
    }
    if (!empty) {
      break;
    }
    --count;
  }
  return count;
}

template <class TAdd> void TSRCMapData::WriteLines(int32_t LayerCount, const TAdd &Add) const {
  if (Count() == 0) {
    throw EOrvError(Sjis(u8"マップにレイヤーがありません"));
  }
  if (LayerCount < 1 || LayerCount > Count()) {
    throw EListError(LayerCount);
  }
  Add(kSignatureLine);
  if (FOldFormat) {
    Add(kOldFormatLine);
  } else {
    Add(LayerCount == 1 ? kOneLayerLine : kLayersLine);
  }
  Add(PairText(Width(), Height()));
  for (int32_t i = 0; i < LayerCount; ++i) {
    if (i > 0) {
      Add(kLayerSeparator);
    }
    for (const TPoint &cell : Layers(i)->FCells) {
      Add(PairText(cell.X, cell.Y));
    }
  }
}

void TSRCMapData::SaveToLines(TStringList &Lines, int32_t LayerCount) const {
  WriteLines(LayerCount, [&Lines](std::string_view Line) { Lines.Add(std::string(Line)); });
}

void TSRCMapData::SaveToFile(const std::filesystem::path &FileName) const {
  SaveToFile(FileName, Count());
}

// The file's text is built straight from the cells, without a list of lines first: the text
// is all the memory a save takes.
void TSRCMapData::SaveToFile(const std::filesystem::path &FileName, int32_t LayerCount) const {
  std::string text;
  text.reserve(size_t(std::max(LayerCount, 0)) * size_t(Width()) * size_t(Height()) * 6 + 64);
  WriteLines(LayerCount, [&text](std::string_view Line) {
    text += Line;
    text += "\r\n";
  });
  WriteFileAtomically(FileName, text);
}

void TSRCMapData::LoadFromFile(const std::filesystem::path &FileName) {
  Clear();
  LoadFromFileText(ReadTextFileBytes(FileName));
}

void TSRCMapData::LoadFromLines(const TStringList &Lines) { ReadLines(Lines); }

void TSRCMapData::LoadFromFileText(std::string_view Text) { ReadLines(TTextLines(Text)); }

// Index errors count lines as if the signature, format and size lines had been removed one by
// one; the list itself is left as it is, since removing them would move every cell line.
template <class TLines> void TSRCMapData::ReadLines(const TLines &Lines) {
  Clear();
  const int64_t count = Lines.Count();
  if (count < 1) {
    throw EListError(0);
  }
  if (Lines.Get(0) != kSignatureLine) {
    return; // not a map: no layers, OldFormat untouched
  }
  if (count < 2) {
    throw EListError(0);
  }
  FOldFormat = Lines.Get(1) == kOldFormatLine;
  if (count < 3) {
    throw EListError(0);
  }
  const std::string_view line = Lines.Get(2);
  const size_t comma = line.find(',');
  const int32_t w =
      StrToInt(comma == std::string::npos ? std::string_view() : line.substr(0, comma));
  const int32_t h = StrToInt(comma == std::string::npos ? line : line.substr(comma + 1));
  // A size of 0 would give layers that never advance through the lines.
  if (w <= 0 || h <= 0) {
    throw EMapSizeError(w, h);
  }
  ReadLayers(Lines, 3, w, h);
}

// At least two lines begin a layer, so that one stray line at the end is ignored; but the
// first layer, and a layer after a separator, of a map of one cell is one line.
template <class TLines>
void TSRCMapData::ReadLayers(const TLines &Lines, int64_t First, int32_t W, int32_t H) {
  const int64_t cells = static_cast<int64_t>(W) * H;
  const int64_t count = Lines.Count() - First;
  const int64_t announced = std::min<int64_t>(cells, 2);
  if (count < announced) {
    return; // no cell lines: the file reads as no layers
  }
  // A size that promises more cells than there are lines fails before anything is allocated.
  if (cells > count) {
    throw EListError(count);
  }
  int64_t position = 0;
  bool separated = true;
  while (count - position >= (separated ? announced : 2)) {
    TSRCMapLayer *layer = static_cast<TSRCMapLayer *>(Add());
    layer->SetSize(W, H);
    layer->LoadCells(Lines, First + position, First);
    position += cells;
    if (position >= count) {
      break;
    }
    // The separator is optional: without it the next layer begins right here.
    separated = Lines.Get(First + position) == kLayerSeparator;
    if (separated) {
      ++position;
    }
  }
}

std::unique_ptr<TSRCMapData> ReadMapFile(const std::filesystem::path &FileName) {
  std::error_code ec;
  if (std::filesystem::is_regular_file(FileName, ec) && !StartsWithSignature(FileName))
    throw ENotMapError(FileName);
  const std::string text = ReadTextFileBytes(FileName);
  const TTextLines lines(text);
  // An empty file or another kind of text is reported as such, not as a broken map.
  if (lines.Count() == 0 || lines.Get(0) != kSignatureLine) {
    throw ENotMapError(FileName);
  }
  auto map = std::make_unique<TSRCMapData>();
  try {
    map->ReadLines(lines);
  } catch (const EOrvError &e) {
    // Every fault is found on the line read last: a cell, or the size line a size fault is on.
    throw EFileContentError(FileName, lines.LastIndex() + 1, e);
  }
  if (map->Count() == 0) {
    throw ENotMapError(FileName);
  }
  return map;
}

} // namespace orv
