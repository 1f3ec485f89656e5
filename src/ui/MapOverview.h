#pragma once

// The overview: the whole map small, one pixel a cell scaled to the box, with the part the map
// window shows framed on it. A click or a drag moves the map window there.

#include "core/render/ABitmap.h"
#include "core/view/CMapUndoRecords.h"
#include "core/view/ScaledChips.h"

#include <QImage>
#include <QWidget>

namespace orv {

class TScrollBox;
class TSRCMapUndoList;

class TMapOverview : public QWidget {
  Q_OBJECT
public:
  explicit TMapOverview(QWidget *Parent = nullptr);

  // The view drawn and the scroll box whose visible part is framed and moved (not owned).
  void SetView(TSRCMapUndoList *View, TScrollBox *Scroll);
  // The pixels a cell takes in the map window, to convert its scroll positions.
  void SetZoom(int32_t Zoom);
  // The whole map drawn again (a new map, other chips, another layer shown).
  void Rebuild();
  // Only these cells drawn again (an edit).
  void CellsChanged(const TCellRect &Cells);
  // The picture of the map at a pixel a cell.
  const QImage &Picture() const { return FPicture; }
  // Where the map window's visible part lies on the box.
  QRectF ShownFrame() const;

  QSize sizeHint() const override { return QSize(200, 200); }

protected:
  void paintEvent(QPaintEvent *Event) override;
  void mousePressEvent(QMouseEvent *Event) override;
  void mouseMoveEvent(QMouseEvent *Event) override;

private:
  QRectF PictureArea() const;
  void MoveViewTo(QPointF At);
  void Compose(const TCellRect &Cells);

  TSRCMapUndoList *FView = nullptr;
  TScrollBox *FScroll = nullptr;
  int32_t FZoom = 32;
  TScaledChips FChips; // at one pixel a cell
  TABitmap FCells;
  QImage FPicture;
};

} // namespace orv
