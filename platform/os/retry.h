// platform/os/retry.h: the pause between two attempts at a busy resource
#pragma once

namespace kv::os {

// Every loop that waits for a resource another station holds (a file or record lock, a
// database it writes, a file it rewrites) pauses through here between its attempts, counted
// from 0: 2 ms for the first ten (most holds end within a few milliseconds), 20 ms up to the
// fiftieth, 50 ms after that.
int retryPauseMs(int attempt);

// Waits the attempt's pause. With `keepPainted`, the windows are repainted first (pending
// paint and timer events run, never the user's input, so no second action starts while the
// first one waits).
void pauseBeforeRetry(int attempt, bool keepPainted);

// Lets pending paint and timer events through, without the user's input.
void keepWindowsPainted();

} // namespace kv::os
