#pragma once

// Runs the orv tool as a user runs it, for every command-line test.

#include <QProcess>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

namespace orv::test {

struct TOrvRun {
  // The exit code; -1 when orv did not finish in time, -2 when it crashed.
  int code = -1;
  QString out;
  QString err;
};

inline TOrvRun Orv(const QStringList &Args, int TimeoutMs = 120000) {
  QProcess process;
  process.start(QStringLiteral(ORV_CLI_PATH), Args);
  TOrvRun run;
  if (!process.waitForFinished(TimeoutMs)) {
    process.kill();
    process.waitForFinished();
    ADD_FAILURE() << "orv did not finish: " << Args.join(QLatin1Char(' ')).toStdString();
    return run;
  }
  run.code = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -2;
  run.out = QString::fromUtf8(process.readAllStandardOutput());
  run.err = QString::fromUtf8(process.readAllStandardError());
#ifdef _WIN32
  // A console program's text ends its lines with CR LF there.
  run.out.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  run.err.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
#endif
  return run;
}

} // namespace orv::test
