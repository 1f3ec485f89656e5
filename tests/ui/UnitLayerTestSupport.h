#pragma once

// Acting inside a modal dialog while it runs.

#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace orv::test {

// Runs Actions once the modal loop that Run starts is going; a dialog still open after them
// is closed, failing the test.
template <class TDialog, class TRun>
auto RunModal(TDialog &Dialog, std::function<void()> Actions, TRun Run) {
  QTimer::singleShot(0, &Dialog, [&Dialog, Actions] {
    Actions();
    if (Dialog.isVisible()) {
      ADD_FAILURE() << "the dialog stayed open";
      Dialog.reject();
    }
  });
  return Run();
}

} // namespace orv::test
