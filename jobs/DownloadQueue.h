#pragma once
// Many downloads of one job on the engine, from the job's own thread: submitted a few at a time,
// a few ahead of the one waited for, so that memory stays flat however many there are, and taken
// in order. Once the job is stopped nothing more is submitted; what was not is counted as stopped
// at once. What a stop cancelled is no progress.

#include <cstddef>
#include <functional>

#include "net/Download.h"
#include "net/Engine.h"
#include "net/StopSignal.h"

// `submit(i)` for i in order; `done(i, outcome)` as each ends, in order (not for what was never
// submitted); `progress(ended, count)` after each that the stop did not cancel.
void QueueDownloads(std::size_t count, const std::function<DownloadFuture(std::size_t)>& submit,
                    const StopSignal& stop, DownloadTally& tally,
                    const std::function<void(std::size_t, const DownloadOutcome&)>& done,
                    const std::function<void(int ended, int count)>& progress);
