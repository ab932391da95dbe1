/*
 * While a QuitSignals lives, the first signal only sets a flag for the run to poll between frames.
 */
#include "app/QuitSignals.h"

#include <signal.h>

#include <atomic>

namespace us::app {
namespace {

std::atomic<bool> received{false};
static_assert(std::atomic<bool>::is_always_lock_free, "read and written inside a signal handler");

constexpr int kSignals[] = {SIGINT, SIGTERM};
struct sigaction previous[2];

void OnSignal(int sig) {
    // exchange returns the earlier value, so only a second signal, of either kind, gets inside.
    // The raised one is delivered when the handler returns.
    if (received.exchange(true)) {
        // Asked twice: an exit that hangs must still be stoppable.
        ::signal(sig, SIG_DFL);
        ::raise(sig);
    }
}

}  // namespace

QuitSignals::QuitSignals() {
    received = false;
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    // Interrupted system calls that can be restarted resume instead of failing.
    action.sa_flags = SA_RESTART;
    for (int i = 0; i < 2; ++i)
        ::sigaction(kSignals[i], &action, &previous[i]);
}

QuitSignals::~QuitSignals() {
    for (int i = 0; i < 2; ++i)
        ::sigaction(kSignals[i], &previous[i], nullptr);
}

bool QuitSignals::Received() {
    return received;
}

}  // namespace us::app
