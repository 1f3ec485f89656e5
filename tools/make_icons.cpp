// Writes the program's icons for the hicolor theme: OUTDIR/hicolor/NxN/apps/NAME.png for the
// usual sizes and OUTDIR/hicolor/scalable/apps/NAME.svg; and OUTDIR/NAME.ico, the one Windows
// programs carry. Run by the build.

#include "ui/AppIcon.h"

#include <QDir>
#include <QFile>
#include <QString>

#include <cstdio>

// Works in three stages, PNGs, then SVG, then ICO, and stops at the first failure, leaving earlier
// files in place. The exit status is 2 for a wrong argument count, 1 for a failed write and 0
// otherwise.
int main(int argc, char *argv[]) {
  if (argc != 3) {
    std::fputs("usage: make_icons OUTDIR NAME\n", stderr);
    return 2;
  }
  const QString Out = QString::fromLocal8Bit(argv[1]) + QStringLiteral("/hicolor/");
  const QString Name = QString::fromLocal8Bit(argv[2]);
  for (int Size : {16, 22, 24, 32, 48, 64, 128, 256}) {
    // arg() replaces both %1 marks, so 16 gives "16x16/apps/".
    const QString Dir = Out + QStringLiteral("%1x%1/apps/").arg(Size);
    // mkpath must come first, since save() creates no directories; it also succeeds when the path
    // already exists.
    if (!QDir().mkpath(Dir) || !orv::AppIconImage(Size).save(Dir + Name + QStringLiteral(".png"))) {
      std::fprintf(stderr, "make_icons: cannot write %s\n", qPrintable(Dir));
      return 1;
    }
  }
  const QString Scalable = Out + QStringLiteral("scalable/apps/");
  // Only stores the name; the file is opened after mkpath below.
  QFile Svg(Scalable + Name + QStringLiteral(".svg"));
  if (!QDir().mkpath(Scalable) || !Svg.open(QIODevice::WriteOnly) ||
      Svg.write(orv::AppIconSvg()) < 0) {
    std::fprintf(stderr, "make_icons: cannot write %s\n", qPrintable(Svg.fileName()));
    return 1;
  }
  // Needs no mkpath, because the steps above created OUTDIR as a parent of hicolor.
  QFile Ico(QString::fromLocal8Bit(argv[1]) + QLatin1Char('/') + Name + QStringLiteral(".ico"));
  if (!Ico.open(QIODevice::WriteOnly) || Ico.write(orv::AppIconIco()) < 0) {
    std::fprintf(stderr, "make_icons: cannot write %s\n", qPrintable(Ico.fileName()));
    return 1;
  }
  return 0;
}
