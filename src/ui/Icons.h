#pragma once

// The pictures of the commands, drawn in code so that each command has its own.

#include <QIcon>
#include <QString>

namespace orv {

// The picture of the command named Name ("NewFile1", "Undo1", "Zoom2", ...); a plain frame
// for a name it does not know.
QIcon CommandIcon(const QString &Name);

} // namespace orv
