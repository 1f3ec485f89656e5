/*
 * Builds a small editor without the main window, and offers mouse input and a reference picture to
 * check it against. The constructor loads the chips, makes a map, lays out the boxes and then
 * joins the two modules by callbacks: presses made with no pen drop or cancel the floating block,
 * zoom changes are passed on to it, and the end of a paste brings the pencil back. Tests then
 * drive the boxes with MoveTo and Drag, and compare what they see with FullRescale, which composes
 * the whole map in one go.
 */
#pragma once

// The edit and clipboard modules wired to real paint boxes in a scroll box, as the main window
// wires them, over a map view with the demo installation's chips.

#include "core/chips/MMap.h"
#include "core/platform/AppInfo.h"
#include "core/render/ABitmapFilters32.h"
#include "core/view/CMapUndo.h"
#include "core/view/MapPicture.h"
#include "ui/DialogService.h"
#include "ui/MClip.h"
#include "ui/MMapEdit.h"
#include "ui/PaintBox.h"

#include <QApplication>
#include <QClipboard>
#include <QMouseEvent>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace orv::test {

// Window is declared first and so destroyed last: the modules, which are given pointers to its
// boxes, go before it. The callbacks capture this, so a rig has to stay where it was built.
struct TEditRig {
  QWidget Window;
  TScrollBox *Scroll = nullptr;
  TPaintBox *MapBox = nullptr;
  TPaintBox *ChipBox = nullptr;
  TPaintBox *PaletteBox = nullptr;
  TPaintBox *FloatBox = nullptr;
  TMapModule MapModule;
  TSRCMapUndoList View;
  TMapEditModule Edit;
  TMapClipModule Clip;
  int PasteEnds = 0;
  // The sender of each chip change, in order. The callback is installed before the first genre is
  // set, so changes reported during construction are recorded too.
  std::vector<QObject *> ChipChanges;

  // The size is that of the visible map area: with scroll bars off and no frame, the viewport gets
  // all of it.
  explicit TEditRig(int ClientWidth = 400, int ClientHeight = 300) {
    MapModule.SetSRCDir(std::filesystem::path(BundledDemoDir()) / "SRC");
    std::vector<std::string> Genres;
    MapModule.FillGenreList(Genres);
    View.SetChips(&MapModule.Chips());
    View.NewMap(2);

    auto *Layout = new QVBoxLayout(&Window);
    Layout->setContentsMargins(0, 0, 0, 0);
    Scroll = new TScrollBox;
    Scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Scroll->setFrameShape(QFrame::NoFrame);
    Scroll->setFixedSize(ClientWidth, ClientHeight);
    Layout->addWidget(Scroll);
    MapBox = new TPaintBox;
    MapBox->SetPen(QPen(Qt::black));
    MapBox->SetBrush(QBrush(Qt::white, Qt::DiagCrossPattern));
    Scroll->setWidget(MapBox);
    FloatBox = new TPaintBox;
    FloatBox->SetPen(QPen(Qt::white));
    FloatBox->SetBrush(QBrush(Qt::black, Qt::CrossPattern));
    Scroll->AddFloatingBox(FloatBox);
    ChipBox = new TPaintBox(&Window);
    ChipBox->SetBoxSize(32, 32);
    PaletteBox = new TPaintBox(&Window);

    Edit.SetMapModule(&MapModule);
    Edit.SetMapPaintBox(MapBox);
    Edit.SetChipPaintBox(ChipBox);
    Edit.SetMapChipPreviewPaintBox(PaletteBox);
    Edit.SetMapUndo(&View);
    Edit.SetOnChangeChip([this](QObject *S) { ChipChanges.push_back(S); });
    // Only the left and right buttons end a paste; others are ignored.
    Edit.SetOnNoPenMapDown([this](QObject *, Qt::MouseButton B, TShiftState, int, int) {
      if (B == Qt::LeftButton) {
        Clip.Drop();
      } else if (B == Qt::RightButton) {
        Clip.Cancel();
      }
    });
    Edit.SetOnZoomChange([this](QObject *) { Clip.SetZoom(Edit.ZoomPixel()); });
    Edit.SetChipJanre(0);
    Edit.SetDrawMode(mdPen);

    Clip.SetScrollBox(Scroll);
    Clip.SetMapBox(MapBox);
    Clip.SetFloatBox(FloatBox);
    Clip.SetEditModule(&Edit);
    Clip.SetChips(&MapModule.Chips());
    // The callback above reports later changes only, so the starting zoom is handed over once
    // here.
    Clip.SetZoom(Edit.ZoomPixel());
    Clip.SetOnPasteEnd([this](QObject *) {
      ++PasteEnds;
      Edit.SetDrawMode(mdPen);
    });

    Window.show();
    // EXPECT, because a fatal ASSERT returns from its function and cannot be used in a
    // constructor.
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&Window));
  }

  TSRCMapLayer &Layer(int32_t I) { return *View.Map().Layers(I); }
  // Follows the current zoom, so it must be asked again after a zoom change. At 32 pixels, cell
  // (3, 2) gives (112, 80).
  QPoint CellCenter(int32_t X, int32_t Y) const {
    const int32_t Z = Edit.ZoomPixel();
    return QPoint(X * Z + Z / 2, Y * Z + Z / 2);
  }
  // BeginPaste takes no text, so the clipboard is filled first. Map and zoom are set anew each
  // time, so that the block belongs to the view's present map and scale.
  void Paste(const QString &Text) {
    QGuiApplication::clipboard()->setText(Text);
    Clip.SetTargetMap(&View.Map());
    Clip.SetZoom(Edit.ZoomPixel());
    Clip.BeginPaste();
  }
};

