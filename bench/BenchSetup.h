#pragma once
// What every benchmark sets up first: the application on the offscreen platform, the sample space
// (with a fixed latency per answer) that the service hosts point at, the program state, desktop
// effects that answer every box at once, and a window whose boxes hold the account's QQ number and
// a save location.

#include <QApplication>
#include <QTemporaryDir>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>

#include "app/ProgramState.h"
#include "net/ServiceHosts.h"
#include "tests/support/TestDesktop.h"
#include "tests/support/TestMainWindow.h"
#include "tests/support/TestOverride.h"
#include "tools/SampleSpace.h"

// How long `job` takes, in milliseconds.
template <class F>
double TimeMs(F job) {
  const auto start = std::chrono::steady_clock::now();
  job();
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
      .count();
}

class BenchSetup {
 public:
  // qq: the account; saveRoot: empty for a temporary folder; connectionDelayMs: what a new
  // connection costs before its first answer.
  BenchSetup(int& argc, char** argv, const std::string& qq, int latencyMs,
             const QString& saveRoot = QString(), int connectionDelayMs = 0)
      : app_((qputenv("QT_QPA_PLATFORM", "offscreen"), argc), argv),
        qq_(qq),
        account_(sample::FindAccount(qq)),
        space_(sample::SampleOptions{latencyMs, 0, connectionDelayMs}) {
    if (!account_) {
      std::fprintf(stderr, "no sample account %s\n", qq.c_str());
      return;
    }
    if (space_.Start() <= 0) {
      std::fprintf(stderr, "the sample space did not start\n");
      return;
    }
    hosts_.value = LocalServiceHosts(space_.BaseUrl());
    CreateProgramState();
    window_ = std::make_unique<TestMainWindow>();
    window_->SetQq(QString::fromStdString(qq));
    window_->SetSaveRoot(saveRoot.isEmpty() ? tmp_.path() + "/dl" : saveRoot);
  }
  ~BenchSetup() {
    window_.reset();
    FreeProgramState();
  }

  // False (after a line on standard error) when the account or the sample space is missing.
  bool Ready() const { return window_ != nullptr; }
  const sample::Account& Account() const { return *account_; }
  sample::SampleSpace& Space() { return space_; }
  TestDesktop& Desktop() { return desktop_; }
  TestMainWindow& Window() { return *window_; }
  // A folder of the benchmark's own, removed at the end.
  QString TemporaryFolder() const { return tmp_.path(); }

 private:
  QApplication app_;
  std::string qq_;
  const sample::Account* account_;
  sample::SampleSpace space_;
  TestDesktop desktop_;
  TestOverride<ServiceHosts> hosts_;
  QTemporaryDir tmp_;
  std::unique_ptr<TestMainWindow> window_;
};
