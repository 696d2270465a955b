/*
 * Turns SIGINT and SIGTERM into bytes on a non-blocking pipe for the event loop, and tells whether
 * a descriptor is a terminal.
 */
#include "platform/Console.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

namespace {

int writeEnd = -1;

extern "C" void OnStopSignal(int signal) {
  // The interrupted code may read errno after the handler returns, so any change write makes to it
  // is undone.
  const int saved = errno;
  const unsigned char byte = static_cast<unsigned char>(signal);
  // A full pipe loses the byte: there are plenty waiting already.
  [[maybe_unused]] const ssize_t n = ::write(writeEnd, &byte, 1);
  errno = saved;
}

}  // namespace

bool IsTerminal(int fd) { return ::isatty(fd) == 1; }

int CatchStopSignals() {
  // A second call finds the pipe already made and returns -1.
  if (writeEnd >= 0) return -1;
  int ends[2];
  if (::pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0) return -1;
  writeEnd = ends[1];
  struct sigaction action = {};
  action.sa_handler = OnStopSignal;
  sigemptyset(&action.sa_mask);
  // Interrupted system calls resume instead of failing with EINTR.
  action.sa_flags = SA_RESTART;
  ::sigaction(SIGINT, &action, nullptr);
  ::sigaction(SIGTERM, &action, nullptr);
  return ends[0];
}

int TakeStopSignal(int fd) {
  unsigned char byte = 0;
  // On an empty pipe the non-blocking read fails, giving 0, which is no signal's number.
  return ::read(fd, &byte, 1) == 1 ? byte : 0;
}
