/*
 * Turns a std::bad_alloc thrown while Qt delivers an event into an error box and a false result.
 * The catching logic gets delivery and reporting as callables, so it needs no widgets itself.
 */
#include "ui/OrvApplication.h"

#include "ui/UiText.h"

#include "core/platform/AppInfo.h"

#include <QMessageBox>

#include <new>

namespace orv {

QString OutOfMemoryMessage() {
  return U(u8"メモリが不足しています。この操作は最後まで行えませんでした。"
           u8"編集中のマップは開いたままです。");
}

bool DeliverCatchingOutOfMemory(const std::function<bool()> &Deliver,
                                const std::function<void(const QString &)> &Report) {
  try {
    // Only std::bad_alloc is caught here; any other exception passes on to the caller.
    return Deliver();
  } catch (const std::bad_alloc &) {
    // The message itself needs a little memory; if even that fails, the command is still over.
    try {
      Report(OutOfMemoryMessage());
    } catch (const std::bad_alloc &) {
    }
    return false;
  }
}

TOrvApplication::TOrvApplication(int &argc, char **argv) : QApplication(argc, argv) {}

bool TOrvApplication::notify(QObject *Receiver, QEvent *Event) {
  return DeliverCatchingOutOfMemory([&] { return QApplication::notify(Receiver, Event); },
                                    [](const QString &Message) {
                                      // The box runs its own event loop, so its events come back
                                      // through notify while this call waits.
                                      QMessageBox::critical(QApplication::activeWindow(),
                                                            QString::fromUtf8(kApplicationTitle),
                                                            Message);
                                    });
}

} // namespace orv
