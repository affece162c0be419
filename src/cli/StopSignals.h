// SIGINT and SIGTERM end the run at the end of the current frame, as a quit does; a second SIGINT
// (the impatient Ctrl+C) ends it at once. Installed for the frame loop, after the window and the sound
// have set up theirs, and put back afterwards.
#pragma once

#include <csignal>

class StopSignals {
public:
    /// Installs the handlers and forgets any signal an earlier run received.
    StopSignals();
    /// Puts back the handlers there were before.
    ~StopSignals();
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

    /// The signal that asked the run to stop, or 0.
    static int Received();

private:
    struct sigaction m_previousInt {};
    struct sigaction m_previousTerm {};
};
