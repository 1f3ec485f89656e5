/*
 * Installs a process-wide Qt message filter that drops everything below critical and passes the
 * rest to the handler it replaced.
 */
#include "core/platform/QtMessages.h"

#include <QByteArray>
#include <QtGlobal>

namespace orv {
namespace {

QtMessageHandler PreviousHandler = nullptr;

void QuietHandler(QtMsgType Type, const QMessageLogContext &Context, const QString &Message) {
  if (Type != QtCriticalMsg && Type != QtFatalMsg) {
    return;
  }
  if (PreviousHandler) {
    PreviousHandler(Type, Context, Message);
  }
}

} // namespace

bool VerboseFromEnvironment() {
  const QByteArray value = qgetenv("ORV_VERBOSE");
  return !value.isEmpty() && value != "0";
}

void KeepQtWarningsQuiet(bool Verbose) {
  if (Verbose || VerboseFromEnvironment()) {
    return;
  }
  const QtMessageHandler previous = qInstallMessageHandler(QuietHandler);
  // On a repeated call Qt returns QuietHandler itself; storing that would make the filter call
  // itself endlessly.
  if (previous != QuietHandler) {
    PreviousHandler = previous;
  }
}

} // namespace orv
