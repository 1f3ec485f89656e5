/*
 * Draws the icon from filled shapes laid out on a 256 by 256 canvas, as pixels or as SVG text.
 * Shapes() builds the list anew for each call, and its order is the painting order: later shapes
 * cover earlier ones. AppIconImage scales the outlines through PathOf and fills them, while
 * AppIconSvg writes the coordinates unscaled. AppIconIco and AppIcon call AppIconImage once per
 * size, so a small icon is drawn from the shapes, not shrunk from a larger picture. AppIcon makes
 * pixmaps, which Qt allows only once the application object exists.
 */
#include "ui/AppIcon.h"

#include <QBuffer>
#include <QColor>
#include <QPainter>
#include <QPainterPath>
#include <QPointF>
#include <QPolygonF>

#include <vector>

namespace orv {

namespace {

// On a 256 by 256 canvas. A shape with Radius > 0 is a rounded rectangle from Points[0] to
// Points[1]; otherwise a closed polygon.
struct TIconShape {
  QColor Fill;
  std::vector<QPointF> Points;
  double Radius = 0;
};

constexpr double kCanvas = 256;

std::vector<TIconShape> Shapes() {
  std::vector<TIconShape> Result;
  // The sheet and its 3 by 3 chips: grass, water and a road across.
  Result.push_back({QColor(60, 60, 70), {{8, 8}, {248, 248}}, 28});
  const QColor Grass(90, 170, 70), Water(60, 130, 210), Road(190, 150, 90), Wood(40, 120, 50);
  const QColor Chips[3][3] = {{Grass, Grass, Water}, {Road, Road, Road}, {Wood, Grass, Water}};
  for (int Row = 0; Row < 3; ++Row) {
    for (int Col = 0; Col < 3; ++Col) {
      // Chips of 64 at a pitch of 72 leave gaps of 8: columns start at 24, 96 and 168, and the
      // last ends at 232, leaving 16 to the sheet's edge on both sides.
      const double X = 24 + Col * 72, Y = 24 + Row * 72;
      Result.push_back({Chips[Row][Col], {{X, Y}, {X + 64, Y + 64}}, 6});
    }
  }
  // The pencil, from the lower left chip to the upper right: body, ferrule, wood and lead.
  Result.push_back({QColor(245, 200, 40), {{200, 26}, {230, 56}, {100, 186}, {70, 156}}});
  Result.push_back({QColor(230, 110, 120), {{212, 14}, {242, 44}, {230, 56}, {200, 26}}});
  Result.push_back({QColor(240, 215, 170), {{70, 156}, {100, 186}, {55, 201}}});
  // Must follow the wood, whose last third it covers down to the shared tip (55, 201).
  Result.push_back({QColor(40, 40, 40), {{60, 186}, {70, 196}, {55, 201}}});
  return Result;
}

QPainterPath PathOf(const TIconShape &Shape, double Scale) {
  QPainterPath Path;
  if (Shape.Radius > 0) {
    const QPointF A = Shape.Points[0] * Scale, B = Shape.Points[1] * Scale;
    Path.addRoundedRect(QRectF(A, B), Shape.Radius * Scale, Shape.Radius * Scale);
  } else {
    QPolygonF Polygon;
    for (const QPointF &P : Shape.Points)
      Polygon << P * Scale;
    Path.addPolygon(Polygon);
    Path.closeSubpath();
  }
  return Path;
}

QByteArray Number(double Value) { return QByteArray::number(Value, 'g', 6); }

} // namespace

QImage AppIconImage(int Size) {
  QImage Image(Size, Size, QImage::Format_ARGB32_Premultiplied);
  // A new QImage holds uninitialised pixels, and the shapes do not cover the corners.
  Image.fill(Qt::transparent);
  QPainter P(&Image);
  P.setRenderHint(QPainter::Antialiasing);
  // The painter's default pen would outline each shape in black.
  P.setPen(Qt::NoPen);
  for (const TIconShape &Shape : Shapes()) {
    P.setBrush(Shape.Fill);
    P.drawPath(PathOf(Shape, Size / kCanvas));
  }
  P.end();
  return Image;
}

QByteArray AppIconSvg() {
  QByteArray Svg = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                   "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"256\" height=\"256\" "
                   "viewBox=\"0 0 256 256\">\n";
  for (const TIconShape &Shape : Shapes()) {
    const QByteArray Fill = Shape.Fill.name().toLatin1();
    if (Shape.Radius > 0) {
      const QPointF A = Shape.Points[0], B = Shape.Points[1];
      // SVG wants a size, not a second corner: the sheet's 8 to 248 becomes 240. Without ry, rx
      // rounds both directions.
      Svg += "  <rect x=\"" + Number(A.x()) + "\" y=\"" + Number(A.y()) + "\" width=\"" +
             Number(B.x() - A.x()) + "\" height=\"" + Number(B.y() - A.y()) + "\" rx=\"" +
             Number(Shape.Radius) + "\" fill=\"" + Fill + "\"/>\n";
    } else {
      QByteArray Points;
      for (const QPointF &P : Shape.Points)
        Points += (Points.isEmpty() ? "" : " ") + Number(P.x()) + "," + Number(P.y());
      Svg += "  <polygon points=\"" + Points + "\" fill=\"" + Fill + "\"/>\n";
    }
  }
  return Svg + "</svg>\n";
}

QByteArray AppIconIco() {
  const int Sizes[] = {16, 24, 32, 48, 64, 128, 256};
  std::vector<QByteArray> Images;
  // The images are encoded first because the entries, written ahead of them, state each one's
  // length and offset.
  for (const int Size : Sizes) {
    QByteArray Png;
    QBuffer Out(&Png);
    Out.open(QIODevice::WriteOnly);
    AppIconImage(Size).save(&Out, "PNG");
    Images.push_back(Png);
  }
  // Little-endian throughout: a header, one 16-byte entry per image, then the images.
  QByteArray Ico;
  const auto U8 = [&Ico](uint32_t V) { Ico += char(V & 0xFF); };
  // Low byte first: 0x0120 is written as 20 01.
  const auto U16 = [&U8](uint32_t V) { U8(V), U8(V >> 8); };
  const auto U32 = [&U16](uint32_t V) { U16(V & 0xFFFF), U16(V >> 16); };
  U16(0); // reserved
  U16(1); // an icon, not a cursor
  U16(uint32_t(Images.size()));
  // The first image follows the header and all entries: 6 + 16 * 7 = 118. A first image of 500
  // bytes would put the second at 618.
  uint32_t Offset = uint32_t(6 + 16 * Images.size());
  for (size_t I = 0; I < Images.size(); ++I) {
    const uint32_t Side = Sizes[I] >= 256 ? 0 : uint32_t(Sizes[I]); // 0 stands for 256
    U8(Side);
    U8(Side);
    U8(0);   // no palette
    U8(0);   // reserved
    U16(1);  // planes
    U16(32); // bits per pixel
    U32(uint32_t(Images[I].size()));
    U32(Offset);
    Offset += uint32_t(Images[I].size());
  }
  // Same order as the entries, with nothing between, or the offsets would not match.
  for (const QByteArray &Png : Images) {
    Ico += Png;
  }
  return Ico;
}

QIcon AppIcon() {
  QIcon Icon;
  for (int Size : {16, 24, 32, 48, 64, 128, 256})
    Icon.addPixmap(QPixmap::fromImage(AppIconImage(Size)));
  return Icon;
}

} // namespace orv
