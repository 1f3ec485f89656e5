/*
 * Checks that a map's picture comes out the same however it is read: streamed in bands, read as a
 * part, or painted whole by the map view. A seeded random map goes down two paths, once through
 * the view's own WholePicture as the reference and once through a TMapPictureSource, and the
 * pixels are compared exactly. Both paths draw the same marks over the same cells, so the overlay
 * is compared along with the chips. The unzoomed test instead compares with ComposeMapCells and
 * with a chip's own canvas.
 */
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
  // EmptyCell stands twice among the 14 entries, so about one cell in seven is empty; the
  // generator's sequence is fixed by the standard, so a seed gives the same map on every platform.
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

// Something drawn over a cell as the unit markers are: a square with a line across it.
void DrawOver(TABitmap &Cell, TPoint Origin) {
  // The colour follows Origin, so a cell drawn with the wrong coordinates shows up as a
  // difference. The casts keep the low eight bits: an X of 7 gives 280, stored as 24.
  Cell.SetBrushColor(RGBColor(uint8_t(Origin.X * 40), 10, uint8_t(Origin.Y * 30)));
  Cell.FillRect(4, 4, 24, 24);
  Cell.Line(0, 0, 32, 32);
}

// The cells drawn over: those whose coordinates share a remainder.
std::vector<TPoint> DrawnCells(const TSRCMapData &Map) {
  // Row by row, one cell in five: x = 0, 5, 10 in row 0, then 3, 8 in row 1.
  std::vector<TPoint> cells;
  for (int32_t y = 0; y < Map.Height(); ++y)
    for (int32_t x = 0; x < Map.Width(); ++x)
      if ((x * 3 + y) % 5 == 0)
        cells.push_back({x, y});
  return cells;
}

// What the editor shows: the map view's picture at the zoom, drawn over the same cells.
TABitmap EditorPicture(const TSRCMapData &Map, CMapChip::TSRCMapChipList &Chips,
                       TDeActiveLayerMode Shower, int32_t Active, int32_t Zoom, bool Smooth) {
  TSRCMapUndoList view;
  view.SetChips(&Chips);
  view.NewMap(1);
  view.Map().Assign(Map);
  view.SetMapShower(Shower);
  // Active is an index into Map's layers, so it is set after Map has been assigned.
  view.SetLayer(Active);
  view.SetPictureZoom(Zoom, Smooth);
  const std::vector<TPoint> cells = DrawnCells(Map);
  // The second callback holds cells by reference, so cells has to live until WholePicture has
  // returned.
  view.SetOverlay([](TABitmap &Cell, TPoint Origin, const TCellRect &) { DrawOver(Cell, Origin); },
                  [&](const TCellRect &Part) {
                    std::vector<TPoint> in;
                    for (const TPoint c : cells)
                      if (Part.Contains(c.X, c.Y))
                        in.push_back(c);
                    return in;
                  });
  return view.WholePicture();
}

struct TStreamCase {
  int32_t W, H, Zoom;
  bool Smooth;
  TDeActiveLayerMode Shower;
  int32_t Active;
  int64_t BandBytes; // 1: a band of one row
};
// The products are rows times bytes per row at four bytes a pixel: at zoom 32, 13 cells are 416
// pixels or 13 * 128 bytes, so 7 * 13 * 128 is seven rows. Such bands end in the middle of a cell.
const TStreamCase kStreams[] = {
    {13, 9, 32, false, dlmShow, 0, 1},
    {13, 9, 32, false, dlmDark, 1, 7 * 13 * 128},
    {13, 9, 16, false, dlmHide, 1, 1},
    {13, 9, 7, true, dlmDark, 0, 5 * 13 * 28},
    {13, 9, 64, true, dlmShow, 2, 1 << 20},
    {13, 9, 45, true, dlmDark, 2, 3 * 13 * 180},
    {13, 9, 2, true, dlmShow, 1, 1},
    {13, 9, 3, false, dlmDark, 2, 1},
    // Larger than the zoomed picture holds whole: its window moves down band by band.
    {8, 520, 64, true, dlmDark, 1, 100 * 512 * 4},
    {8, 520, 64, false, dlmShow, 0, 333 * 512 * 4},
};

