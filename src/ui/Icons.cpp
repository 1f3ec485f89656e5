/*
 * Paints the command icons at run time on a 16 by 16 grid. CommandIcon prepares a transparent
 * pixmap and a painter, finds the drawing function by name in the table from Glyphs and runs it.
 * The functions share small helpers for motifs that recur, such as a page, a disk or a stack of
 * sheets. Each icon has its own painter, so a drawing may leave pen, brush and font changed, but
 * within one drawing the order of calls matters because later shapes cover earlier ones.
 */
#include "ui/Icons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <functional>
#include <map>

namespace orv {

namespace {

using TGlyph = std::function<void(QPainter &)>;

// CommandIcon starts every drawing with a kInk pen one pixel wide, so a shape that sets no pen is
// outlined in this colour.
const QColor kInk(40, 40, 40);
const QColor kPaper(250, 250, 240);
const QColor kBlue(40, 90, 200);
const QColor kGreen(40, 150, 60);
const QColor kRed(200, 50, 40);
const QColor kSky(120, 180, 240);
const QColor kBrown(150, 100, 50);

// The cut from (10, 1) to (13, 4) makes the dog-eared corner. The brush stays kPaper afterwards
// and the pen is untouched, so callers choose their own for what they add.
void Page(QPainter &P) {
  P.setBrush(kPaper);
  P.drawPolygon(QPolygon({{3, 1}, {10, 1}, {13, 4}, {13, 15}, {3, 15}}));
}

// The body goes first and the two smaller rectangles over it. Label colours the upper one, which
// helps tell Save1 (white) from SaveAs1 (kSky).
void Disk(QPainter &P, const QColor &Label) {
  P.setBrush(kBlue);
  P.drawRect(2, 2, 12, 12);
  P.setBrush(Label);
  P.drawRect(4, 2, 8, 5);
  P.setBrush(Qt::white);
  P.drawRect(5, 10, 6, 4);
}

// The two directions mirror each other at x = 8: 13 becomes 16 - 13 = 3 and the tip at 4 becomes
// 12. A change to one branch needs the mirrored change in the other.
void Arrow(QPainter &P, bool Back) {
  QPainterPath Path;
  if (Back) {
    Path.moveTo(13, 12);
    Path.cubicTo(13, 4, 6, 4, 4, 8);
  } else {
    Path.moveTo(3, 12);
    Path.cubicTo(3, 4, 10, 4, 12, 8);
  }
  // drawPath would fill the open curve as if it were closed, so the brush is off for the shaft.
  P.setBrush(Qt::NoBrush);
  P.setPen(QPen(kBlue, 2));
  P.drawPath(Path);
  P.setBrush(kBlue);
  // Without an outline the head keeps its exact corners; the pen of width 2 would swell it.
  P.setPen(Qt::NoPen);
  if (Back) {
    P.drawPolygon(QPolygon({{1, 6}, {7, 6}, {4, 11}}));
  } else {
    P.drawPolygon(QPolygon({{9, 6}, {15, 6}, {12, 11}}));
  }
}

// An empty Sign leaves the lens blank, "+" draws a cross, and any other text, such as "-", draws
// only the horizontal bar.
void Magnifier(QPainter &P, const QString &Sign) {
  P.setBrush(Qt::white);
  P.setPen(QPen(kInk, 1.5));
  P.drawEllipse(QPointF(6.5, 6.5), 5, 5);
  P.setPen(QPen(kBrown, 2.5));
  // The handle starts on the rim: (10, 10) is 3.5 pixels right of and below the centre, a distance
  // of about 4.95 against the radius of 5.
  P.drawLine(QPointF(10, 10), QPointF(14.5, 14.5));
  P.setPen(QPen(kInk, 1.5));
  if (!Sign.isEmpty()) {
    P.drawLine(QPointF(4, 6.5), QPointF(9, 6.5));
    if (Sign == QLatin1String("+")) {
      P.drawLine(QPointF(6.5, 4), QPointF(6.5, 9));
    }
  }
}

// Draws 1 over Denominator. The numerator has rows 0 to 7 and the denominator rows 8 to 15, with
// room for about one digit each.
void Fraction(QPainter &P, const QString &Denominator) {
  P.setBrush(kPaper);
  P.drawRect(1, 1, 14, 14);
  QFont Font = P.font();
  // A pixel size keeps the digits inside their 8 rows whatever the screen's resolution; a point
  // size would vary with it.
  Font.setPixelSize(7);
  Font.setBold(true);
  P.setFont(Font);
  P.setPen(kInk);
  P.drawText(QRect(1, 0, 14, 8), Qt::AlignCenter, QStringLiteral("1"));
  P.drawLine(4, 8, 12, 8);
  P.drawText(QRect(1, 8, 14, 8), Qt::AlignCenter, Denominator);
}

// Sheets are drawn from the bottom up, with centres at Y = 11, 7 and 3, so a higher one covers
// part of the one below. Raised counts from the bottom and only picks which sheet gets the colour
// Top; no sheet moves.
void Layer(QPainter &P, int Raised, const QColor &Top) {
  for (int I = 0; I < 3; ++I) {
    const int Y = 11 - I * 4;
    P.setBrush(I == Raised ? Top : QColor(220, 220, 220));
    P.drawPolygon(QPolygon({{1, Y}, {8, Y - 3}, {15, Y}, {8, Y + 3}}));
  }
}

// How the layers other than the active one are drawn.
enum class TOthers { Hidden, Dark, Shown };

// The active layer sits in the middle, coloured; the ones above and below show the mode.
void LayerStack(QPainter &P, TOthers Others) {
  // Centres lie at Y = 12, 8 and 4. Each branch sets both pen and brush, because the dotted pen or
  // empty brush of one sheet would otherwise carry over to the next.
  for (int I = 0; I < 3; ++I) {
    const int Y = 12 - I * 4;
    const QPolygon Sheet({{1, Y}, {8, Y - 3}, {15, Y}, {8, Y + 3}});
    if (I == 1) {
      P.setPen(QPen(kInk, 1));
      P.setBrush(kGreen);
    } else if (Others == TOthers::Hidden) {
      P.setPen(QPen(QColor(150, 150, 150), 1, Qt::DotLine));
      P.setBrush(Qt::NoBrush);
    } else {
      P.setPen(QPen(kInk, 1));
      P.setBrush(Others == TOthers::Dark ? QColor(70, 70, 70) : kSky);
    }
    P.drawPolygon(Sheet);
  }
}

// Draws three rows of Columns cells. The integer division gives a step of 4 for 3 columns, 3 for 4
// and 2 for 6, and one pixel of each step is left as a gap. Columns must not be 0, and from 8 on
// the step is 1 and the cells have no width left.
void Grid(QPainter &P, int Columns, const QColor &Fill) {
  P.setBrush(Fill);
  const int Cell = 14 / Columns;
  for (int X = 0; X < Columns; ++X) {
    for (int Y = 0; Y < 3; ++Y) {
      P.drawRect(1 + X * Cell, 2 + Y * 4, Cell - 1, 3);
    }
  }
}

// Built on the first call and kept until the program ends, so the reference stays valid. Keys must
// match the looked-up name exactly, including case; if a key were listed twice, the first entry
// would win without a warning.
const std::map<QString, TGlyph> &Glyphs() {
  static const std::map<QString, TGlyph> Table = {
      {QStringLiteral("NewFile1"),
       [](QPainter &P) {
         Page(P);
         // The green plus is centred on (10, 12), over the page's lower right part.
         P.setPen(QPen(kGreen, 2));
         P.drawLine(10, 9, 10, 15);
         P.drawLine(7, 12, 13, 12);
       }},
      {QStringLiteral("ReLoad1"),
       [](QPainter &P) {
         P.setBrush(QColor(230, 190, 80));
         P.drawRect(1, 5, 14, 9);
         P.drawPolygon(QPolygon({{1, 5}, {5, 2}, {8, 5}}));
       }},
      {QStringLiteral("Save1"), [](QPainter &P) { Disk(P, Qt::white); }},
      {QStringLiteral("SaveAs1"),
       [](QPainter &P) {
         // The other label colour and the red stroke set this apart from Save1.
         Disk(P, kSky);
         P.setPen(QPen(kRed, 1.5));
         P.drawLine(9, 15, 15, 9);
       }},
      {QStringLiteral("Option1"),
       [](QPainter &P) {
         P.setBrush(kPaper);
         P.drawRect(1, 3, 14, 10);
         P.setPen(QPen(kRed, 1.5));
         // One shaft along y = 8 with two short strokes at each end makes a double-headed arrow.
         P.drawLine(3, 8, 13, 8);
         P.drawLine(3, 8, 5, 6);
         P.drawLine(3, 8, 5, 10);
         P.drawLine(13, 8, 11, 6);
         P.drawLine(13, 8, 11, 10);
       }},
      {QStringLiteral("MapClear1"),
       [](QPainter &P) {
         P.setBrush(kGreen);
         P.drawRect(1, 1, 14, 14);
         P.setPen(QPen(Qt::white, 1.5));
         P.drawLine(4, 8, 12, 8);
       }},
      {QStringLiteral("Undo1"), [](QPainter &P) { Arrow(P, true); }},
      {QStringLiteral("Redo1"), [](QPainter &P) { Arrow(P, false); }},
      {QStringLiteral("Cut1"),
       [](QPainter &P) {
         // Keeps the two rings hollow. The blades end at y = 10, just where the rings' tops are:
         // 12.5 - 2.5.
         P.setBrush(Qt::NoBrush);
         P.setPen(QPen(kInk, 1.5));
         P.drawLine(5, 1, 10, 10);
         P.drawLine(11, 1, 6, 10);
         P.setPen(QPen(kRed, 1.5));
         P.drawEllipse(QPointF(4.5, 12.5), 2.5, 2.5);
         P.drawEllipse(QPointF(11.5, 12.5), 2.5, 2.5);
       }},
      {QStringLiteral("Copy1"),
       [](QPainter &P) {
         P.setBrush(kPaper);
         P.drawRect(1, 1, 9, 10);
         // The same sheet again, 5 right and 4 down, covering the corner of the first.
         P.drawRect(6, 5, 9, 10);
       }},
      {QStringLiteral("Paste1"),
       [](QPainter &P) {
         // The board comes first, then the sheet that overhangs it, then the clip at the top edge.
         P.setBrush(kBrown);
         P.drawRect(2, 2, 10, 13);
         P.setBrush(kPaper);
         P.drawRect(7, 6, 8, 9);
         P.setBrush(kInk);
         P.drawRect(5, 1, 4, 2);
       }},
      {QStringLiteral("Delete1"),
       [](QPainter &P) {
         P.setBrush(QColor(240, 150, 170));
         P.drawPolygon(QPolygon({{1, 11}, {8, 3}, {15, 8}, {9, 14}, {4, 14}}));
         // The white part shares the corners (1, 11) and (4, 14) with the pink body and is painted
         // over it.
         P.setBrush(Qt::white);
         P.drawPolygon(QPolygon({{1, 11}, {5, 7}, {10, 11}, {7, 14}, {4, 14}}));
       }},
      {QStringLiteral("EditDelete1"),
       [](QPainter &P) {
         P.setPen(QPen(kRed, 2.5));
         P.drawLine(3, 3, 13, 13);
         P.drawLine(13, 3, 3, 13);
       }},
      {QStringLiteral("Ground1"), [](QPainter &P) { Layer(P, 0, kGreen); }},
      {QStringLiteral("Air1"), [](QPainter &P) { Layer(P, 1, kSky); }},
      {QStringLiteral("Event1"),
       [](QPainter &P) {
         P.setBrush(kRed);
         P.drawEllipse(QPointF(8, 4.5), 3, 3);
         P.drawPolygon(QPolygon({{3, 15}, {5, 9}, {11, 9}, {13, 15}}));
       }},
      {QStringLiteral("Pen1"),
       [](QPainter &P) {
         P.setBrush(QColor(240, 200, 60));
         P.drawPolygon(QPolygon({{2, 14}, {3, 10}, {12, 1}, {15, 4}, {6, 13}}));
         P.setBrush(kInk);
         // The dark tip shares the point (2, 14) with the body and must come after it.
         P.drawPolygon(QPolygon({{2, 14}, {3, 11}, {5, 13}}));
       }},
      {QStringLiteral("Rect1"),
       [](QPainter &P) {
         P.setBrush(kSky);
         P.drawRect(2, 3, 12, 10);
       }},
      {QStringLiteral("Fill1"),
       [](QPainter &P) {
         P.setBrush(QColor(200, 200, 200));
         P.drawPolygon(QPolygon({{2, 7}, {7, 2}, {12, 7}, {7, 12}}));
         P.setBrush(kBlue);
         P.drawEllipse(QPointF(13, 12), 2, 3);
       }},
      {QStringLiteral("Select1"),
       [](QPainter &P) {
         P.setBrush(Qt::NoBrush);
         P.setPen(QPen(kInk, 1, Qt::DotLine));
         P.drawRect(1, 2, 13, 11);
       }},
      {QStringLiteral("ZoomIn1"), [](QPainter &P) { Magnifier(P, QStringLiteral("+")); }},
      {QStringLiteral("ZoomOut1"), [](QPainter &P) { Magnifier(P, QStringLiteral("-")); }},
      {QStringLiteral("RightZoom1"),
       [](QPainter &P) {
         // A frame with arrows from its centre out to each corner: the map fills the window.
         P.setBrush(Qt::NoBrush);
         // With antialiasing, an outline one pixel wide is sharp only when centred on half
         // coordinates; at 0.5 it fills exactly the outermost pixels.
         P.drawRect(QRectF(0.5, 0.5, 15, 15));
         P.setPen(QPen(kBlue, 1.5));
         P.drawLine(QPointF(6, 6), QPointF(3, 3));
         P.drawLine(QPointF(10, 6), QPointF(13, 3));
         P.drawLine(QPointF(6, 10), QPointF(3, 13));
         P.drawLine(QPointF(10, 10), QPointF(13, 13));
         // The heads are drawn without a pen so their right angles sit exactly 2 pixels in from
         // the edges.
         P.setPen(Qt::NoPen);
         P.setBrush(kBlue);
         P.drawPolygon(QPolygonF({{2, 2}, {7, 2}, {2, 7}}));
         P.drawPolygon(QPolygonF({{14, 2}, {9, 2}, {14, 7}}));
         P.drawPolygon(QPolygonF({{2, 14}, {7, 14}, {2, 9}}));
         P.drawPolygon(QPolygonF({{14, 14}, {9, 14}, {14, 9}}));
       }},
      {QStringLiteral("Zoom1"), [](QPainter &P) { Fraction(P, QStringLiteral("1")); }},
      {QStringLiteral("Zoom2"), [](QPainter &P) { Fraction(P, QStringLiteral("2")); }},
      {QStringLiteral("Zoom4"), [](QPainter &P) { Fraction(P, QStringLiteral("4")); }},
      {QStringLiteral("Zoom8"), [](QPainter &P) { Fraction(P, QStringLiteral("8")); }},
      {QStringLiteral("ShowThis1"), [](QPainter &P) { LayerStack(P, TOthers::Hidden); }},
      {QStringLiteral("Dark1"), [](QPainter &P) { LayerStack(P, TOthers::Dark); }},
      {QStringLiteral("Half1"), [](QPainter &P) { LayerStack(P, TOthers::Shown); }},
      {QStringLiteral("Cllasic1"), [](QPainter &P) { Grid(P, 3, kBrown); }},
      {QStringLiteral("New1"), [](QPainter &P) { Grid(P, 6, kGreen); }},
      {QStringLiteral("Type61"), [](QPainter &P) { Grid(P, 6, kBlue); }},
      {QStringLiteral("MMX1"),
       [](QPainter &P) {
         P.setBrush(QColor(60, 60, 60));
         P.drawRect(3, 3, 10, 10);
         // Set after the body, which keeps its ink outline. The loop then draws five pins, at x =
         // 4, 6, 8, 10 and 12, on the top and bottom sides.
         P.setPen(QPen(QColor(200, 170, 60), 1));
         for (int I = 4; I <= 12; I += 2) {
           P.drawLine(I, 1, I, 3);
           P.drawLine(I, 13, I, 15);
         }
       }},
      {QStringLiteral("G1"), [](QPainter &P) { Grid(P, 4, Qt::white); }},
      {QStringLiteral("S2"),
       [](QPainter &P) {
         P.setBrush(Qt::NoBrush);
         P.drawRect(1, 1, 14, 14);
         P.setBrush(kGreen);
         P.drawRect(4, 4, 8, 8);
       }},
      {QStringLiteral("R3"),
       [](QPainter &P) {
         P.setBrush(kSky);
         P.drawRect(9, 1, 6, 14);
         P.setBrush(kPaper);
         P.drawRect(1, 1, 7, 14);
       }},
      {QStringLiteral("E2"),
       [](QPainter &P) {
         P.setBrush(QColor(255, 240, 160));
         P.drawEllipse(QPointF(8, 8), 6.5, 6.5);
         // The thicker pen also makes the single point below the stroke large enough to see.
         P.setPen(QPen(kInk, 2));
         P.drawLine(8, 4, 8, 9);
         P.drawPoint(8, 12);
       }},
      {QStringLiteral("Close1"),
       [](QPainter &P) {
         P.setBrush(kPaper);
         P.drawRect(1, 1, 10, 14);
         P.setPen(QPen(kRed, 2));
         // The bar starts inside the sheet and runs past its right edge at x = 11.
         P.drawLine(8, 8, 15, 8);
       }},
      {QStringLiteral("Print1"),
       [](QPainter &P) {
         Page(P);
         P.setPen(QPen(kBlue, 1.5));
         P.drawLine(5, 7, 11, 7);
         P.drawLine(5, 10, 11, 10);
       }},
      {QStringLiteral("LoadPrint1"),
       [](QPainter &P) {
         Page(P);
         // Page leaves the paper brush set, so the disc needs its own.
         P.setBrush(kRed);
         P.drawEllipse(QPointF(8, 10), 3, 3);
       }},
      {QStringLiteral("SavePrint1"),
       [](QPainter &P) {
         Page(P);
         P.setPen(QPen(kGreen, 2));
         P.drawLine(5, 10, 7, 13);
         P.drawLine(7, 13, 12, 6);
       }},
      {QStringLiteral("SrcDir1"),
       [](QPainter &P) {
         P.setBrush(QColor(230, 190, 80));
         P.drawRect(1, 5, 14, 9);
         P.setBrush(kBlue);
         P.drawEllipse(QPointF(11, 10), 2.5, 2.5);
       }},
  };
  return Table;
}

} // namespace

QIcon CommandIcon(const QString &Name) {
  QPixmap Picture(16, 16);
  // A new QPixmap holds undefined pixels, so it has to be cleared before anything is drawn.
  Picture.fill(Qt::transparent);
  QPainter P(&Picture);
  P.setRenderHint(QPainter::Antialiasing);
  P.setPen(QPen(kInk, 1));
  const auto &Table = Glyphs();
  const auto It = Table.find(Name);
  if (It != Table.end()) {
    It->second(P);
  } else {
    P.setBrush(Qt::NoBrush);
    P.drawRect(1, 1, 14, 14);
  }
  // Ends painting before the icon takes the pixmap, which should not be copied while a painter is
  // active on it.
  P.end();
  return QIcon(Picture);
}

} // namespace orv
