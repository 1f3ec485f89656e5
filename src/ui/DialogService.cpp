#include "ui/DialogService.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>

namespace orv {

TDialogService::~TDialogService() = default;

bool TDialogService::Ask(QWidget *, const QString &, const QString &) { return false; }

namespace {

QString TheFileDialogFolder;

QString RunFileDialog(QWidget *Parent, const QString &Title, const QString &Filter,
                      const QString &DefaultSuffix, QFileDialog::AcceptMode Mode) {
  QFileDialog Dialog(Parent, Title, TheFileDialogFolder, Filter);
  Dialog.setAcceptMode(Mode);
  Dialog.setFileMode(Mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile
                                                     : QFileDialog::AnyFile);
  Dialog.setDefaultSuffix(DefaultSuffix);
  if (Dialog.exec() != QDialog::Accepted || Dialog.selectedFiles().isEmpty()) {
    return QString();
  }
  TheFileDialogFolder = Dialog.directory().absolutePath();
  return Dialog.selectedFiles().first();
}

class TWidgetDialogs : public TDialogService {
public:
  QString OpenFile(QWidget *Parent, const QString &Title, const QString &Filter,
                   const QString &DefaultSuffix) override {
    return RunFileDialog(Parent, Title, Filter, DefaultSuffix, QFileDialog::AcceptOpen);
  }
  QString SaveFile(QWidget *Parent, const QString &Title, const QString &Filter,
                   const QString &DefaultSuffix) override {
    return RunFileDialog(Parent, Title, Filter, DefaultSuffix, QFileDialog::AcceptSave);
  }
  TConfirmAnswer Confirm(QWidget *Parent, const QString &Caption, const QString &Text) override {
    QMessageBox Box(QMessageBox::Question, Caption, Text, QMessageBox::NoButton, Parent);
    QPushButton *Yes = Box.addButton(QString::fromUtf8(u8"はい(&Y)"), QMessageBox::YesRole);
    QPushButton *No = Box.addButton(QString::fromUtf8(u8"いいえ(&N)"), QMessageBox::NoRole);
    QPushButton *Cancel = Box.addButton(QString::fromUtf8(u8"キャンセル"), QMessageBox::RejectRole);
    Box.setDefaultButton(Yes);
    Box.setEscapeButton(Cancel);
    Box.exec();
    if (Box.clickedButton() == Yes) {
      return TConfirmAnswer::Yes;
    }
    return Box.clickedButton() == No ? TConfirmAnswer::No : TConfirmAnswer::Cancel;
  }
  bool Ask(QWidget *Parent, const QString &Caption, const QString &Text) override {
    QMessageBox Box(QMessageBox::Information, Caption, Text, QMessageBox::NoButton, Parent);
    QPushButton *Ok = Box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
    QPushButton *Cancel = Box.addButton(QString::fromUtf8(u8"キャンセル"), QMessageBox::RejectRole);
    Box.setDefaultButton(Ok);
    Box.setEscapeButton(Cancel);
    Box.exec();
    return Box.clickedButton() == Ok;
  }
  void Message(QWidget *Parent, const QString &Text) override {
    QMessageBox Box(QMessageBox::NoIcon, QApplication::applicationName(), Text, QMessageBox::Ok,
                    Parent);
    Box.exec();
  }
  void Error(QWidget *Parent, const QString &Text) override {
    QMessageBox Box(QMessageBox::Critical, QApplication::applicationName(), Text, QMessageBox::Ok,
                    Parent);
    Box.exec();
  }
};

TDialogService *Installed = nullptr;

} // namespace

TDialogService &Dialogs() {
  static TWidgetDialogs Default;
  return Installed ? *Installed : Default;
}

void SetDialogs(TDialogService *Service) { Installed = Service; }

void SetFileDialogFolder(const QString &Folder) { TheFileDialogFolder = Folder; }
QString FileDialogFolder() { return TheFileDialogFolder; }

} // namespace orv
