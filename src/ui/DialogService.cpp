/*
 * Routes dialogs through Dialogs(), which returns the installed service or else a TWidgetDialogs
 * made on first use. In the base class, the calls a service need not override either answer as if
 * cancelled or hand over to a simpler call. TWidgetDialogs overrides them all with modal Qt
 * dialogs: each call blocks in exec() and returns the answer. Its three file calls share
 * RunFileDialog and one remembered folder, which an accepted choice updates. As with other Qt
 * widgets, the dialogs belong to the GUI thread.
 */
#include "ui/DialogService.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace orv {

TDialogService::~TDialogService() = default;

bool TDialogService::Ask(QWidget *, const QString &, const QString &) { return false; }

// Goes through the virtual SaveFile, so a service that overrides only that answers merges too.
QString TDialogService::MergeFile(QWidget *Parent, const QString &Title, const QString &Filter,
                                  const QString &DefaultSuffix, const QString &Initial) {
  return SaveFile(Parent, Title, Filter, DefaultSuffix, Initial);
}

// Drops the captions and relies on Confirm. TWidgetDialogs does the reverse, its Confirm calling
// ConfirmWith; a service that forwards that way must override both, or the two call each other
// without end.
TConfirmAnswer TDialogService::ConfirmWith(QWidget *Parent, const QString &Caption,
                                           const QString &Text, const QString &, const QString &) {
  return Confirm(Parent, Caption, Text);
}

int TDialogService::Choose(QWidget *, const QString &, const QString &, const QStringList &) {
  return -1;
}

// Extra is dropped, so the answer is whatever Choose gives.
int TDialogService::ChooseWithExtra(QWidget *Parent, const QString &Caption, const QString &Text,
                                    const QStringList &Items, const QString &) {
  return Choose(Parent, Caption, Text, Items);
}

