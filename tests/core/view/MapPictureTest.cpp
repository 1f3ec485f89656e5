#include "core/view/MapPicture.h"

#include "core/render/ABitmapFilters32.h"
#include "core/render/PictureStream.h"
#include "core/view/ViewTestSupport.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace orv {
namespace {

using test::TChipFolder;

// Chips with pictures, white cells, a chip without a file and one that does not read.
std::unique_ptr<TSRCMapData> RandomMap(int32_t W, int32_t H, int32_t Layers, uint32_t Seed) {
  std::vector<TPoint> chips(std::begin(test::kChipsWithPictures),
                            std::end(test::kChipsWithPictures));
  chips.insert(chips.end(), {EmptyCell, EmptyCell, {7, 0}, {0, 9}});
  std::mt19937 rng(Seed);
  auto map = std::make_unique<TSRCMapData>();
  for (int32_t i = 0; i < Layers; ++i)
    map->AddLayer();
  map->SetSize(W, H);
  for (int32_t i = 0; i < Layers; ++i)
    for (int32_t x = 0; x < W; ++x)
      for (int32_t y = 0; y < H; ++y)
        map->Layers(i)->SetCells(x, y, chips[rng() % chips.size()]);
  return map;
}

// Something drawn over cells as the unit markers are, cut to the part: a square with a line
// across it in every cell whose coordinates share a remainder.
void DrawOver(TABitmap &Part, TPoint Origin) {
  for (int32_t cy = Origin.Y; cy < Origin.Y + (Part.Height() + 31) / 32; ++cy)
    for (int32_t cx = Origin.X; cx < Origin.X + (Part.Width() + 31) / 32; ++cx)
      if ((cx * 3 + cy) % 5 == 0) {
        const int32_t x = (cx - Origin.X) * 32, y = (cy - Origin.Y) * 32;
        Part.SetBrushColor(RGBColor(uint8_t(cx * 40), 10, uint8_t(cy * 30)));
        Part.FillRect(x + 4, y + 4, 24, 24);
        Part.Line(x, y, x + 32, y + 32);
      }
}

// The picture as whole pictures give it: the whole map composed and drawn over at once, then
// scaled by the whole-picture stretch (not at 32, where the picture is shown as it is).
TABitmap WholePicture(const TSRCMapData &Map, CMapChip::TSRCMapChipList &Chips,
                      TDeActiveLayerMode Shower, int32_t Active, int32_t Zoom, bool Smooth) {
  TABitmap whole(Map.Width() * 32, Map.Height() * 32);
  ComposeMapCells(Map, {0, 0, Map.Width(), Map.Height()}, Shower, Active, &Chips, whole, 0, 0);
  DrawOver(whole, {0, 0});
  if (Zoom == 32)
    return whole;
  TABitmap zoomed(Map.Width() * Zoom, Map.Height() * Zoom);
  if (Smooth)
    StretchBilinear(zoomed.Width(), zoomed.Height(), whole, 0, 0, whole.Width(), whole.Height(), 0,
                    0, zoomed);
  else
    StretchNearest(zoomed.Width(), zoomed.Height(), whole, 0, 0, whole.Width(), whole.Height(), 0,
                   0, zoomed);
  return zoomed;
}

struct TStreamCase {
  int32_t W, H, Zoom;
  bool Smooth;
  TDeActiveLayerMode Shower;
  int32_t Active;
  int64_t BandBytes; // 1: a band of one row
};
const TStreamCase kStreams[] = {
    {13, 9, 32, false, dlmShow, 0, 1},
    {13, 9, 32, false, dlmDark, 1, 7 * 13 * 128},
    {13, 9, 16, false, dlmHide, 1, 1},
    {13, 9, 7, true, dlmDark, 0, 5 * 13 * 28},
    {13, 9, 64, true, dlmShow, 2, 1 << 20},
    {13, 9, 45, true, dlmDark, 2, 3 * 13 * 180},
    {13, 9, 2, true, dlmShow, 1, 1},
    // Larger than the zoomed picture holds whole: its window moves down band by band.
    {8, 520, 64, true, dlmDark, 1, 100 * 512 * 4},
    {8, 520, 64, false, dlmShow, 0, 333 * 512 * 4},
};

TEST(StreamZoomedPicture, BandsOfAnySizeGiveTheWholePictureRowByRowInOrder) {
  TChipFolder chips;
  for (const auto &c : kStreams) {
    SCOPED_TRACE(::testing::Message()
                 << c.W << "x" << c.H << " zoom " << c.Zoom << (c.Smooth ? " smooth" : "")
                 << " mode " << c.Shower << " band " << c.BandBytes);
    const auto map = RandomMap(c.W, c.H, 3, uint32_t(c.W * 31 + c.Zoom));
    const TABitmap expected =
        WholePicture(*map, chips.Chips(), c.Shower, c.Active, c.Zoom, c.Smooth);
    TMapPictureSource source(*map, &chips.Chips(), c.Shower, c.Active);
    source.SetOnDrawOver(DrawOver);
    int32_t next = 0;
    bool same = true;
    StreamZoomedPicture(
        source, c.Smooth, c.W * c.Zoom, c.H * c.Zoom,
        [&](const TABitmap &Rows, int32_t First, int32_t Count) {
          ASSERT_EQ(Rows.Width(), expected.Width());
          for (int32_t k = 0; k < Count && same; ++k) {
            same = std::equal(Rows.ScanLine(First + k), Rows.ScanLine(First + k) + Rows.Width(),
                              expected.ScanLine(next));
            next += same;
          }
        },
        c.BandBytes);
    EXPECT_TRUE(same) << "row " << next;
    EXPECT_EQ(next, expected.Height());
  }
}

TEST(TMapPictureSource, APartAnywhereIsThatPartOfTheWholePicture) {
  TChipFolder chips;
  const auto map = RandomMap(9, 7, 2, 5);
  const TABitmap whole = WholePicture(*map, chips.Chips(), dlmDark, 0, 32, false);
  TMapPictureSource source(*map, &chips.Chips(), dlmDark, 0);
  source.SetOnDrawOver(DrawOver);
  const QRect parts[] = {{0, 0, 288, 224}, {64, 32, 96, 64}, {37, 45, 50, 70}, {287, 223, 1, 1}};
  for (const QRect &p : parts) {
    SCOPED_TRACE(::testing::Message()
                 << p.x() << "," << p.y() << " " << p.width() << "x" << p.height());
    TABitmap part(p.width(), p.height());
    source.ReadPicture(p.x(), p.y(), part);
    TABitmap cut(p.width(), p.height());
    cut.CopyRect(0, 0, whole, p.x(), p.y(), p.width(), p.height());
    EXPECT_TRUE(part == cut);
  }
}

} // namespace
} // namespace orv
