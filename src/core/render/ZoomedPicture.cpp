#include "core/render/ZoomedPicture.h"

#include <algorithm>
#include <cmath>

namespace orv {

namespace {

int32_t ClampIndex(int64_t V, int32_t Size) {
  return int32_t(std::clamp<int64_t>(V, 0, int64_t(Size) - 1));
}

// The bounding rectangle of both, where an empty one adds nothing.
QRect Joined(const QRect &A, const QRect &B) {
  if (A.isEmpty()) {
    return B;
  }
  if (B.isEmpty()) {
    return A;
  }
  return A | B;
}

constexpr uint32_t kLanes = 0x00FF00FF;

// Two bytes of each of the four pixels side by side in 16-bit lanes: the same arithmetic as
// the byte-wise bilinear stretch, since no lane can exceed 255 * 255.
inline uint32_t Blend(uint32_t P00, uint32_t P10, uint32_t P01, uint32_t P11, uint32_t Fx,
                      uint32_t Fy) {
  const uint32_t Top = ((P00 * (255 - Fx) + P10 * Fx) >> 8) & kLanes;
  const uint32_t Bottom = ((P01 * (255 - Fx) + P11 * Fx) >> 8) & kLanes;
  return ((Top * (255 - Fy) + Bottom * Fy) >> 8) & kLanes;
}

// Source rows read per band: two cell rows, so that a band never needs more than the tiles
// of two rows of cells.
constexpr int32_t kBandRows = 64;

} // namespace

TPictureSource::~TPictureSource() = default;

void TBitmapSource::ReadPicture(int32_t X, int32_t Y, TABitmap &Into) {
  if (FBitmap)
    Into.CopyRect(0, 0, *FBitmap, X, Y, Into.Width(), Into.Height());
}

void TZoomedPicture::SetSource(TPictureSource *Source, bool Bilinear, int32_t FullWidth,
                               int32_t FullHeight) {
  FSource = Source;
  FBilinear = Bilinear;
  FFullWidth = std::max(FullWidth, 0);
  FFullHeight = std::max(FullHeight, 0);
  FSourceWidth = Source ? Source->PictureWidth() : 0;
  FSourceHeight = Source ? Source->PictureHeight() : 0;
  FIdentity = FSourceWidth == FFullWidth && FSourceHeight == FFullHeight;
  FWindow = QRect();
  // The old scale's pixels go before the new ones are taken.
  FBitmap.Clear();
  FBand.Clear();
  BuildTaps();
}

void TZoomedPicture::SetSource(const TABitmap *Source, bool Bilinear, int32_t FullWidth,
                               int32_t FullHeight) {
  FBitmapSource = TBitmapSource(Source);
  SetSource(Source ? &FBitmapSource : nullptr, Bilinear, FullWidth, FullHeight);
}

bool TZoomedPicture::SameSource(const TPictureSource *Source, bool Bilinear, int32_t FullWidth,
                                int32_t FullHeight) const {
  return Source == FSource && Bilinear == FBilinear && FullWidth == FFullWidth &&
         FullHeight == FFullHeight &&
         (!Source ||
          (Source->PictureWidth() == FSourceWidth && Source->PictureHeight() == FSourceHeight));
}

bool TZoomedPicture::SameSource(const TABitmap *Source, bool Bilinear, int32_t FullWidth,
                                int32_t FullHeight) const {
  if (Source && FSource != &FBitmapSource)
    return false;
  if (Source && FBitmapSource.Bitmap() != Source)
    return false;
  return SameSource(Source ? static_cast<const TPictureSource *>(&FBitmapSource) : nullptr,
                    Bilinear, FullWidth, FullHeight);
}

// The walk of the whole-picture stretch (both origins 0, whole source onto the whole
// destination), one entry per destination column and row.
void TZoomedPicture::BuildTaps() {
  FColumns.clear();
  FRows.clear();
  if (!FSource || FSourceWidth <= 0 || FSourceHeight <= 0 || FFullWidth <= 0 || FFullHeight <= 0) {
    return;
  }
  const int32_t SW = FSourceWidth;
  const int32_t SH = FSourceHeight;
  const int32_t DW = FFullWidth;
  const int32_t DH = FFullHeight;
  const double StepXReal = std::trunc(double(SW) * 65535.0 / DW);
  const double StepYReal = std::trunc(double(SH) * 65535.0 / DH);
  if (!(StepXReal < 4294967296.0) || !(StepYReal < 4294967296.0)) {
    return;
  }
  const uint64_t StepX = uint64_t(StepXReal);
  const uint64_t StepY = uint64_t(StepYReal);
  FColumns.resize(size_t(DW));
  FRows.resize(size_t(DH));
  if (FIdentity) {
    for (int32_t J = 0; J < DW; ++J)
      FColumns[size_t(J)] = {J, J, 0};
    for (int32_t K = 0; K < DH; ++K)
      FRows[size_t(K)] = {K, K, 0};
    return;
  }
  // The walks' products in 64 bits: past source pixel 65,536 they no longer fit in 32.
  if (!FBilinear) {
    for (int32_t J = 0; J < DW; ++J) {
      const int32_t A = ClampIndex(int64_t((uint64_t(J) * StepX) >> 16), SW);
      FColumns[size_t(J)] = {A, A, 0};
    }
    for (int32_t K = 0; K < DH; ++K) {
      // The row walk starts at 1, not 0.
      const int32_t A = ClampIndex(int64_t((1u + uint64_t(K) * StepY) >> 16), SH);
      FRows[size_t(K)] = {A, A, 0};
    }
    return;
  }
  constexpr double kInvLimit = double(int64_t(1) << 40);
  const int64_t InvX = int64_t(std::min(std::trunc(double(int64_t(DW) * 65535) / SW), kInvLimit));
  const int64_t InvY = int64_t(std::min(std::trunc(double(int64_t(DH) * 65535) / SH), kInvLimit));
  // Columns after the head repeat one step so that the pair never reads past the last column.
  const uint64_t Product = uint64_t((int64_t(SW) - 1) * InvX);
  const int32_t Head = std::clamp(int32_t(uint32_t(Product >> 16)), 0, DW);
  for (int32_t J = 0; J < DW; ++J) {
    const uint64_t I = uint64_t(J < Head ? J : std::max(J - 1, 0));
    const uint64_t Acc = I * StepX;
    const int64_t X = int64_t(Acc >> 16);
    FColumns[size_t(J)] = {ClampIndex(X, SW), ClampIndex(X + 1, SW), uint32_t(Acc & 0xFFFF) >> 8};
  }
  // The source has no row below the picture: the last rows blend the last row with the one
  // above it.
  const int32_t MainRows = int32_t(std::clamp<int64_t>((int64_t(SH) - 1) * InvY / 65535, 0, DH));
  for (int32_t K = 0; K < MainRows; ++K) {
    const uint64_t Acc = uint64_t(K) * StepY;
    const int64_t A = int64_t(Acc >> 16);
    FRows[size_t(K)] = {ClampIndex(A, SH), ClampIndex(A + 1, SH), uint32_t(Acc & 0xFFFF) >> 8};
  }
  // Only the fraction of this walk is read, and that the low 16 bits hold in any width.
  uint32_t Acc = uint32_t(SH - 1) << 16;
  const int32_t Last = ClampIndex(int64_t(SH) - 1, SH);
  const int32_t Above = ClampIndex(int64_t(SH) - 2, SH);
  for (int32_t K = MainRows; K < DH; ++K, Acc += uint32_t(StepY)) {
    FRows[size_t(K)] = {Last, Above, (Acc & 0xFFFF) >> 8};
  }
}

std::vector<QRect> TZoomedPicture::Cover(const QRect &Need, const QRect &Wanted) {
  const QRect Full(0, 0, FFullWidth, FFullHeight);
  QRect Target;
  if (HoldsWhole()) {
    Target = Full;
  } else {
    const QRect Needed = Need & Full;
    if (!FWindow.isEmpty() && (Needed.isEmpty() || FWindow.contains(Needed))) {
      return {};
    }
    Target = Joined(Wanted & Full, Needed);
  }
  std::vector<QRect> Fresh;
  if (Target == FWindow && FBitmap.Width() == Target.width() &&
      FBitmap.Height() == Target.height()) {
    return Fresh;
  }
  MoveWindow(Target, Fresh);
  return Fresh;
}

// Scrolling moves the window a little at a time: the pixels both windows share are copied,
// and only the bands around them are left to render.
void TZoomedPicture::MoveWindow(const QRect &Target, std::vector<QRect> &Fresh) {
  const QRect Keep = FWindow.isEmpty() ? QRect() : FWindow & Target;
  if (Keep.isEmpty()) {
    FBitmap.Clear(); // nothing to keep: no need to hold two windows at once
  }
  TABitmap Moved(Target.width(), Target.height());
  Moved.SetPenColor(FBitmap.PenColor());
  Moved.SetBrushColor(FBitmap.BrushColor());
  if (Keep.isEmpty()) {
    Fresh.push_back(Target);
  } else {
    Moved.CopyRect(Keep.x() - Target.x(), Keep.y() - Target.y(), FBitmap, Keep.x() - FWindow.x(),
                   Keep.y() - FWindow.y(), Keep.width(), Keep.height());
    const QRect Bands[] = {
        QRect(QPoint(Target.left(), Target.top()), QPoint(Target.right(), Keep.top() - 1)),
        QRect(QPoint(Target.left(), Keep.bottom() + 1), QPoint(Target.right(), Target.bottom())),
        QRect(QPoint(Target.left(), Keep.top()), QPoint(Keep.left() - 1, Keep.bottom())),
        QRect(QPoint(Keep.right() + 1, Keep.top()), QPoint(Target.right(), Keep.bottom())),
    };
    for (const QRect &Band : Bands) {
      if (!Band.isEmpty()) {
        Fresh.push_back(Band);
      }
    }
  }
  FBitmap = std::move(Moved);
  FWindow = Target;
}

void TZoomedPicture::RenderPart(const QRect &Part) {
  if (FColumns.empty() || Part.isEmpty()) {
    return;
  }
  Render(Part & FWindow);
}

QRect TZoomedPicture::RenderSource(const QRect &SourcePixels) {
  const QRect Part = DestOfSource(SourcePixels) & FWindow;
  if (!Part.isEmpty()) {
    Render(Part);
  }
  return Part;
}

// The walk never goes back, so both ends of the taps grow with the index: the span is found
// by halving.
void TZoomedPicture::Span(const std::vector<TTap> &Taps, int32_t From, int32_t To, int32_t &First,
                          int32_t &Last) {
  const auto Begin = std::partition_point(
      Taps.begin(), Taps.end(), [From](const TTap &T) { return std::max(T.A, T.B) < From; });
  const auto End = std::partition_point(Begin, Taps.end(),
                                        [To](const TTap &T) { return std::min(T.A, T.B) <= To; });
  if (Begin == End) {
    First = -1;
    Last = -2;
    return;
  }
  First = int32_t(Begin - Taps.begin());
  Last = int32_t(End - Taps.begin()) - 1;
}

QRect TZoomedPicture::DestOfSource(const QRect &SourcePixels) const {
  if (SourcePixels.isEmpty() || FColumns.empty()) {
    return QRect();
  }
  int32_t Left, Right, Top, Bottom;
  Span(FColumns, SourcePixels.left(), SourcePixels.right(), Left, Right);
  Span(FRows, SourcePixels.top(), SourcePixels.bottom(), Top, Bottom);
  if (Left < 0 || Top < 0) {
    return QRect();
  }
  return QRect(QPoint(Left, Top), QPoint(Right, Bottom));
}

// Band by band: the source rows a run of destination rows reads are fetched once, over just
// the source columns the part reads.
void TZoomedPicture::Render(const QRect &Part) {
  if (Part.isEmpty()) {
    return;
  }
  if (FIdentity) {
    // At its own size the picture is the source itself: the stretch would walk it one pixel
    // short and darken it.
    FBand.SetSize(Part.width(), Part.height());
    FSource->ReadPicture(Part.left(), Part.top(), FBand);
    FBitmap.CopyRect(Part.left() - FWindow.left(), Part.top() - FWindow.top(), FBand, 0, 0,
                     Part.width(), Part.height());
    return;
  }
  int32_t First = FSourceWidth, Last = -1;
  for (int32_t J = Part.left(); J <= Part.right(); ++J) {
    const TTap &C = FColumns[size_t(J)];
    First = std::min({First, C.A, C.B});
    Last = std::max({Last, C.A, C.B});
  }
  std::vector<TTap> Columns(size_t(Part.width()));
  for (int32_t J = 0; J < Part.width(); ++J) {
    const TTap &C = FColumns[size_t(Part.left() + J)];
    Columns[size_t(J)] = {C.A - First, C.B - First, C.F};
  }
  const int32_t X0 = Part.left() - FWindow.left();
  const int32_t Count = Part.width();
  int32_t K = Part.top();
  while (K <= Part.bottom()) {
    const int32_t Low = std::min(FRows[size_t(K)].A, FRows[size_t(K)].B);
    const int32_t BandTop = Low - Low % 32;
    const int32_t BandEnd = std::min(BandTop + kBandRows, FSourceHeight);
    int32_t End = K;
    while (End <= Part.bottom() && std::max(FRows[size_t(End)].A, FRows[size_t(End)].B) < BandEnd) {
      ++End;
    }
    FBand.SetSize(Last - First + 1, BandEnd - BandTop);
    FSource->ReadPicture(First, BandTop, FBand);
    for (; K < End; ++K) {
      const TTap &Row = FRows[size_t(K)];
      const uint32_t *RowA = FBand.ScanLine(Row.A - BandTop);
      const uint32_t *RowB = FBand.ScanLine(Row.B - BandTop);
      uint32_t *To = FBitmap.ScanLine(K - FWindow.top()) + X0;
      const TTap *Column = Columns.data();
      if (!FBilinear) {
        for (int32_t J = 0; J < Count; ++J) {
          To[J] = RowA[Column[J].A];
        }
        continue;
      }
      const uint32_t Fy = Row.F;
      for (int32_t J = 0; J < Count; ++J) {
        const TTap &C = Column[J];
        const uint32_t P00 = RowA[C.A], P10 = RowA[C.B], P01 = RowB[C.A], P11 = RowB[C.B];
        const uint32_t Lo = Blend(P00 & kLanes, P10 & kLanes, P01 & kLanes, P11 & kLanes, C.F, Fy);
        const uint32_t Hi = Blend((P00 >> 8) & kLanes, (P10 >> 8) & kLanes, (P01 >> 8) & kLanes,
                                  (P11 >> 8) & kLanes, C.F, Fy);
        To[J] = Lo | (Hi << 8);
      }
    }
  }
}

QImage PartImage(const TABitmap &Bitmap, const QRect &Part) {
  const uint32_t *First = Bitmap.ScanLine(Part.top()) + Part.left();
  return QImage(reinterpret_cast<const uchar *>(First), Part.width(), Part.height(),
                qsizetype(Bitmap.BytesPerLine()), QImage::Format_RGB32);
}

} // namespace orv
