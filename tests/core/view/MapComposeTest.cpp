/*
 * Compares the cell-by-cell map composition with a slow reference that builds a full picture per
 * layer and merges them with the filters_ref routines. Random maps, rectangles and destination
 * offsets are drawn for each display mode and active layer, and the matching part of the reference
 * is cut out and compared pixel for pixel. Fixed cases then cover single layers, a missing layer,
 * a missing chip list and a chip smaller than its cell. Pictures are filled with another colour
 * first where a test must tell drawn white from untouched pixels.
 */
#include "core/view/MapCompose.h"

#include "core/chips/CMapChip.h"
#include "core/render/ABitmapFilters32.h"
#include "core/view/CMapUndo.h"
#include "core/view/ViewTestSupport.h"

#include <gtest/gtest.h>

#include <QImage>

#include <algorithm>
#include <iterator>
#include <random>

namespace orv {
namespace {

using test::TChipFolder;

// The composition as whole pictures give it: one white picture per layer with every chip
// copied in, then the layers over a white picture by the whole-picture routines. An active
// layer past the last one is an empty layer appended there.
TABitmap WholePicturesComposition(const TSRCMapData &Map, TDeActiveLayerMode Shower, int32_t Active,
                                  CMapChip::TSRCMapChipList &Chips) {
  const int32_t w = Map.Width() * 32, h = Map.Height() * 32;
  TABitmap result(w, h);
  FillColor(result, 255, 255, 255);
  // Layers up to the active one, as the editor appends them before it shows one.
  for (int32_t i = 0; i < std::max(Map.Count(), Active + 1); ++i) {
    TABitmap layer(w, h);
    // An appended layer (i at or past Count) skips this loop and stays white, so Layers(i) is not
    // called for it. Empty cells and chips without pixels stay white too.
    for (int32_t x = 0; x < Map.Width() && i < Map.Count(); ++x)
      for (int32_t y = 0; y < Map.Height(); ++y) {
        const TPoint cell = Map.Layers(i)->Cells(x, y);
        const TABitmap *chip = cell == EmptyCell ? nullptr : Chips.FindChipCanvas(cell);
        if (chip && chip->HasPixels())
          layer.CopyRect(x * 32, y * 32, *chip, 0, 0, 32, 32);
      }
    switch (Shower) {
    case dlmHide:
      if (i == Active)
        result.CopyRect(0, 0, layer, 0, 0, w, h);
      break;
    // With three layers and Active 1, layer 0 is drawn, the result is tinted half black, layer 1
    // is drawn at full strength and layer 2 is blended at 128. The tint comes before the active
    // layer so that this layer keeps its own colours. It also darkens the white background, so
    // white cells of the active layer don't end up white.
    case dlmDark:
      if (i == Active)
        filters_ref::Tint(result, 0, 0, w, h, clBlack, 128);
      if (i <= Active)
        filters_ref::DrawTransparent(layer, 0, 0, w, h, 0, 0, result, clWhite);
      else
        filters_ref::DrawBlended(layer, 0, 0, w, h, 0, 0, result, clWhite, 128);
      break;
    case dlmShow:
      filters_ref::DrawTransparent(layer, 0, 0, w, h, 0, 0, result, clWhite);
      break;
    }
  }
  return result;
}

TEST(ComposeMapCells, GivesTheWholePicturesCompositionForAnyRectangleModeAndLayer) {
  TChipFolder chips;
  TSRCMapUndoList view;
  // The fixed seed repeats the same sequence on each run, so a failing round and trial can be
  // reached again.
  std::mt19937 rng(7);
  const auto pick = [&](int32_t lo, int32_t hi) {
    return std::uniform_int_distribution<int32_t>(lo, hi)(rng);
  };
  std::vector<TPoint> choices(std::begin(test::kChipsWithPictures),
                              std::end(test::kChipsWithPictures));
  choices.push_back(EmptyCell);
  choices.push_back(TPoint{7, 0}); // a terrain without chip files
  for (int round = 0; round < 6; ++round) {
    view.NewMap(3);
    view.ChangeSize(pick(1, 9), pick(1, 7), TPoint{0, 0});
    TSRCMapData &map = view.Map();
    for (int32_t i = 0; i < map.Count(); ++i)
      for (int32_t x = 0; x < map.Width(); ++x)
        for (int32_t y = 0; y < map.Height(); ++y)
          map.Layers(i)->SetCells(x, y, choices[size_t(pick(0, int32_t(choices.size()) - 1))]);
    // The three layers have indexes 0 to 2, so active 3 stands for the empty layer appended past
    // them. In dlmDark that darkens all three.
    for (const TDeActiveLayerMode mode : {dlmHide, dlmDark, dlmShow})
      for (int32_t active = 0; active <= 3; ++active) {
        const TABitmap whole = WholePicturesComposition(map, mode, active, chips.Chips());
        for (int trial = 0; trial < 8; ++trial) {
          // Right and Bottom are exclusive and drawn independently of Left and Top, so a rectangle
          // can be empty or reversed as well as reach past the map.
          const TCellRect cells{pick(-2, map.Width()), pick(-2, map.Height()),
                                pick(-1, map.Width() + 2), pick(-1, map.Height() + 2)};
          // Dest origins that cut cells off on every side.
          const int32_t w = pick(1, 200), h = pick(1, 150);
          const int32_t dx = pick(-40, 40), dy = pick(-40, 40);
          TABitmap got(w, h);
          got.SetBrushColor(0x123456);
          got.FillRect(0, 0, w, h);
          // Copied before the call, so pixels outside the drawn cells must keep the brush colour.
          // For a rectangle with no cell inside the map, nothing at all may change.
          TABitmap want = got;
          ComposeMapCells(map, cells, mode, active, &chips.Chips(), got, dx, dy);
          const TCellRect inside = cells.Clipped(map.Width(), map.Height());
          if (!inside.IsEmpty()) {
            // dx and dy belong to the corner of the unclipped rectangle. With cells.Left -2,
            // inside.Left 0 and dx 10, the first visible cell starts at 10 + 2 * 32 = 74.
            const int32_t ox = dx + (inside.Left - cells.Left) * 32;
            const int32_t oy = dy + (inside.Top - cells.Top) * 32;
            want.CopyRect(ox, oy, whole, inside.Left * 32, inside.Top * 32, inside.Width() * 32,
                          inside.Height() * 32);
          }
          SCOPED_TRACE("round " + std::to_string(round) + " mode " + std::to_string(mode) +
                       " layer " + std::to_string(active) + " trial " + std::to_string(trial));
          ASSERT_TRUE(got == want);
        }
      }
  }
}

TEST(ComposeMapCells, LayerCellsAreThatLayerAloneAndMissingLayersWhite) {
  TChipFolder chips;
  TSRCMapUndoList view;
  view.NewMap(2);
  view.Map().Layers(0)->Fill(TPoint{0, 1});
  view.Map().Layers(1)->SetCells(3, 4, TPoint{1, 2});
  const TCellRect all{0, 0, 20, 15};
  for (int32_t i = 0; i < 2; ++i) {
    TABitmap got(640, 480);
    ComposeLayerCells(view.Map(), i, all, &chips.Chips(), got, 0, 0);
    EXPECT_TRUE(got == WholePicturesComposition(view.Map(), dlmHide, i, chips.Chips()))
        << "layer " << i;
  }
  TABitmap none(64, 64);
  // Black beforehand, so white at the checked pixel proves that the call for layer 5 of a
  // two-layer map paints white rather than leaving the picture alone.
  none.SetBrushColor(0);
  none.FillRect(0, 0, 64, 64);
  ComposeLayerCells(view.Map(), 5, all, &chips.Chips(), none, 0, 0);
  EXPECT_EQ(none.Pixel(10, 10), clWhite);
  ComposeMapCells(view.Map(), all, dlmShow, 0, nullptr, none, 0, 0);
  EXPECT_EQ(none.Pixel(40, 40), clWhite) << "no registry draws white";
}

TEST(ComposeMapCells, AChipSmallerThanACellIsDrawnOnWhite) {
  TChipFolder chips;
  // Saved as b0004.bmp, the picture of chip {1, 4}, a number TChipFolder leaves free. It has to be
  // on disk before the first lookup of that chip.
  QImage small(20, 12, QImage::Format_RGB32);
  small.fill(QColor(10, 20, 30));
  ASSERT_TRUE(small.save(
      QString::fromStdString((chips.Dir() / "Bitmap" / "Map" / "b0004.bmp").string()), "BMP"));
  TSRCMapData map;
  map.AddLayer();
  map.AddLayer();
  map.SetSize(2, 1);
  map.Layers(0)->Fill(TPoint{0, 0});
  map.Layers(1)->Fill(TPoint{1, 4});
  for (const TDeActiveLayerMode mode : {dlmHide, dlmShow}) {
    TABitmap got(64, 32);
    got.SetBrushColor(0);
    got.FillRect(0, 0, 64, 32);
    ComposeMapCells(map, {0, 0, 2, 1}, mode, 1, &chips.Chips(), got, 0, 0);
    // Pixel (5, 5) lies inside the 20 by 12 chip, and its colour 10, 20, 30 is 0A, 14, 1E in hex.
    EXPECT_EQ(got.Pixel(5, 5), 0x000A141Eu);
    // Pixel (25, 20) is beyond the chip in both directions. There chip {0, 0} of the ground has a
    // darkened base colour, as 45 % 7 and 95 % 11 are not 0, so a white result in dlmShow would
    // mean the ground was covered.
    if (mode == dlmHide)
      EXPECT_EQ(got.Pixel(25, 20), clWhite) << "outside the small chip";
    else
      EXPECT_NE(got.Pixel(25, 20), clWhite) << "the ground shows through the white";
  }
}

} // namespace
} // namespace orv
