#include "ui/DemoCopy.h"

#include "core/platform/AppInfo.h"
#include "core/platform/Cp932.h"
#include "ui/UiText.h"

#include <QDir>

namespace orv {

namespace fs = std::filesystem;

namespace {

bool IsInside(const fs::path &Path, const fs::path &Folder) {
  const fs::path Relative = Path.lexically_normal().lexically_relative(Folder.lexically_normal());
  return !Relative.empty() && *Relative.begin() != ".." && *Relative.begin() != ".";
}

// A path as a shell line takes it: in double quotes, with what they do not protect escaped.
// Windows names hold no '"', and its command line treats \, $ and ` in quotes as they are.
QString Quoted(const fs::path &Path) {
  QString Text = PathToQString(Path);
#ifndef _WIN32
  for (const QChar Special :
       {QLatin1Char('\\'), QLatin1Char('"'), QLatin1Char('$'), QLatin1Char('`')}) {
    Text.replace(Special, QStringLiteral("\\") + Special);
  }
#endif
  return QLatin1Char('"') + Text + QLatin1Char('"');
}

} // namespace

fs::path DemoCopyDirOf(const fs::path &Home) { return Home / "tiravo-orv-demo"; }

QString DemoCopyHint(const fs::path &Target, const fs::path &Demo, const fs::path &Home) {
  if (Demo.empty() || !IsInside(Target, Demo)) {
    return {};
  }
  const fs::path Copy = DemoCopyDirOf(Home);
  const fs::path CopiedTarget =
      Copy / Target.lexically_normal().lexically_relative(Demo.lexically_normal());
  return U(u8"\n\nこのデモはプログラムと一緒にインストールされたもので、書き込めません。"
           u8"デモをホームフォルダにコピーして、コピーのほうを開いてください:\n") +
#ifdef _WIN32
         QStringLiteral("  xcopy /e /i %1 %2\n").arg(Quoted(Demo), Quoted(Copy)) +
#else
         QStringLiteral("  cp -r %1 %2\n").arg(Quoted(Demo), Quoted(Copy)) +
#endif
         U(u8"このファイルのコピー: ") + PathToQString(CopiedTarget);
}

QString DemoCopyHint(const fs::path &Target) {
  return DemoCopyHint(Target, DemoDir(), QStringToPath(QDir::homePath()));
}

} // namespace orv