TEST(StreamZoomedPicture, BandsOfAnySizeGiveTheEditorsPictureRowByRowInOrder) {
  TChipFolder chips;
  for (const auto &c : kStreams) {
    SCOPED_TRACE(::testing::Message()
                 << c.W << "x" << c.H << " zoom " << c.Zoom << (c.Smooth ? " smooth" : "")
                 << " mode " << c.Shower << " band " << c.BandBytes);
    // Cases of equal width and zoom share a seed, and with equal height the same map: both 13x9
    // cases at zoom 32 use 435.
    const auto map = RandomMap(c.W, c.H, 3, uint32_t(c.W * 31 + c.Zoom));
    const TABitmap expected =
        EditorPicture(*map, chips.Chips(), c.Shower, c.Active, c.Zoom, c.Smooth);
    ASSERT_EQ(expected.Width(), c.W * c.Zoom);
    TMapPictureSource source(*map, &chips.Chips(), c.Shower, c.Active, c.Zoom, c.Smooth);
    source.SetOnDrawOver(DrawnCells(*map), DrawOver);
    int32_t next = 0;
    bool same = true;
    StreamZoomedPicture(
        source, c.Smooth, c.W * c.Zoom, c.H * c.Zoom,
        [&](const TABitmap &Rows, int32_t First, int32_t Count) {
          // A failed ASSERT leaves just this callback, not the test; it keeps the comparison from
          // running past the end of an expected row.
          ASSERT_EQ(Rows.Width(), expected.Width());
          for (int32_t k = 0; k < Count && same; ++k) {
            // First is a row inside Rows, while next counts rows of the whole picture across
            // bands. Once a row differs, same stays false and next stays at that row for the
            // message.
            same = std::equal(Rows.ScanLine(First + k), Rows.ScanLine(First + k) + Rows.Width(),
                              expected.ScanLine(next));
            next += same;
          }
        },
        c.BandBytes);
    EXPECT_TRUE(same) << "row " << next;
    // Equal rows alone would also pass if the last bands were missing; the count catches that.
    EXPECT_EQ(next, expected.Height());
  }
}

TEST(TMapPictureSource, AtThirtyTwoEveryCellIsItsChipsOwnPixels) {
  TChipFolder chips;
  const auto map = RandomMap(9, 7, 2, 5);
  TABitmap whole(9 * 32, 7 * 32);
  ComposeMapCells(*map, {0, 0, 9, 7}, dlmDark, 0, &chips.Chips(), whole, 0, 0);
  TMapPictureSource source(*map, &chips.Chips(), dlmDark, 0);
  TABitmap read(whole.Width(), whole.Height());
  source.ReadPicture(0, 0, read);
  EXPECT_TRUE(read == whole);
  // A ground chip shown alone is the chip file's picture, pixel for pixel.
  TSRCMapData single;
  single.AddLayer();
  single.SetSize(1, 1);
  single.Layers(0)->SetCells(0, 0, TPoint{0, 3});
  TMapPictureSource one(single, &chips.Chips(), dlmShow, 0);
  TABitmap cell(32, 32);
  one.ReadPicture(0, 0, cell);
  const TABitmap *chip = chips.Chips().FindChipCanvas(TPoint{0, 3});
  ASSERT_NE(chip, nullptr);
  // The top byte is masked off the chip's pixel but not the cell's, so the composed pixel must
  // have zero there.
  for (int32_t y = 0; y < 32; ++y)
    for (int32_t x = 0; x < 32; ++x)
      ASSERT_EQ(cell.Pixel(x, y), chip->Pixel(x, y) & 0xFFFFFF) << x << "," << y;
}

TEST(TMapPictureSource, APartAnywhereIsThatPartOfTheWholePicture) {
  TChipFolder chips;
  const auto map = RandomMap(9, 7, 2, 5);
  for (const int32_t zoom : {32, 13}) {
    const TABitmap whole = EditorPicture(*map, chips.Chips(), dlmDark, 0, zoom, true);
    TMapPictureSource source(*map, &chips.Chips(), dlmDark, 0, zoom, true);
    source.SetOnDrawOver(DrawnCells(*map), DrawOver);
    // At zoom 32 the second part lies on cell borders and the third starts inside a cell. At zoom
    // 13 the picture is 117x91, so both run past its edge (64 + 96 = 160), and there ReadPicture
    // must leave what CopyRect leaves in a new bitmap.
    const QRect parts[] = {{0, 0, whole.Width(), whole.Height()},
                           {64, 32, 96, 64},
                           {37, 45, 50, 70},
                           {whole.Width() - 1, whole.Height() - 1, 1, 1}};
    for (const QRect &p : parts) {
      SCOPED_TRACE(::testing::Message() << "zoom " << zoom << " " << p.x() << "," << p.y() << " "
                                        << p.width() << "x" << p.height());
      TABitmap part(p.width(), p.height());
      source.ReadPicture(p.x(), p.y(), part);
      TABitmap cut(p.width(), p.height());
      cut.CopyRect(0, 0, whole, p.x(), p.y(), p.width(), p.height());
      EXPECT_TRUE(part == cut);
    }
  }
}

} // namespace
} // namespace orv
