#pragma once
// Many downloads of one job on the engine, from the job's own thread: submitted a few at a time,
// a few ahead of the one waited for, so that memory stays flat however many there are, and taken
// in order. Once the job is stopped nothing more is submitted; what was not is counted as stopped
// at once. What a stop cancelled is no progress.

#include <cstddef>
#include <functional>
#include <optional>
#include <vector>

#include "net/Download.h"
#include "net/Engine.h"
#include "net/StopSignal.h"

// `submit(i)` for i in order; `done(i, outcome)` as each ends, in order (not for what was never
// submitted); `progress(ended, count)` after each that the stop did not cancel.
void QueueDownloads(std::size_t count, const std::function<DownloadFuture(std::size_t)>& submit,
                    const StopSignal& stop, DownloadTally& tally,
                    const std::function<void(std::size_t, const DownloadOutcome&)>& done,
                    const std::function<void(int ended, int count)>& progress);

// The `submit` of a job whose items are prepared before the queue starts: item i's outcome when it
// is known already (kept, refused), else its request, sent to the engine in force with the job's
// stop. Each is taken once, as the queue asks for it.
std::function<DownloadFuture(std::size_t)> SubmitPrepared(
    std::vector<std::optional<DownloadOutcome>>& ready, std::vector<DownloadRequest>& requests,
    const StopHandle& stop);
