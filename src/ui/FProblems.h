#pragma once

// The problems panel: a dock listing what the scenario check finds in the work in hand and
// its scenario, with a count for the status bar. It checks again after each edit (once per
// turn of the event loop) and when the scenario's files change on disk; a double click hands
// the problem to the window, which goes to its cell or opens its placement.

#include "core/check/CWorkCheck.h"

#include <QDockWidget>

#include <functional>
#include <memory>
#include <vector>

class QFileSystemWatcher;
class QLabel;
class QTimer;
class QTreeWidget;

namespace orv {

class TOrvDocument;

class TProblemsPanel : public QDockWidget {
public:
  explicit TProblemsPanel(QWidget *Parent);
  ~TProblemsPanel() override;

  // What the check reads: the document and the folders (called again when they change).
  void SetWork(const TOrvDocument *Document, const std::filesystem::path &GameDir,
               const std::filesystem::path &SRCDir);
  // Checks again at the next turn of the event loop; many calls in one turn check once.
  void Schedule();
  // Checks now.
  void Refresh();

  const std::vector<TScenarioProblem> &Problems() const { return FProblems; }
  QTreeWidget *List() const { return FList; }
  // The status bar field: the number of errors and warnings.
  QLabel *Count() const { return FCount; }
  // Raised by a double click on a problem.
  void SetOnOpen(std::function<void(const TScenarioProblem &)> Value) {
    FOnOpen = std::move(Value);
  }

private:
  void Fill();
  void WatchFiles();
  void FilesChanged();

  const TOrvDocument *FDocument = nullptr;
  TWorkCheck FCheck;
  std::vector<TScenarioProblem> FProblems;
  QTreeWidget *FList = nullptr;
  QLabel *FCount = nullptr;
  QTimer *FRefreshTimer = nullptr;
  QTimer *FFilesTimer = nullptr;
  QFileSystemWatcher *FWatcher = nullptr;
  std::function<void(const TScenarioProblem &)> FOnOpen;
};

} // namespace orv
