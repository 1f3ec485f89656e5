#pragma once

// Shared pieces of the window tests: scripted answers for the dialogs, a scratch folder, and
// an editor started on the demo installation.

#include "core/platform/AppInfo.h"
#include "core/platform/Cp932.h"
#include "ui/DialogService.h"
#include "ui/OrvEditor.h"

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <memory>

namespace orv::test {

// Answers file dialogs and questions from queues and records what was asked. An unexpected
// question fails the test and answers Cancel.
class TScriptedDialogs : public TDialogService {
public:
  TScriptedDialogs() { SetDialogs(this); }
  ~TScriptedDialogs() override { SetDialogs(nullptr); }

  std::deque<QString> Files;          // answers of open and save dialogs ("" cancels)
  std::deque<TConfirmAnswer> Answers; // answers of questions
  std::deque<bool> Asks;              // answers of OK / cancel boxes
  std::deque<int> Choices;            // answers of list choices (-1 cancels, -2 the extra button)
  QStringList Initials;               // the file each file dialog started on, in order
  QStringList Buttons;                // "yes/no" captions of questions asked with others
  QList<QStringList> ChoiceItems;     // the items of each list choice
  QStringList Titles;                 // file dialog titles, in order
  QStringList Questions;              // question texts, in order
  QStringList Messages;               // plain messages
  QStringList Errors;                 // error texts

  QString OpenFile(QWidget *, const QString &Title, const QString &, const QString &,
                   const QString &Initial) override {
    Initials << Initial;
    return NextFile(Title);
  }
  QString SaveFile(QWidget *, const QString &Title, const QString &, const QString &,
                   const QString &Initial) override {
    Initials << Initial;
    return NextFile(Title);
  }
  TConfirmAnswer ConfirmWith(QWidget *Parent, const QString &Caption, const QString &Text,
                             const QString &YesCaption, const QString &NoCaption) override {
    Buttons << YesCaption + QLatin1Char('/') + NoCaption;
    return Confirm(Parent, Caption, Text);
  }
  int Choose(QWidget *, const QString &, const QString &Text, const QStringList &Items) override {
    Questions << Text;
    ChoiceItems << Items;
    if (Choices.empty()) {
      ADD_FAILURE() << "unexpected choice: " << Text.toStdString();
      return -1;
    }
    const int C = Choices.front();
    Choices.pop_front();
    return C;
  }
  int ChooseWithExtra(QWidget *Parent, const QString &Caption, const QString &Text,
                      const QStringList &Items, const QString &Extra) override {
    Buttons << Extra;
    return Choose(Parent, Caption, Text, Items);
  }
  TConfirmAnswer Confirm(QWidget *, const QString &Caption, const QString &Text) override {
    EXPECT_EQ(Caption, QString::fromUtf8(u8"確認"));
    Questions << Text;
    if (Answers.empty()) {
      ADD_FAILURE() << "unexpected question: " << Text.toStdString();
      return TConfirmAnswer::Cancel;
    }
    const TConfirmAnswer A = Answers.front();
    Answers.pop_front();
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

inline std::filesystem::path DemoDir() { return std::filesystem::path(BundledDemoDir()); }
inline std::filesystem::path DemoSrc() { return DemoDir() / "SRC"; }

inline QString Q(const std::filesystem::path &P) { return PathToQString(P); }
inline QString U(const char8_t *Utf8) {
  return QString::fromUtf8(reinterpret_cast<const char *>(Utf8));
}

// A scratch folder holding a copy of the demo scenario and a settings file location.
class TScratch {
public:
  TScratch() {
    Root = QStringToPath(FDir.path());
    std::filesystem::copy(DemoDir() / "Scenario", Root / "Scenario",
                          std::filesystem::copy_options::recursive);
    Settings = Root / "Settings" / "SRCQerl.ini";
  }
  std::filesystem::path Root;
  std::filesystem::path Settings;
  std::filesystem::path Map(const char *Name) const { return Root / "Scenario" / "maps" / Name; }

private:
  QTemporaryDir FDir;
};

// Writes a settings file that points at the demo installation, with extra lines appended.
void WriteSettings(const std::filesystem::path &File, const std::string &Extra = {});

// An editor started with Args on the demo installation and a scratch settings file.
struct TStartedEditor {
  explicit TStartedEditor(const QStringList &Args = {}, const std::string &ExtraSettings = {});
  ~TStartedEditor();
  TScriptedDialogs Dialogs;
  TScratch Scratch;
  std::unique_ptr<TOrvEditor> Editor;
  bool Started = false;
  class TOrvMapEditForm *Form() const;
};

} // namespace orv::test
