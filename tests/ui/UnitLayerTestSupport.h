#pragma once

// What the unit-layer tests share: answers for the dialogs, a copy of the demo scenario, and
// a way to act inside a modal dialog while it runs.

#include "core/platform/AppInfo.h"
#include "core/platform/Cp932.h"
#include "ui/DialogService.h"

#include <QApplication>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <functional>

namespace orv::unittest {

inline QString U(const char8_t *Utf8) {
  return QString::fromUtf8(reinterpret_cast<const char *>(Utf8));
}

// Answers from queues; an unexpected question fails the test and answers no.
class TAnswers : public TDialogService {
public:
  TAnswers() { SetDialogs(this); }
  ~TAnswers() override { SetDialogs(nullptr); }

  std::deque<QString> Files;
  std::deque<TConfirmAnswer> Confirms;
  std::deque<bool> Asks;
  QStringList Titles, Questions, Messages, Errors;

  QString OpenFile(QWidget *, const QString &Title, const QString &, const QString &) override {
    return NextFile(Title);
  }
  QString SaveFile(QWidget *, const QString &Title, const QString &, const QString &) override {
    return NextFile(Title);
  }
  TConfirmAnswer Confirm(QWidget *, const QString &, const QString &Text) override {
    Questions << Text;
    if (Confirms.empty()) {
      ADD_FAILURE() << "unexpected question: " << Text.toStdString();
      return TConfirmAnswer::Cancel;
    }
    const TConfirmAnswer A = Confirms.front();
    Confirms.pop_front();
    return A;
  }
  bool Ask(QWidget *, const QString &, const QString &Text) override {
    Questions << Text;
    if (Asks.empty()) {
      ADD_FAILURE() << "unexpected question: " << Text.toStdString();
      return false;
    }
    const bool A = Asks.front();
    Asks.pop_front();
    return A;
  }
  void Message(QWidget *, const QString &Text) override { Messages << Text; }
  void Error(QWidget *, const QString &Text) override { Errors << Text; }

private:
  QString NextFile(const QString &Title) {
    Titles << Title;
    if (Files.empty()) {
      ADD_FAILURE() << "unexpected file dialog: " << Title.toStdString();
      return QString();
    }
    const QString F = Files.front();
    Files.pop_front();
    return F;
  }
};

// A scratch copy of the demo scenario.
class TScenarioCopy {
public:
  TScenarioCopy() {
    Root = QStringToPath(FDir.path());
    std::filesystem::copy(std::filesystem::path(BundledDemoDir()) / "Scenario", Root / "Scenario",
                          std::filesystem::copy_options::recursive);
    Scenario = Root / "Scenario";
  }
  std::filesystem::path Root;
  std::filesystem::path Scenario;

private:
  QTemporaryDir FDir;
};

// Runs Actions once the modal loop that Run starts is going; a dialog still open after them
// is closed, failing the test.
template <class TDialog, class TRun>
auto RunModal(TDialog &Dialog, std::function<void()> Actions, TRun Run) {
  QTimer::singleShot(0, &Dialog, [&Dialog, Actions] {
    Actions();
    if (Dialog.isVisible()) {
      ADD_FAILURE() << "the dialog stayed open";
      Dialog.reject();
    }
  });
  return Run();
}

} // namespace orv::unittest
