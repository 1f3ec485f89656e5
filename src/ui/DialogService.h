#pragma once

// File dialogs and message boxes go through one replaceable object, so that tests can answer
// them without a person at the screen.

#include <QString>
#include <QStringList>

class QWidget;

namespace orv {

enum class TConfirmAnswer { Yes, No, Cancel };

class TDialogService {
public:
  virtual ~TDialogService();

  // The chosen file, or an empty text when the dialog was cancelled. Filter is in Qt's form
  // ("SRC Map File(*.map)"); DefaultSuffix is added to a name typed without one. Initial, when
  // given, is the file the dialog starts on: its folder, with its name filled in.
  virtual QString OpenFile(QWidget *Parent, const QString &Title, const QString &Filter,
                           const QString &DefaultSuffix, const QString &Initial = QString()) = 0;
  virtual QString SaveFile(QWidget *Parent, const QString &Title, const QString &Filter,
                           const QString &DefaultSuffix, const QString &Initial = QString()) = 0;
  // A file to write into that keeps what else it holds (an event file): the dialog asks
  // nothing about replacing it. The default is SaveFile's dialog.
  virtual QString MergeFile(QWidget *Parent, const QString &Title, const QString &Filter,
                            const QString &DefaultSuffix, const QString &Initial = QString());
  // A question with the buttons "はい(&Y)", "いいえ(&N)" and "キャンセル".
  virtual TConfirmAnswer Confirm(QWidget *Parent, const QString &Caption, const QString &Text) = 0;
  // The same question with other captions for the first two buttons (Yes and No).
  virtual TConfirmAnswer ConfirmWith(QWidget *Parent, const QString &Caption, const QString &Text,
                                     const QString &YesCaption, const QString &NoCaption);
  // A choice from a list: the index chosen, or -1 when the dialog was cancelled. A service that
  // does not answer it cancels.
  virtual int Choose(QWidget *Parent, const QString &Caption, const QString &Text,
                     const QStringList &Items);
  // The same choice with one more button, Extra ("破棄", say): kChoseExtra when it was pressed.
  // Esc and the close box cancel (-1). The default is Choose, without the button.
  static constexpr int kChoseExtra = -2;
  virtual int ChooseWithExtra(QWidget *Parent, const QString &Caption, const QString &Text,
                              const QStringList &Items, const QString &Extra);
  // An information box with the buttons OK and "キャンセル": true for OK. A service that does
  // not answer it declines.
  virtual bool Ask(QWidget *Parent, const QString &Caption, const QString &Text);
  // A plain message with an OK button.
  virtual void Message(QWidget *Parent, const QString &Text) = 0;
  // An error's text, as the platform's error display shows it.
  virtual void Error(QWidget *Parent, const QString &Text) = 0;
};

// The service in use; the widgets' own dialogs unless a test installed another.
TDialogService &Dialogs();
// Installs Service (not owned) in place of the default; null restores the default.
void SetDialogs(TDialogService *Service);

// The folder the widgets' file dialogs open in: the current map's, else the last one chosen.
void SetFileDialogFolder(const QString &Folder);
QString FileDialogFolder();

} // namespace orv
