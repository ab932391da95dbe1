#pragma once
// SIGINT and SIGTERM as a request to quit, for as long as one lives: the run ends as a closed
// window does, with its exit save and its summary. Without it a headless run never ends on
// them (SDL, started for the gamepads, turns them into events only a window reads), and a
// run killed where it stands loses what was not yet saved. A second one stops at once.
namespace us::app {

class QuitSignals {
public:
    QuitSignals();
    ~QuitSignals();
    QuitSignals(const QuitSignals&) = delete;
    QuitSignals& operator=(const QuitSignals&) = delete;

    static bool Received();
};

}  // namespace us::app
