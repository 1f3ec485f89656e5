// orv edit: runs a script of edits on a map view, so that the history can be
// driven and checked from outside the editor.

#include "cli/MapViewTool.h"
#include "cli/OrvCommand.h"
#include "core/platform/Cp932.h"
#include "core/platform/Errors.h"
#include "core/text/FileStamp.h"
#include "core/text/StringList.h"

#include <QCommandLineParser>
#include <QRegularExpression>

#include <functional>
#include <map>

namespace orv::cli {

namespace {

// Largest width and largest height that resize accepts; 999 passes and 1000 is refused. A map read
// from a file is not measured against it here.
constexpr int32_t kMaxMapSide = 999;

// A script line that does not parse or an edit that cannot be made; the message
// is shown after "SCRIPT:LINE: ".
struct TScriptError {
  // Not derived from std::exception, so RunEdit needs a handler of its own for it.
  QString Message;
};

// Never returns. The callers count on that: after a failed test they go on without an else, for
// instance to dereference the optional mode or to index the words.
[[noreturn]] void Fail(const QString &Message) { throw TScriptError{Message}; }

// One object lives for the whole script. Run finds the handler for a line, and the handler checks
// its words and then calls the view or the document, which hold the actual state and history. What
// is kept here is only what later lines need: the raw line, the identity and stamp of the loaded
// map, and the force flag.
class TEditScript {
public:
  // Document and view are references taken out of Tool, so Tool must outlive this object.
  explicit TEditScript(TMapViewTool &Tool)
      : FTool(Tool), FDocument(Tool.Document()), FView(Tool.View()) {}

  // Runs one line (trimmed), split into words.
  void Run(const QString &Line);
  // The map file the view holds now, as it stood when read: a save over it that finds it
  // changed on disk meanwhile is refused unless forced.
  void Loaded(const std::filesystem::path &File);
  void SetForce(bool Value) { FForce = Value; }

private:
  using TCommand = void (TEditScript::*)(const QStringList &);

  // These helpers turn words into values and end the line through Fail when a word does not fit,
  // so a handler that calls them before its edit leaves the map as it was.
  int32_t Int(const QString &Word) const;
  TPoint Chip(const QString &Word) const;
  void Arity(const QStringList &Words, int Count) const;
  QString FileAfter(const QStringList &Words, int Count) const;
  void CheckCell(int32_t X, int32_t Y) const;

  void Layer(const QStringList &w);
  void Mode(const QStringList &w);
  void Pen(const QStringList &w);
  void Rect(const QStringList &w);
  void Fill(const QStringList &w);
  void Resize(const QStringList &w);
  void Paste(const QStringList &w);
  void Undo(const QStringList &w);
  void Redo(const QStringList &w);
  void MaxUndo(const QStringList &w);
  void New(const QStringList &w);
  void Load(const QStringList &w);
  void Save(const QStringList &w);
  void Render(const QStringList &w);
  void Print(const QStringList &w);
  void Events(const QStringList &w);
  void Place(const QStringList &w);
  void Move(const QStringList &w);
  void Delete(const QStringList &w);
  void List(const QStringList &w);
  void Write(const QStringList &w);
  int32_t PlacementIndex(const QString &Word) const;

