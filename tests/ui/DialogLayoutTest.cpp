// Every dialog gives each of its labels, buttons and boxes at least the size it asks for, at the
// desktop's font and at one and a half times it: fonts differ between systems, and a caption
// that fits on one is cut on another.

#include "ui/FMapSize.h"
#include "ui/FOrvUnit.h"
#include "ui/FPrint.h"
#include "ui/FSRCDir.h"

#include "UiTestSupport.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace orv {
namespace {

// The application font scaled for the life of the object.
class TScaledFont {
public:
  explicit TScaledFont(double Scale) : FSaved(QApplication::font()) {
    QFont Font = FSaved;
    if (Font.pointSizeF() > 0) {
      Font.setPointSizeF(Font.pointSizeF() * Scale);
    } else {
      Font.setPixelSize(int(Font.pixelSize() * Scale + 0.5));
    }
    QApplication::setFont(Font);
  }
  ~TScaledFont() { QApplication::setFont(FSaved); }

private:
  QFont FSaved;
};

QString Describe(const QWidget *W) {
  QString Text;
  if (const auto *L = qobject_cast<const QLabel *>(W)) {
    Text = L->text();
  } else if (const auto *B = qobject_cast<const QAbstractButton *>(W)) {
    Text = B->text();
  } else if (const auto *G = qobject_cast<const QGroupBox *>(W)) {
    Text = G->title();
  }
  return QString::fromLatin1(W->metaObject()->className()) + QStringLiteral(" \"") + Text +
         QStringLiteral("\" ") + QString::number(W->width()) + QLatin1Char('x') +
         QString::number(W->height()) + QStringLiteral(" < ") +
         QString::number(W->sizeHint().width()) + QLatin1Char('x') +
         QString::number(W->sizeHint().height());
}

// The shown controls of Dialog that got less than their size hint.
QStringList Squeezed(QWidget *Dialog) {
  QStringList Result;
  for (QWidget *W : Dialog->findChildren<QWidget *>()) {
    const bool Control = qobject_cast<QLabel *>(W) || qobject_cast<QAbstractButton *>(W) ||
                         qobject_cast<QComboBox *>(W) || qobject_cast<QLineEdit *>(W) ||
                         qobject_cast<QAbstractSpinBox *>(W) || qobject_cast<QGroupBox *>(W);
    // The parts Qt puts inside a combo box, spin box or line edit belong to that box, which
    // is checked itself.
    const QWidget *Box = W->parentWidget();
    if (!Control || !W->isVisibleTo(Dialog) || qobject_cast<const QComboBox *>(Box) ||
        qobject_cast<const QAbstractSpinBox *>(Box) || qobject_cast<const QLineEdit *>(Box)) {
      continue;
    }
    if (W->width() < W->sizeHint().width() || W->height() < W->sizeHint().height()) {
      Result << Describe(W);
    }
  }
  return Result;
}

struct DialogCase {
  const char *Name;
  std::function<std::unique_ptr<QDialog>()> Make;
  // The states the dialog can be switched into while it is open; each must still fit.
  std::function<void(QDialog &, const std::function<void(const char *)> &)> States;
};

void AsOpened(QDialog &, const std::function<void(const char *)> &Check) { Check("as opened"); }

// The SRC folder dialog at its widest texts: the tool name in, and a folder that turns the
// button into "起動".
void SrcDirStates(QDialog &D, const std::function<void(const char *)> &Check) {
  auto &Form = static_cast<TSRCDirForm &>(D);
  Form.SetToolName(QStringLiteral("Tiravo Orv"));
  Check("named");
  Form.EE1()->setText(test::Q(test::DemoSrc()));
  Check("valid folder");
}

const DialogCase kDialogs[] = {
    {"map settings", [] { return std::make_unique<TMapSizeForm>(); }, AsOpened},
    {"event import/export", [] { return std::make_unique<TPrintForm>(); }, AsOpened},
    {"SRC folder at start-up", [] { return std::make_unique<TSRCDirForm>(); }, SrcDirStates},
    {"SRC folder from the menu",
     [] { return std::make_unique<TSRCDirForm>(nullptr, TSRCDirUse::Settings); }, SrcDirStates},
    {"unit placement", [] { return std::make_unique<TOrvUnitForm>(); },
     [](QDialog &D, const std::function<void(const char *)> &Check) {
       auto &Form = static_cast<TOrvUnitForm &>(D);
       Check("as opened");
       const std::pair<QRadioButton *, const char *> Commands[] = {
           {Form.LaunchRB, "Launch"}, {Form.OrganizeRB2, "Organize"}, {Form.CreateRB, "Create"}};
       for (const auto &[Button, Name] : Commands) {
         Button->click();
         Form.CheckBox6->setChecked(true);
         Check(Name);
         Form.CheckBox2->setChecked(true);
         Form.CheckBox4->setChecked(true);
         Check(Name);
         Form.CheckBox2->setChecked(false);
         Form.CheckBox4->setChecked(false);
       }
     }},
};

TEST(DialogLayout, EveryControlGetsItsSizeAtTheDesktopFontAndOneAndAHalfTimesIt) {
  for (const double Scale : {1.0, 1.5}) {
    const TScaledFont Font(Scale);
    for (const DialogCase &C : kDialogs) {
      std::unique_ptr<QDialog> Dialog = C.Make();
      Dialog->show();
      QApplication::processEvents();
      C.States(*Dialog, [&](const char *State) {
        QApplication::processEvents();
        const QStringList Cut = Squeezed(Dialog.get());
        EXPECT_TRUE(Cut.isEmpty()) << C.Name << ", " << State << ", font x" << Scale << ":\n"
                                   << Cut.join(QLatin1Char('\n')).toStdString();
      });
    }
  }
}

} // namespace
} // namespace orv
