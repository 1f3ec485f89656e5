#pragma once

// Keeps a window's normal place, size and show state in a profile file, in a section named
// after the window ("OrvMapEditForm" for the main window).

#include "core/platform/Errors.h"

#include <QObject>

namespace orv {

class TIniFile;

enum TSaveType { stPosition, stOnlySize };

class TFormPosition : public QObject {
  Q_OBJECT
public:
  // Owner must be a window; anything else throws EOrvError "Form上で機能するコンポーネントです".
  explicit TFormPosition(QWidget *Owner);

  TSaveType SaveType() const { return FSaveType; }
  void SetSaveType(TSaveType Value) { FSaveType = Value; }

  // Writes "State", "Left", "Top", "Width" and "Height" and flushes the file.
  void SavePosition(TIniFile &File) const;
  // Restores the owner when the file has its section. A place that lies off every screen is
  // moved onto the primary screen.
  void LoadPosition(TIniFile &File) const;

  // 0 normal, 1 minimised, 2 maximised.
  int32_t WindowStateValue() const;

private:
  QString Section() const;
  QRect NormalRect() const;

  QWidget *FOwner;
  TSaveType FSaveType = stPosition;
};

} // namespace orv