  TMapViewTool &FTool;
  TOrvDocument &FDocument;
  TSRCMapUndoList &FView;
  // The line as given to Run. Splitting it into words loses the exact blanks between them, so
  // FileAfter cuts file names from here instead.
  QString FLine;
  // Empty as long as no map file counts as loaded, as after new or a start with "-". FReadStamp
  // has a meaning only together with this path.
  std::filesystem::path FRead;
  TFileStamp FReadStamp;
  // Lets both save and write go over a file that was changed on disk.
  bool FForce = false;
};

// Call this only once the read or the save has succeeded: the stamp taken here is the state that
// the next save compares the disk with.
void TEditScript::Loaded(const std::filesystem::path &File) {
  FRead = File;
  FReadStamp = StampOfFile(File);
}

// Line must hold at least one word, because the first word is taken without a test; RunEdit skips
// blank lines before calling.
void TEditScript::Run(const QString &Line) {
  FLine = Line;
  const QStringList Words =
      Line.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
  // Built on the first call and shared by later ones. The lookup is exact, so "Pen" is an unknown
  // command.
  static const std::map<QString, TCommand> kCommands = {
      {QStringLiteral("layer"), &TEditScript::Layer},
      {QStringLiteral("mode"), &TEditScript::Mode},
      {QStringLiteral("pen"), &TEditScript::Pen},
      {QStringLiteral("rect"), &TEditScript::Rect},
      {QStringLiteral("fill"), &TEditScript::Fill},
      {QStringLiteral("resize"), &TEditScript::Resize},
      {QStringLiteral("paste"), &TEditScript::Paste},
      {QStringLiteral("undo"), &TEditScript::Undo},
      {QStringLiteral("redo"), &TEditScript::Redo},
      {QStringLiteral("maxundo"), &TEditScript::MaxUndo},
      {QStringLiteral("new"), &TEditScript::New},
      {QStringLiteral("load"), &TEditScript::Load},
      {QStringLiteral("save"), &TEditScript::Save},
      {QStringLiteral("render"), &TEditScript::Render},
      {QStringLiteral("print"), &TEditScript::Print},
      {QStringLiteral("events"), &TEditScript::Events},
      {QStringLiteral("place"), &TEditScript::Place},
      {QStringLiteral("move"), &TEditScript::Move},
      {QStringLiteral("delete"), &TEditScript::Delete},
      {QStringLiteral("list"), &TEditScript::List},
      {QStringLiteral("write"), &TEditScript::Write},
  };
  const auto it = kCommands.find(Words.first());
  if (it == kCommands.end())
    Fail(QStringLiteral("unknown command '%1'").arg(Words.first()));
  (this->*(it->second))(Words);
}

// Reads decimal digits with an optional sign. The whole word has to fit: "12x", an empty word and
// a number beyond the range of int are all refused.
int32_t TEditScript::Int(const QString &Word) const {
  bool ok = false;
  const int value = Word.toInt(&ok);
  if (!ok)
    Fail(QStringLiteral("not an integer: '%1'").arg(Word));
  return value;
}

// "3,5" gives {3, 5}. Empty parts are kept by the split, so "3," has two parts and then fails in
// Int. A blank after the comma cannot work either, as Run has already split the words there. The
// values themselves are not limited here.
TPoint TEditScript::Chip(const QString &Word) const {
  const QStringList parts = Word.split(QLatin1Char(','));
  if (parts.size() != 2)
    Fail(QStringLiteral("not a chip (T,N): '%1'").arg(Word));
  return TPoint{Int(parts[0]), Int(parts[1])};
}

void TEditScript::Arity(const QStringList &Words, int Count) const {
  // Words also holds the command itself, hence the one extra.
  if (Words.size() != Count + 1)
    Fail(QStringLiteral("%1 takes %2 argument(s)").arg(Words.first()).arg(Count));
}

// A file name is the rest of the line after the command and its Count other arguments, so
// that names with blanks can be given.
QString TEditScript::FileAfter(const QStringList &Words, int Count) const {
  // The command, Count arguments and at least one word of the name must be there. Handlers that
  // call this first may then index those arguments without a further test.
  if (Words.size() < Count + 2)
    Fail(QStringLiteral("%1 takes %2 argument(s)").arg(Words.first()).arg(Count + 1));
  // For "paste 3 4 my block.txt" Count is 2, so three words with their blanks are matched, "paste
  // 3 4 ", and the rest is "my block.txt". The count tested above guarantees a match; the line
  // being trimmed keeps blanks off both ends of the name.
  const QRegularExpression words(QStringLiteral("^(\\S+\\s+){%1}").arg(Count + 1));
  return FLine.mid(words.match(FLine).capturedLength());
}

// Measured against the map as it is now, so an earlier resize or load in the script moves the
// limits. On a map 20 wide, X may be 0 to 19.
void TEditScript::CheckCell(int32_t X, int32_t Y) const {
  const TSRCMapData &map = FView.Map();
  if (X < 0 || Y < 0 || X >= map.Width() || Y >= map.Height())
    Fail(QStringLiteral("cell (%1, %2) is outside the map of %3 by %4")
             .arg(X)
             .arg(Y)
             .arg(map.Width())
             .arg(map.Height()));
}

void TEditScript::Layer(const QStringList &w) {
  Arity(w, 1);
  const int32_t n = Int(w[1]);
  // Only negative numbers are refused here; the number is not compared with the count of layers.
  if (n < 0)
    Fail(QStringLiteral("not a layer number: %1").arg(n));
  SelectLayer(FView, n);
}

void TEditScript::Mode(const QStringList &w) {
  Arity(w, 1);
  const std::optional<TDeActiveLayerMode> mode = ParseMode(w[1]);
  if (!mode)
    Fail(QStringLiteral("expected show, dark or hide: '%1'").arg(w[1]));
  FView.SetMapShower(*mode);
}

void TEditScript::Pen(const QStringList &w) {
  // "pen 0,5 1 1 2 1" has six words: the command, the chip and two pairs. Fewer than four words
  // means no cell, and an odd rest means an X without its Y.
  if (w.size() < 4 || (w.size() - 2) % 2 != 0)
    Fail(QStringLiteral("pen takes a chip and one or more cells X Y"));
  const TPoint chip = Chip(w[1]);
  std::vector<TPoint> cells;
  // Every cell is parsed and checked before the stroke begins. Failing between BeginPen and EndPen
  // would leave a stroke open.
  for (int i = 2; i < w.size(); i += 2) {
    cells.push_back(TPoint{Int(w[i]), Int(w[i + 1])});
    CheckCell(cells.back().X, cells.back().Y);
  }
  FView.BeginPen(cells[0].X, cells[0].Y, chip);
  // As the edit module: only cells that do not already hold the chip join the
  // stroke.
  for (size_t i = 1; i < cells.size(); ++i)
    FView.ContinuePenIfNew(cells[i].X, cells[i].Y);
  FView.EndPen();
}

void TEditScript::Rect(const QStringList &w) {
  Arity(w, 5);
  const TPoint chip = Chip(w[1]);
  const int32_t x1 = Int(w[2]), y1 = Int(w[3]), x2 = Int(w[4]), y2 = Int(w[5]);
  CheckCell(x1, y1);
  CheckCell(x2, y2);
  // The corners may come in any order and both belong to the rectangle, while PaintRect is given
  // an end one past the last cell. Corners 5 6 and 2 3 become 2, 3, 6, 7, which covers columns 2
  // to 5 and rows 3 to 6.
  FView.PaintRect(std::min(x1, x2), std::min(y1, y2), std::max(x1, x2) + 1, std::max(y1, y2) + 1,
                  chip);
}

void TEditScript::Fill(const QStringList &w) {
  Arity(w, 3);
  const TPoint chip = Chip(w[1]);
  const int32_t x = Int(w[2]), y = Int(w[3]);
  CheckCell(x, y);
  FView.FloodFill(x, y, chip);
}

void TEditScript::Resize(const QStringList &w) {
  Arity(w, 3);
  const int32_t width = Int(w[1]), height = Int(w[2]);
  const TPoint chip = Chip(w[3]);
  // The chip has been parsed by now, so a malformed chip is reported ahead of a bad size.
  if (width < 1 || width > kMaxMapSide || height < 1 || height > kMaxMapSide)
    Fail(QStringLiteral("the size must be 1 to %1 in each direction: %2 %3")
             .arg(kMaxMapSide)
             .arg(width)
             .arg(height));
  FView.ChangeSize(width, height, chip);
}

void TEditScript::Paste(const QStringList &w) {
  // Comes before the numbers are read, since it also proves that w[1] and w[2] exist.
  const QString file = FileAfter(w, 2);
  const int32_t x = Int(w[1]), y = Int(w[2]);
  // Through the line list, so that LF and CR line ends read as CR LF.
  TStringList lines;
  lines.LoadFromFile(QStringToPath(file));
  TSRCMapLayer block;
  if (!block.ReadSizedText(lines.Text()))
    Fail(QStringLiteral("%1: not a block of cells (W,H and the cell lines)").arg(file));
  // The right and bottom ends are one past the block: 3 by 2 cells at 4, 5 give 4, 5, 7, 7.
  FView.PasteBlock(x, y, x + block.Width(), y + block.Height(), block);
}

// One history for the map and the placements, as in the editor.
void TEditScript::Undo(const QStringList &w) {
  Arity(w, 0);
  FDocument.Undo();
}

void TEditScript::Redo(const QStringList &w) {
  Arity(w, 0);
  FDocument.Redo();
}

void TEditScript::MaxUndo(const QStringList &w) {
  Arity(w, 1);
  FView.SetMaximum(Int(w[1]));
}

// Besides the map, everything tied to the previous file has to go: its name, its event file, its
// placements and its claim to be the loaded map. With the event file name empty, write needs a
// name of its own until events has read one.
void TEditScript::New(const QStringList &w) {
  Arity(w, 0);
  FView.NewMap(1);
  FDocument.MarkMapSaved();
  FDocument.SetFileName({});
  FDocument.SetEventFile({});
  FDocument.ResetPlacements(TOrvCreateCommandList());
  // The old stamp may stay, as it is read only along with this path.
  FRead.clear();
}

// The order matters on failure: if the read throws, the document keeps its old name and
// placements, and the stamp is not renewed. FollowMap comes ahead of the read, as it does in
// RunEdit.
void TEditScript::Load(const QStringList &w) {
  const std::filesystem::path file = QStringToPath(FileAfter(w, 0));
  FTool.FollowMap(file);
  FView.LoadFromFile(file);
  FDocument.SetFileName(file);
  FDocument.MarkMapSaved();
  FDocument.SetEventFile({});
  FDocument.ResetPlacements(TOrvCreateCommandList());
  Loaded(file);
}

// --- Placements: the document's commands, on the same history as the map's edits ---

// "N" as list shows it, counted from 1.
int32_t TEditScript::PlacementIndex(const QString &Word) const {
  // With three placements, 1 to 3 become 0 to 2. An empty list refuses every number.
  const int32_t n = Int(Word);
  if (n < 1 || n > FDocument.Placements().Count())
    Fail(QStringLiteral("no placement %1 (the list holds %2)")
             .arg(n)
             .arg(FDocument.Placements().Count()));
  return n - 1;
}

void TEditScript::Events(const QStringList &w) {
  if (FDocument.FileName().empty())
    Fail(QStringLiteral("events needs a map file: the routines carry the map's name"));
  const std::filesystem::path file = QStringToPath(FileAfter(w, 0));
  // The file is read before the list is replaced, and its name is noted last. If reading throws,
  // neither the replacement nor the new default for write takes place.
  FDocument.ResetPlacements(*FDocument.ReadEventFile(file));
  FDocument.SetEventFile(file);
}

// place SCENE LINE: LINE is a Create, Launch or Organize line as the event file holds it.
void TEditScript::Place(const QStringList &w) {
  if (w.size() < 3)
    Fail(QStringLiteral("place takes a scene and a placement line"));
  // Not a file name, but the same cut serves: everything after the scene is taken with its blanks
  // intact.
  const QString text = FileAfter(w, 1);
  TStringList lines;
  lines.Add(QStringToSjis(text));
  TOrvCreateCommand placement;
  std::string message;
  if (!placement.LoadFromText(lines, 0, message))
    Fail(QStringLiteral("not a placement: '%1' %2").arg(text, SjisToQString(message)));
  // The scene comes from the script's own word, whereas the cell checked next comes from the
  // parsed placement line.
  placement.SetSceneID(QStringToSjis(w[1]));
  CheckCell(placement.X(), placement.Y());
  FDocument.Place(placement, TPoint{placement.X(), placement.Y()});
}

void TEditScript::Move(const QStringList &w) {
  Arity(w, 3);
  const int32_t index = PlacementIndex(w[1]);
  const int32_t x = Int(w[2]), y = Int(w[3]);
  CheckCell(x, y);
  FDocument.MovePlacement(index, TPoint{x, y});
}

void TEditScript::Delete(const QStringList &w) {
  Arity(w, 1);
  FDocument.DeletePlacement(PlacementIndex(w[1]));
}

// "N SCENE X Y LINE", one placement a line, in list order.
void TEditScript::List(const QStringList &w) {
  Arity(w, 0);
  const TOrvCreateCommandList &list = FDocument.Placements();
  QString out;
  // The number shown is the index plus one, which is the form PlacementIndex takes back for move
  // and delete. The texts are held in Shift-JIS and converted for output.
  for (int32_t i = 0; i < list.Count(); ++i) {
    const TOrvCreateCommand &c = *list.Items(i);
    out += QStringLiteral("%1 %2 %3 %4 %5\n")
               .arg(i + 1)
               .arg(SjisToQString(c.SceneID()))
               .arg(c.X())
               .arg(c.Y())
               .arg(SjisToQString(c.CommandLineText()));
  }
  PrintOut(out);
}

// write [FILE]: the event file the placements were read from, or FILE.
void TEditScript::Write(const QStringList &w) {
  const std::filesystem::path file =
      w.size() > 1 ? QStringToPath(FileAfter(w, 0)) : FDocument.EventFile();
  // Reached with an empty path when no name was given and no event file is current, as after new
  // or load.
  if (file.empty())
    Fail(QStringLiteral("write which event file? (none was read)"));
  // A placement the author changed in the file too stops the write, unless forced.
  FDocument.WriteEventFile(file, &FTool.Module(), FForce);
}

void TEditScript::Save(const QStringList &w) {
  const QString name = FileAfter(w, 0);
  const std::filesystem::path file = QStringToPath(name);
  // The map loaded is the one a save goes over even when it was removed meanwhile (a change on
  // disk like any other); once saved, it counts as loaded again, so a later save goes through.
  const bool over = SameFile(file, FRead);
  if (over && !FForce && FileChangedSince(FRead, FReadStamp)) {
    // The error code form keeps exists from throwing. If the test itself fails, it answers false
    // and the message about removal is used.
    std::error_code error;
    Fail(std::filesystem::exists(FRead, error)
             ? QStringLiteral("%1 changed on disk since it was loaded; --force saves over it")
                   .arg(name)
             : QStringLiteral("%1 was removed on disk since it was loaded; --force saves it again")
                   .arg(name));
  }
  FView.SaveToFile(file);
  // Without a fresh stamp, the script's own save would look like a foreign change to the next one.
  if (over)
    Loaded(file);
}

void TEditScript::Render(const QStringList &w) {
  // The picture takes the view's full size. FileAfter throws before any writing starts if the name
  // is left out.
  WritePngStream(FView, FView.PictureWidth(), FView.PictureHeight(), false,
                 QStringToPath(FileAfter(w, 0)));
}

void TEditScript::Print(const QStringList &w) {
  if (w.size() < 2)
    Fail(QStringLiteral("print what?"));
  // The subject counts as an argument in the Arity calls below, so cell with its layer, X and Y
  // takes four. "print cell 0 3 2" answers with the same three numbers followed by the two parts
  // of the chip.
  const QString &what = w[1];
  if (what == QLatin1String("modified")) {
    Arity(w, 1);
    PrintOut(FDocument.Modified() ? QStringLiteral("modified true\n")
                                  : QStringLiteral("modified false\n"));
  } else if (what == QLatin1String("pointer")) {
    Arity(w, 1);
    PrintOut(QStringLiteral("pointer %1\n").arg(FView.Pointer()));
  } else if (what == QLatin1String("count")) {
    Arity(w, 1);
    PrintOut(QStringLiteral("count %1\n").arg(FView.Count()));
  } else if (what == QLatin1String("size")) {
    Arity(w, 1);
    PrintOut(QStringLiteral("size %1 %2\n").arg(FView.Map().Width()).arg(FView.Map().Height()));
  } else if (what == QLatin1String("cell")) {
    Arity(w, 4);
    const int32_t layer = Int(w[2]), x = Int(w[3]), y = Int(w[4]);
    // Tested before the layer is fetched, because the result of Layers is dereferenced at once.
    if (layer < 0 || layer >= FView.Map().Count())
      Fail(QStringLiteral("the map has no layer %1").arg(layer));
    CheckCell(x, y);
    const TPoint cell = FView.Map().Layers(layer)->Cells(x, y);
    PrintOut(
        QStringLiteral("cell %1 %2 %3 %4 %5\n").arg(layer).arg(x).arg(y).arg(cell.X).arg(cell.Y));
  } else {
    Fail(QStringLiteral("print modified, pointer, count, size or cell L X Y: '%1'").arg(what));
  }
}

// The script is UTF-8; read through the line list so that a file that cannot be opened is
// reported as every other file is.
bool ReadScript(const QString &Name, QStringList &Lines) {
  // Lines is touched only after a successful read; on failure the message has already been printed
  // and the caller just returns.
  TStringList text;
  try {
    text.LoadFromFile(QStringToPath(Name));
  } catch (const std::exception &e) {
    PrintError(Name, ErrorText(e));
    return false;
  }
  Lines.clear();
  for (const std::string_view line : text)
    Lines.append(QString::fromUtf8(line.data(), static_cast<qsizetype>(line.size())));
  return true;
}

// The script is read before folders and map are set up, so an unreadable script ends the run
// early. Lines then run in order up to the first failure. Files saved by earlier lines stay
// written.
int RunEdit(const QStringList &args) {
  QCommandLineParser parser;
  parser.setApplicationDescription(
      QStringLiteral("Runs a script of edits on MAP (\"-\" for a new map)."));
  AddFolderOptions(parser);
  const QCommandLineOption force(
      QStringLiteral("force"),
      QStringLiteral("Save over the map even when it changed on disk since it was loaded."));
  parser.addOption(force);
  parser.addPositionalArgument(QStringLiteral("MAP"), QStringLiteral("The map file, or -."));
  parser.addPositionalArgument(QStringLiteral("SCRIPT"), QStringLiteral("The edit script."));
  if (const auto exit = ParseCommandLine(
          parser, args,
          {QStringLiteral("orv edit [--src SRCDIR] [--game GAMEDIR] [--force] MAP SCRIPT"), 2, 2}))
    return *exit;
  // Taking both names by index relies on ParseCommandLine having ended the run when they are not
  // both present.
  const QString mapName = parser.positionalArguments()[0];
  const QString scriptName = parser.positionalArguments()[1];
  QStringList lines;
  if (!ReadScript(scriptName, lines))
    return kExitFailure;

  TMapViewTool tool;
  if (!tool.SetUpFolders(parser))
    return kExitFailure;
  TSRCMapUndoList &view = tool.View();
  view.SetMapShower(dlmShow);
  // No script line is running yet, so errors in here are reported under the map's name.
  try {
    if (mapName == QLatin1String("-")) {
      view.NewMap(1);
    } else {
      const std::filesystem::path mapFile = QStringToPath(mapName);
      tool.FollowMap(mapFile);
      view.LoadFromFile(mapFile);
      tool.Document().SetFileName(mapFile);
      tool.Document().MarkMapSaved();
    }
  } catch (const std::exception &e) {
    PrintError(mapName, ErrorText(e));
    return kExitFailure;
  }

  TEditScript script(tool);
  script.SetForce(parser.isSet(force));
  // A new map has no file, so nothing is stamped and FRead stays empty.
  if (mapName != QLatin1String("-"))
    script.Loaded(QStringToPath(mapName));
  for (int i = 0; i < lines.size(); ++i) {
    const QString line = lines[i].trimmed();
    // A # starts a comment only at the front of a line. Further on it is an ordinary word, and
    // after save it would become part of the file name.
    if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
      continue;
    // Skipped lines are counted too, so the number matches the one an editor shows.
    const QString where = QStringLiteral("%1:%2").arg(scriptName).arg(i + 1);
    try {
      script.Run(line);
    } catch (const TScriptError &e) {
      PrintError(where, e.Message);
      return kExitFailure;
    } catch (const std::exception &e) {
      PrintError(where, ErrorText(e));
      return kExitFailure;
    }
  }
  return kExitOk;
}

} // namespace

ORV_COMMAND("edit", "run a script of edits on a map view (undo history included)", RunEdit);

} // namespace orv::cli
