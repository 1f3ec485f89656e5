// orv genres: the chip genres of an installation (and a scenario) as the editor builds them.

#include "cli/OrvCommand.h"
#include "core/chips/MMap.h"
#include "core/platform/Cp932.h"

#include <QCommandLineParser>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace orv::cli {
namespace {

// A null list gives an empty array, so the JSON key is present for each genre whether or not it
// has such numbers.
template <class List> QJsonArray NumbersJson(const List *list) {
  QJsonArray a;
  if (list) {
    for (int16_t n : list->Numbers()) {
      a.append(n);
    }
  }
  return a;
}

// Joins the numbers with commas, so 1, 2 and 5 give "1,2,5". A null list and an empty one both
// give an empty string, which leaves the text column as a bare "numeric=".
template <class List> QString NumbersText(const List *list) {
  QStringList parts;
  if (list) {
    for (int16_t n : list->Numbers()) {
      parts << QString::number(n);
    }
  }
  return parts.join(QLatin1Char(','));
}

int RunGenres(const QStringList &args) {
  QCommandLineParser parser;
  parser.setApplicationDescription(
      QStringLiteral("Lists the chip genres of an SRC installation and a scenario folder."));
  parser.addOption({QStringLiteral("json"), QStringLiteral("Write JSON.")});
  parser.addOption({QStringLiteral("src"), QStringLiteral("The SRC installation folder."),
                    QStringLiteral("SRCDIR")});
  parser.addOption(
      {QStringLiteral("game"), QStringLiteral("The scenario folder."), QStringLiteral("GAMEDIR")});
  // The two zeros allow no positional arguments: a folder given without --src or --game ends in a
  // usage error.
  const TUsage usage{QStringLiteral("orv genres [--json] --src SRCDIR [--game GAMEDIR]"), 0, 0};
  if (const auto exit = ParseCommandLine(parser, args, usage))
    return *exit;
  if (!parser.isSet(QStringLiteral("src")))
    return UsageError(QStringLiteral("--src SRCDIR is required"), usage);

  TMapModule module;
  // Set before the folders, so that load errors raised from here on can reach stderr. The handler
  // only prints: a reported file does not stop the listing or change the exit code.
  module.SetOnLoadError([](const std::filesystem::path &file, const std::string &message) {
    PrintError(PathToQString(file), SjisToQString(message));
  });
  const QString srcDir = parser.value(QStringLiteral("src"));
  module.SetSRCDir(QStringToPath(srcDir));
  // The setter's outcome is read back from the module: an empty path means that the folder was not
  // accepted.
  if (module.SRCDir().empty()) {
    PrintError(srcDir, QStringLiteral("SRCのフォルダではありません (SRC.exe がありません)"));
    return kExitFailure;
  }
  if (parser.isSet(QStringLiteral("game"))) {
    const QString gameDir = parser.value(QStringLiteral("game"));
    module.SetGameDir(QStringToPath(gameDir));
    if (module.GameDir().empty()) {
      PrintError(gameDir, QStringLiteral("シナリオのフォルダではありません (Data がありません)"));
      return kExitFailure;
    }
  }
  std::vector<std::string> captions;
  // The captions filled in here are not read again; the listing takes its captions from the chip
  // list, which is read after this call.
  module.FillGenreList(captions);

  const auto &chips = module.Chips();
  const bool json = parser.isSet(QStringLiteral("json"));
  QJsonArray genres;
  QString text;
  // Hidden genres are listed too, marked by the visible field, in the order of the chip list.
  for (int32_t i = 0; i < chips.Count(); ++i) {
    const auto *genre = chips.Genres(i);
    if (json) {
      QJsonObject o;
      o[QStringLiteral("id")] = genre->ID();
      o[QStringLiteral("caption")] = SjisToQString(genre->Caption());
      o[QStringLiteral("file")] = SjisToQString(genre->FileName());
      o[QStringLiteral("visible")] = genre->Visible();
      o[QStringLiteral("numeric")] = NumbersJson(genre->Numeric());
      o[QStringLiteral("local")] = NumbersJson(genre->Local());
      o[QStringLiteral("custom")] = NumbersJson(genre->Custom());
      genres.append(o);
    } else {
      // The ID is filled in first, then the six strings in a single call. That call replaces its
      // markers in one pass, so a caption that happens to contain "%3" is printed as it stands
      // instead of taking in the next value.
      text += QStringLiteral("%1\t%2\t%3\t%4\tnumeric=%5\tlocal=%6\tcustom=%7\n")
                  .arg(genre->ID())
                  .arg(SjisToQString(genre->Caption()), SjisToQString(genre->FileName()),
                       genre->Visible() ? QStringLiteral("visible") : QStringLiteral("hidden"),
                       NumbersText(genre->Numeric()), NumbersText(genre->Local()),
                       NumbersText(genre->Custom()));
    }
  }
  if (json) {
    QJsonObject root;
    root[QStringLiteral("genres")] = genres;
    // Compact JSON ends without a line break, so one is added.
    PrintOut(QString::fromUtf8(QJsonDocument(root).toJson(QJsonDocument::Compact)) +
             QLatin1Char('\n'));
  } else {
    PrintOut(text);
  }
  return kExitOk;
}

} // namespace

ORV_COMMAND("genres", "list the chip genres of an SRC installation and scenario", RunGenres);

} // namespace orv::cli
