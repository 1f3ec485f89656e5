#pragma once

#include <QApplication>
#include <QString>

#include <functional>

namespace orv {

// The message shown when a command runs out of memory.
QString OutOfMemoryMessage();

// Runs one event delivery. An allocation that fails inside it ends that one command with
// Report(message) instead of ending the program, and with it the work still open in it.
bool DeliverCatchingOutOfMemory(const std::function<bool()> &Deliver,
                                const std::function<void(const QString &)> &Report);

// The editor's application object: every event goes through DeliverCatchingOutOfMemory, and
// the message is shown in a box over the active window.
class TOrvApplication : public QApplication {
public:
  TOrvApplication(int &argc, char **argv);
  bool notify(QObject *Receiver, QEvent *Event) override;
};

} // namespace orv