namespace {

// Shared by open, save and merge; a cancelled dialog leaves it as it was.
QString TheFileDialogFolder;

enum class TFileUse { Open, Save, Merge };

// Merge runs as a save dialog with its own accept button and no overwrite question. Returns an
// empty text on cancel.
QString RunFileDialog(QWidget *Parent, const QString &Title, const QString &Filter,
                      const QString &DefaultSuffix, const QString &Initial, TFileUse Use) {
  QFileDialog Dialog(Parent, Title, TheFileDialogFolder, Filter);
  const QFileDialog::AcceptMode Mode =
      Use == TFileUse::Open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave;
  if (Use == TFileUse::Merge) {
    // Writing adds to the file; asking whether to replace it would say the opposite.
    Dialog.setOption(QFileDialog::DontConfirmOverwrite);
    Dialog.setLabelText(QFileDialog::Accept, QString::fromUtf8(u8"書き込み"));
  }
  // Initial takes precedence over the remembered folder given to the constructor. A relative path
  // is resolved against the working directory.
  if (!Initial.isEmpty()) {
    const QFileInfo Info(Initial);
    Dialog.setDirectory(Info.absolutePath());
    Dialog.selectFile(Info.fileName());
  }
  Dialog.setAcceptMode(Mode);
  // Opening needs a file that exists; saving and merging also take a new name.
  Dialog.setFileMode(Mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile
                                                     : QFileDialog::AnyFile);
  Dialog.setDefaultSuffix(DefaultSuffix);
  if (Dialog.exec() != QDialog::Accepted || Dialog.selectedFiles().isEmpty()) {
    return QString();
  }
  // The folder the user ended in, which may differ from the starting one, is where the next dialog
  // without Initial opens.
  TheFileDialogFolder = Dialog.directory().absolutePath();
  return Dialog.selectedFiles().first();
}

class TWidgetDialogs : public TDialogService {
public:
  QString OpenFile(QWidget *Parent, const QString &Title, const QString &Filter,
                   const QString &DefaultSuffix, const QString &Initial) override {
    return RunFileDialog(Parent, Title, Filter, DefaultSuffix, Initial, TFileUse::Open);
  }
  QString SaveFile(QWidget *Parent, const QString &Title, const QString &Filter,
                   const QString &DefaultSuffix, const QString &Initial) override {
    return RunFileDialog(Parent, Title, Filter, DefaultSuffix, Initial, TFileUse::Save);
  }
  QString MergeFile(QWidget *Parent, const QString &Title, const QString &Filter,
                    const QString &DefaultSuffix, const QString &Initial) override {
    return RunFileDialog(Parent, Title, Filter, DefaultSuffix, Initial, TFileUse::Merge);
  }
  TConfirmAnswer Confirm(QWidget *Parent, const QString &Caption, const QString &Text) override {
    return ConfirmWith(Parent, Caption, Text, QString::fromUtf8(u8"はい(&Y)"),
                       QString::fromUtf8(u8"いいえ(&N)"));
  }
  TConfirmAnswer ConfirmWith(QWidget *Parent, const QString &Caption, const QString &Text,
                             const QString &YesCaption, const QString &NoCaption) override {
    QMessageBox Box(QMessageBox::Question, Caption, Text, QMessageBox::NoButton, Parent);
    QPushButton *Yes = Box.addButton(YesCaption, QMessageBox::YesRole);
    QPushButton *No = Box.addButton(NoCaption, QMessageBox::NoRole);
    QPushButton *Cancel = Box.addButton(QString::fromUtf8(u8"キャンセル"), QMessageBox::RejectRole);
    Box.setDefaultButton(Yes);
    // Esc and the close box count as this button, so dismissing the question is never taken for
    // No.
    Box.setEscapeButton(Cancel);
    Box.exec();
    // For buttons added by hand exec() returns no documented value, so the clicked button's
    // pointer decides.
    if (Box.clickedButton() == Yes) {
      return TConfirmAnswer::Yes;
    }
    return Box.clickedButton() == No ? TConfirmAnswer::No : TConfirmAnswer::Cancel;
  }
  int Choose(QWidget *Parent, const QString &Caption, const QString &Text,
             const QStringList &Items) override {
    QInputDialog Dialog(Parent);
    Dialog.setWindowTitle(Caption);
    Dialog.setLabelText(Text);
    Dialog.setComboBoxItems(Items);
    // Keeps the answer to one of the listed texts, which the lookup by text below depends on.
    Dialog.setComboBoxEditable(false);
    Dialog.setOkButtonText(QStringLiteral("OK"));
    Dialog.setCancelButtonText(QString::fromUtf8(u8"キャンセル"));
    if (Dialog.exec() != QDialog::Accepted) {
      return -1;
    }
    // The dialog reports a text, not an index: with items a and b, choosing b gives 1. Equal texts
    // give the index of the first.
    return int(Items.indexOf(Dialog.textValue()));
  }
  int ChooseWithExtra(QWidget *Parent, const QString &Caption, const QString &Text,
                      const QStringList &Items, const QString &Extra) override {
    QDialog Dialog(Parent);
    Dialog.setWindowTitle(Caption);
    // The layout and the widgets below have Dialog as parent, which deletes them when it goes out
    // of scope.
    auto *Layout = new QVBoxLayout(&Dialog);
    auto *Label = new QLabel(Text, &Dialog);
    Label->setWordWrap(true);
    Layout->addWidget(Label);
    auto *Box = new QComboBox(&Dialog);
    Box->addItems(Items);
    Layout->addWidget(Box);
    auto *Buttons = new QDialogButtonBox(&Dialog);
    QPushButton *Ok = Buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    Buttons->addButton(QString::fromUtf8(u8"キャンセル"), QDialogButtonBox::RejectRole);
    // A button of this role emits neither accepted nor rejected, so the handler listens to clicked
    // and compares pointers.
    QPushButton *Other = Buttons->addButton(Extra, QDialogButtonBox::DestructiveRole);
    Ok->setDefault(true);
    Layout->addWidget(Buttons);
    int Result = -1;
    // Capturing the locals by reference works because clicks arrive only while exec() runs, before
    // this function returns.
    QObject::connect(Buttons, &QDialogButtonBox::clicked, &Dialog, [&](QAbstractButton *B) {
      if (B == Ok) {
        // With an empty list the current index is -1, the same answer as cancel.
        Result = Box->currentIndex();
        Dialog.accept();
      } else if (B == Other) {
        // Accepting only closes the dialog here; Result tells the two accepting buttons apart.
        Result = kChoseExtra;
        Dialog.accept();
      } else {
        Dialog.reject();
      }
    });
    // Esc and the close box reject: Result stays -1.
    Dialog.exec();
    return Result;
  }
  bool Ask(QWidget *Parent, const QString &Caption, const QString &Text) override {
    QMessageBox Box(QMessageBox::Information, Caption, Text, QMessageBox::NoButton, Parent);
    QPushButton *Ok = Box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
    QPushButton *Cancel = Box.addButton(QString::fromUtf8(u8"キャンセル"), QMessageBox::RejectRole);
    Box.setDefaultButton(Ok);
    // Esc and the close box press Cancel, so only a click on OK, or Enter on it as the default,
    // gives true.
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

// Not owned: whoever installs a service calls SetDialogs(nullptr) before destroying it.
TDialogService *Installed = nullptr;

} // namespace

// Looks up the service at each call, so a reference kept across SetDialogs would still mean the
// earlier one. Default stays alive while another is installed, ready to be restored.
TDialogService &Dialogs() {
  static TWidgetDialogs Default;
  return Installed ? *Installed : Default;
}

void SetDialogs(TDialogService *Service) { Installed = Service; }

// Stored unchecked; it takes effect at the next file dialog, and only where no Initial is given.
void SetFileDialogFolder(const QString &Folder) { TheFileDialogFolder = Folder; }
QString FileDialogFolder() { return TheFileDialogFolder; }

} // namespace orv
