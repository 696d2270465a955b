// The program against the sample space instead of the real services (./run.sh --sample): starts
// the sample space on a free port of 127.0.0.1, points the service hosts at it and runs the
// program, whose status bar then says that it talks to the sample space. The accounts to try are
// listed in tools/SampleSpace.h.
//   qzone-downloader-demo [--latency MS] [--connection MS]
// With a latency per answer (and a cost per new connection) the jobs take as long as on a real
// line, long enough to watch their progress and to stop them.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/StartProgram.h"
#include "net/ServiceHosts.h"
#include "tools/SampleSpace.h"
#include "tools/SampleTrial.h"

int main(int argc, char** argv) {
  sample::SampleOptions options;
  for (int i = 1; i + 1 < argc; ++i) {
    if (std::strcmp(argv[i], "--latency") == 0) options.latencyMs = std::atoi(argv[i + 1]);
    if (std::strcmp(argv[i], "--connection") == 0) options.connectionDelayMs = std::atoi(argv[i + 1]);
  }
  sample::SampleSpace space(options);
  const int port = space.Start(0);
  if (port <= 0) {
    std::fprintf(stderr, "the sample space could not start\n");
    return 1;
  }
  std::fflush(stdout);
  ServiceHosts sampleHosts = LocalServiceHosts(space.BaseUrl());
  ProgramWideScope<ServiceHosts> useSampleHosts(sampleHosts);
  const std::string base = space.BaseUrl();
  return StartProgram(argc, argv,
                      [&base](MainWindow& window) { ShowSampleSpaceNote(window, base); });
}
