#pragma once

// What every window needs to show text: Qt strings from the UTF-8 literals in the source, and
// the fonts the windows were designed with, mapped to families this system has.

#include <QFont>
#include <QString>

namespace orv {

// A caption written as a UTF-8 literal in the source.
inline QString U(const char8_t *Utf8) {
  return QString::fromUtf8(reinterpret_cast<const char *>(Utf8));
}

// The kinds of font the windows ask for by their Windows names.
enum class TUiFontKind {
  Gothic,     // "ＭＳ Ｐゴシック": proportional Japanese
  MonoGothic, // "ＭＳ ゴシック": monospaced Japanese, for text whose columns line up
  Tahoma,     // "Tahoma": the proportional Latin font of the main window
};

// The application's font (so the desktop's size setting holds) in the first installed family
// of Kind's kind, the Windows family itself first; the system's own font when none is there.
QFont UiFont(TUiFontKind Kind);

} // namespace orv
