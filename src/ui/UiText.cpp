/*
 * Builds a font whose family list starts with the installed candidates for the requested kind and
 * ends with the system's families. Qt takes the first family that can serve, so the order of the
 * list decides the look.
 */
#include "ui/UiText.h"

#include <QApplication>
#include <QFontDatabase>
#include <QStringList>

namespace orv {

namespace {

// Ordered by preference; UiFont keeps this order when it drops the families that are not
// installed.
QStringList Candidates(TUiFontKind Kind) {
  switch (Kind) {
  case TUiFontKind::Gothic:
    return {U(u8"ＭＳ Ｐゴシック"),         QStringLiteral("Noto Sans CJK JP"),
            QStringLiteral("Noto Sans JP"), QStringLiteral("Source Han Sans JP"),
            QStringLiteral("IPAPGothic"),   QStringLiteral("VL PGothic"),
            QStringLiteral("TakaoPGothic")};
  case TUiFontKind::MonoGothic:
    return {U(u8"ＭＳ ゴシック"),
            QStringLiteral("Noto Sans Mono CJK JP"),
            QStringLiteral("Source Han Code JP"),
            QStringLiteral("IPAGothic"),
            QStringLiteral("VL Gothic"),
            QStringLiteral("TakaoGothic")};
  case TUiFontKind::Tahoma:
    return {QStringLiteral("Tahoma"), QStringLiteral("Noto Sans CJK JP")};
  }
  return {};
}

} // namespace

QFont UiFont(TUiFontKind Kind) {
  QFont Font = QApplication::font();
  const QFont System = Kind == TUiFontKind::MonoGothic
                           ? QFontDatabase::systemFont(QFontDatabase::FixedFont)
                           : QApplication::font();
  const QStringList Installed = QFontDatabase::families();
  QStringList Families;
  for (const QString &Family : Candidates(Kind)) {
    if (Installed.contains(Family, Qt::CaseInsensitive)) {
      Families << Family;
    }
  }
  // Characters the chosen family lacks fall back to the system's font rather than to boxes.
  Families << System.families();
  // With only Noto Sans CJK JP installed, Tahoma gives that family followed by the system's; with
  // no candidate installed, the system's families stand alone.
  Font.setFamilies(Families);
  if (Kind == TUiFontKind::MonoGothic) {
    Font.setStyleHint(QFont::Monospace);
    Font.setFixedPitch(true);
  }
  return Font;
}

} // namespace orv