// A move with buttons held (the pointer reports the buttons held during a move).
inline void MoveTo(QWidget *W, QPoint P, Qt::MouseButtons Held = Qt::LeftButton) {
  // Qt expects a move to name no button as its cause; the held ones go in the separate button set.
  QMouseEvent E(QEvent::MouseMove, QPointF(P), QPointF(W->mapToGlobal(P)), Qt::NoButton, Held,
                Qt::NoModifier);
  QApplication::sendEvent(W, &E);
}

// A drag from one position to another through the given positions.
inline void Drag(QWidget *W, QPoint From, const std::vector<QPoint> &Through, QPoint To,
                 Qt::MouseButton Button = Qt::LeftButton) {
  QTest::mousePress(W, Button, Qt::NoModifier, From);
  for (const QPoint &P : Through) {
    MoveTo(W, P, Button);
  }
  // The pointer reaches the end point before the release, so a drag with no points between still
  // has one move.
  MoveTo(W, To, Button);
  QTest::mouseRelease(W, Button, Qt::NoModifier, To);
}

// The whole map at the zoom, as one full rescale with the grid gives it.
// What orv writes of the view's map at the zoom: the editor must show the same picture.
inline TABitmap FullRescale(TSRCMapUndoList &View, int32_t Zoom, bool Bilinear, bool Grid) {
  // Layer and display mode come from the view, while zoom and smoothing are the caller's and must
  // match the editor's for the pictures to agree.
  TMapPictureSource Source(View.Map(), View.Chips(), View.MapShower(), View.Layer(), Zoom,
                           Bilinear);
  const int32_t W = View.Map().Width() * Zoom, H = View.Map().Height() * Zoom;
  TABitmap Full(W, H);
  Source.ReadPicture(0, 0, Full);
  if (Grid) {
    Full.SetPenColor(RGBColor(64, 64, 64));
    // Each line lies on the last pixel column of its cell: at zoom 32 these are 31, 63 and so on.
    // Counting up to Width itself puts the final line on the picture's right edge, column 639 for
    // 20 cells.
    for (int32_t K = 1; K <= View.Map().Width(); ++K) {
      Full.Line(K * Zoom - 1, 0, K * Zoom - 1, H);
    }
    for (int32_t K = 1; K <= View.Map().Height(); ++K) {
      Full.Line(0, K * Zoom - 1, W, K * Zoom - 1);
    }
  }
  return Full;
}

} // namespace orv::test
