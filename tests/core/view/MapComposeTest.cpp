#include "core/view/MapCompose.h"

#include "core/view/CMapUndo.h"
#include "core/view/ViewTestSupport.h"

#include <gtest/gtest.h>

#include <QImage>

#include <iterator>
#include <random>

namespace orv {
namespace {

using test::TChipFolder;

TEST(ComposeMapCells, GivesTheViewsWholePictureForAnyRectangleModeAndLayer) {
  TChipFolder chips;
  TSRCMapUndoList view;
  view.SetChips(&chips.Chips());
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
    view.RebuildPictures();
    for (const TDeActiveLayerMode mode : {dlmHide, dlmDark, dlmShow})
      for (int32_t active = 0; active <= 3; ++active) {
        if (active < map.Count())
          view.SetLayer(active);
        else
          continue;
        view.SetMapShower(mode);
        for (int trial = 0; trial < 8; ++trial) {
          const TCellRect cells{pick(-2, map.Width()), pick(-2, map.Height()),
                                pick(-1, map.Width() + 2), pick(-1, map.Height() + 2)};
          // Dest origins that cut cells off on every side.
          const int32_t w = pick(1, 200), h = pick(1, 150);
          const int32_t dx = pick(-40, 40), dy = pick(-40, 40);
          TABitmap got(w, h);
          got.SetBrushColor(0x123456);
          got.FillRect(0, 0, w, h);
          TABitmap want = got;
          ComposeMapCells(map, cells, mode, active, &chips.Chips(), got, dx, dy);
          const TCellRect inside = cells.Clipped(map.Width(), map.Height());
          if (!inside.IsEmpty()) {
            const int32_t ox = dx + (inside.Left - cells.Left) * 32;
            const int32_t oy = dy + (inside.Top - cells.Top) * 32;
            want.CopyRect(ox, oy, view.Bitmap(), inside.Left * 32, inside.Top * 32,
                          inside.Width() * 32, inside.Height() * 32);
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
  view.SetChips(&chips.Chips());
  view.NewMap(2);
  view.Map().Layers(0)->Fill(TPoint{0, 1});
  view.Map().Layers(1)->SetCells(3, 4, TPoint{1, 2});
  view.RebuildPictures();
  const TCellRect all{0, 0, 20, 15};
  for (int32_t i = 0; i < 2; ++i) {
    TABitmap got(640, 480);
    ComposeLayerCells(view.Map(), i, all, &chips.Chips(), got, 0, 0);
    EXPECT_TRUE(got == *view.LayerBitmap(i)) << "layer " << i;
  }
  TABitmap none(64, 64);
  none.SetBrushColor(0);
  none.FillRect(0, 0, 64, 64);
  ComposeLayerCells(view.Map(), 5, all, &chips.Chips(), none, 0, 0);
  EXPECT_EQ(none.Pixel(10, 10), clWhite);
  ComposeMapCells(view.Map(), all, dlmShow, 0, nullptr, none, 0, 0);
  EXPECT_EQ(none.Pixel(40, 40), clWhite) << "no registry draws white";
}

TEST(ComposeMapCells, AChipSmallerThanACellIsDrawnOnWhite) {
  TChipFolder chips;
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
    EXPECT_EQ(got.Pixel(5, 5), 0x000A141Eu);
    if (mode == dlmHide)
      EXPECT_EQ(got.Pixel(25, 20), clWhite) << "outside the small chip";
    else
      EXPECT_NE(got.Pixel(25, 20), clWhite) << "the ground shows through the white";
  }
}

} // namespace
} // namespace orv
