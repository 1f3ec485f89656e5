#pragma once

// A picture scaled to the zoom, held only over a window of it when the whole would be too
// large; the source is read a band of rows at a time. Every pixel it holds is byte for byte what
// the whole-picture stretch of the pixel routines gives at that place, so a window, or a part
// rescaled after an edit, shows exactly what a full rescale would. A source already at the
// picture's size is copied as it is.

#include "core/render/ABitmap.h"

#include <QImage>
#include <QRect>

#include <cstdint>
#include <vector>

namespace orv {

// A picture read in parts: the map view's tiles, or a plain bitmap.
class TPictureSource {
public:
  virtual ~TPictureSource();
  virtual int32_t PictureWidth() const = 0;
  virtual int32_t PictureHeight() const = 0;
  // Fills Into with the pixels from (X, Y) on; the rectangle lies inside the picture.
  virtual void ReadPicture(int32_t X, int32_t Y, TABitmap &Into) = 0;
};

// A bitmap as a picture source (not owned).
class TBitmapSource : public TPictureSource {
public:
  explicit TBitmapSource(const TABitmap *Bitmap = nullptr) : FBitmap(Bitmap) {}
  const TABitmap *Bitmap() const { return FBitmap; }
  int32_t PictureWidth() const override { return FBitmap ? FBitmap->Width() : 0; }
  int32_t PictureHeight() const override { return FBitmap ? FBitmap->Height() : 0; }
  void ReadPicture(int32_t X, int32_t Y, TABitmap &Into) override;

private:
  const TABitmap *FBitmap;
};

class TZoomedPicture {
public:
  // Up to this many pixels, of the scaled picture and of its source, the whole scaled picture
  // is held; past that only a window, so that nothing is scaled that is not shown.
  static constexpr int64_t kWholePixels = int64_t(4096) * 4096;

  // The source scaled onto a FullWidth by FullHeight picture (not owned; null for none).
  // Forgets the window and its pixels.
  void SetSource(TPictureSource *Source, bool Bilinear, int32_t FullWidth, int32_t FullHeight);
  void SetSource(const TABitmap *Source, bool Bilinear, int32_t FullWidth, int32_t FullHeight);
  // Whether SetSource with these arguments would change nothing (the source keeps its size).
  bool SameSource(const TPictureSource *Source, bool Bilinear, int32_t FullWidth,
                  int32_t FullHeight) const;
  bool SameSource(const TABitmap *Source, bool Bilinear, int32_t FullWidth,
                  int32_t FullHeight) const;
  int32_t FullWidth() const { return FFullWidth; }
  int32_t FullHeight() const { return FFullHeight; }
  bool HoldsWhole() const {
    return int64_t(FFullWidth) * FFullHeight <= FWholePixels &&
           int64_t(FSourceWidth) * FSourceHeight <= FWholePixels;
  }
  // The most pixels held whole (kWholePixels unless set): a screen that redraws at every zoom
  // step holds less, so that a step renders what is shown, not the whole map.
  void SetWholePixels(int64_t Value) { FWholePixels = Value; }

  // The part of the full picture that Bitmap holds, Bitmap's pixel (0, 0) at its top left.
  const QRect &Window() const { return FWindow; }
  TABitmap &Bitmap() { return FBitmap; }
  const TABitmap &Bitmap() const { return FBitmap; }

  // Makes the window hold Need (clipped to the picture): the whole picture when that is
  // small enough, otherwise Wanted joined with Need. Pixels the old window held are kept; the
  // answer lists the parts of the new window that hold nothing yet (empty when the window
  // stayed), for RenderPart.
  std::vector<QRect> Cover(const QRect &Need, const QRect &Wanted);
  // Scales the source into the whole window.
  void RenderAll() { RenderPart(FWindow); }
  // Scales the source into Part of the window (full-picture pixels).
  void RenderPart(const QRect &Part);
  // Rescales the part of the window that reads any source pixel of SourcePixels; answers
  // that part in full-picture pixels (empty when none of it lies in the window).
  QRect RenderSource(const QRect &SourcePixels);
  // The full-picture pixels that read any source pixel of SourcePixels.
  QRect DestOfSource(const QRect &SourcePixels) const;

private:
  // Source columns (rows) one destination column (row) reads: A and B with weight F of B.
  struct TTap {
    int32_t A, B;
    uint32_t F;
  };
  void BuildTaps();
  void Render(const QRect &Part);
  void MoveWindow(const QRect &Target, std::vector<QRect> &Fresh);
  static void Span(const std::vector<TTap> &Taps, int32_t From, int32_t To, int32_t &First,
                   int32_t &Last);

  TPictureSource *FSource = nullptr;
  int64_t FWholePixels = kWholePixels;
  TBitmapSource FBitmapSource;
  bool FBilinear = false;
  bool FIdentity = false; // the source at its own size: copied, not stretched
  int32_t FSourceWidth = 0;
  int32_t FSourceHeight = 0;
  int32_t FFullWidth = 0;
  int32_t FFullHeight = 0;
  std::vector<TTap> FColumns;
  std::vector<TTap> FRows;
  QRect FWindow;
  TABitmap FBitmap;
  TABitmap FBand; // the source rows one band of the window reads
};

// A QImage over just this part of the bitmap's pixels, no copy: painting a part of a large
// picture then touches only that part.
QImage PartImage(const TABitmap &Bitmap, const QRect &Part);

} // namespace orv
