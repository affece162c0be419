// One run of the game from the command line: the save folder's lock, the runtime, the start-up
// scene, the frame loop with the autoplay bot and the plot recorder, and the summary printed at exit.
// The pieces have files of their own: RunOptions (what is asked), Display (what shows it), RunSummary
// (the summary line), PlotRecorder (the level plot), StopSignals (Ctrl+C and SIGTERM).
#pragma once

#include "cli/RunOptions.h"

/// Runs the game, headless with the fixed step or in a window, and prints the summary line; returns
/// the exit status. A windowed run without a display says so and runs the headless demo ride instead.
int Run(const RunOptions& options);
