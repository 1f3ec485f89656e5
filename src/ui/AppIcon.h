#pragma once

// The program's own picture: a sheet of map chips with a pencil over it. It is drawn from one
// list of shapes, so the window icon, the installed PNG icons and the scalable one agree.

#include <QByteArray>
#include <QIcon>
#include <QImage>

namespace orv {

// The picture at Size by Size pixels, with a transparent background.
QImage AppIconImage(int Size);
// The picture as an SVG document.
QByteArray AppIconSvg();
// The picture as a Windows icon file: one PNG image for each size Windows shows, 16 to 256.
QByteArray AppIconIco();
// The window icon, at the sizes desktops ask for.
QIcon AppIcon();

} // namespace orv
