/*
 * Runs the scenario check on the document and turns its result into list rows, tool tips and two
 * totals. Requests meet in two timers: Schedule starts one that ends in Refresh, and the file
 * watcher starts another that ends in FilesChanged, which invalidates the check before refreshing.
 * FProblems and the rows of FList must keep the same order, because a row's index is all that
 * leads back to its problem.
 */
#include "ui/FProblems.h"

#include "core/document/COrvDocument.h"
#include "core/platform/Cp932.h"
#include "ui/UiText.h"

#include <QFileSystemWatcher>
#include <QHeaderView>
#include <QLabel>
#include <QTimer>
#include <QTreeWidget>

namespace orv {

namespace {

QString SeverityText(TProblemSeverity Severity) {
  switch (Severity) {
  case psError:
    return U(u8"エラー");
  case psWarning:
    return U(u8"警告");
  default:
    return U(u8"通知");
  }
}

// The file's own name: the full path is in the tool tip.
QString Where(const TScenarioProblem &P) {
  QString Text;
  if (P.Line > 0) {
    Text = QString::number(P.Line) + U(u8"行");
  }
  if (P.X > 0) {
    Text += (Text.isEmpty() ? QString() : QStringLiteral(" ")) +
            QStringLiteral("(%1,%2)").arg(P.X).arg(P.Y);
  }
  return Text;
}

} // namespace

TProblemsPanel::TProblemsPanel(QWidget *Parent) : QDockWidget(U(u8"問題の一覧"), Parent) {
  setObjectName(QStringLiteral("ProblemsDock"));
  FList = new QTreeWidget(this);
  FList->setObjectName(QStringLiteral("ProblemsList"));
  FList->setRootIsDecorated(false);
  FList->setUniformRowHeights(true);
  FList->setHeaderLabels({U(u8"種類"), U(u8"ファイル"), U(u8"場所"), U(u8"内容")});
  FList->header()->setStretchLastSection(true);
  setWidget(FList);
  FCount = new QLabel(this);
  FCount->setObjectName(QStringLiteral("StatusProblems"));
  FCount->setToolTip(U(u8"シナリオの問題の数 (問題の一覧に並びます)"));
  FRefreshTimer = new QTimer(this);
  FRefreshTimer->setSingleShot(true);
  // With no interval the timer fires once control is back in the event loop; starting it again
  // while it waits only restarts it, so several requests end in one check.
  FRefreshTimer->setInterval(0);
  connect(FRefreshTimer, &QTimer::timeout, this, [this] { Refresh(); });
  // A save writes several files in a row: one reread once they are done.
  FFilesTimer = new QTimer(this);
  FFilesTimer->setSingleShot(true);
  FFilesTimer->setInterval(300);
  connect(FFilesTimer, &QTimer::timeout, this, [this] { FilesChanged(); });
  FWatcher = new QFileSystemWatcher(this);
  // Each signal restarts the 300 ms, so the reread waits for a pause after the last of a burst.
  connect(FWatcher, &QFileSystemWatcher::fileChanged, FFilesTimer, qOverload<>(&QTimer::start));
  connect(FWatcher, &QFileSystemWatcher::directoryChanged, FFilesTimer,
          qOverload<>(&QTimer::start));
  connect(FList, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem *Item) {
    const int At = Item ? FList->indexOfTopLevelItem(Item) : -1;
    if (At >= 0 && static_cast<size_t>(At) < FProblems.size() && FOnOpen) {
      // A copy: opening a placement may edit the work and refill the list.
      const TScenarioProblem Problem = FProblems[static_cast<size_t>(At)];
      FOnOpen(Problem);
    }
  });
}

TProblemsPanel::~TProblemsPanel() = default;

void TProblemsPanel::SetWork(const TOrvDocument *Document, const std::filesystem::path &GameDir,
                             const std::filesystem::path &SRCDir) {
  // Only the pointer is kept, so the document must outlive its use here. With null, Refresh
  // returns early and the rows already shown stay.
  FDocument = Document;
  FCheck.SetFolders(GameDir, SRCDir);
  Schedule();
}

void TProblemsPanel::Schedule() { FRefreshTimer->start(); }

void TProblemsPanel::Refresh() {
  // A direct call also serves a request still waiting, so the timer must not run the same check
  // again.
  FRefreshTimer->stop();
  if (!FDocument) {
    return;
  }
  // Asked before Check runs, since it is the state the check starts from that decides whether the
  // watched paths need renewing.
  const bool Reread = !FCheck.Loaded();
  const TOrvDocument &D = *FDocument;
  FProblems = FCheck.Check(D.View().Map(), D.FileName(), D.Placements(), D.EventFile());
  if (Reread) {
    WatchFiles();
  }
  Fill();
}

void TProblemsPanel::Fill() {
  FList->setUpdatesEnabled(false);
  FList->clear();
  int32_t Counts[3] = {0, 0, 0};
  CountProblems(FProblems, Counts);
  QList<QTreeWidgetItem *> Items;
  for (const TScenarioProblem &P : FProblems) {
    auto *Item = new QTreeWidgetItem({SeverityText(P.Severity), PathToQString(P.File.filename()),
                                      Where(P), SjisToQString(P.Message)});
    Item->setToolTip(1, PathToQString(P.File));
    Item->setToolTip(3, P.Text.empty()
                            ? SjisToQString(P.Message)
                            : SjisToQString(P.Message) + QLatin1Char('\n') + SjisToQString(P.Text));
    Items << Item;
  }
  FList->addTopLevelItems(Items);
  FList->setUpdatesEnabled(true);
  FCount->setText(U(u8"エラー %1  警告 %2").arg(Counts[psError]).arg(Counts[psWarning]));
}

void TProblemsPanel::WatchFiles() {
  // Old paths go first, or files of a former folder would go on raising signals. The watcher also
  // drops a file that was deleted or replaced, so adding the whole set again brings it back.
  if (!FWatcher->files().isEmpty()) {
    FWatcher->removePaths(FWatcher->files());
  }
  if (!FWatcher->directories().isEmpty()) {
    FWatcher->removePaths(FWatcher->directories());
  }
  QStringList Paths;
  for (const std::filesystem::path &P : FCheck.WatchedPaths()) {
    Paths << PathToQString(P);
  }
  if (!Paths.isEmpty()) {
    FWatcher->addPaths(Paths);
  }
}

void TProblemsPanel::FilesChanged() {
  FCheck.Invalidate();
  Refresh();
}

} // namespace orv
