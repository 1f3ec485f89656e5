// The one main of the widget benchmarks.

#include <QApplication>

#include <benchmark/benchmark.h>

// The application lives on main's stack: a static one would be destroyed after Qt's own
// statics at exit, and crash there.
int main(int argc, char **argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
  }
  benchmark::Initialize(&argc, argv);
  QApplication App(argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
