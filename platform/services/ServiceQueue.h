#pragma once
// Answers of outside services reach the game on the main loop, never inside the request that
// asked for them, as the real services' callbacks do. Backends post their answers here; the
// game pumps the queue once a frame with the real time.
#include <cstdint>
#include <functional>
#include <string>

namespace us::platform {

class ServiceQueue {
public:
    // Runs `answer` at the first pump after this one that comes `delay` real seconds or more
    // after the last pump's time.
    static void Post(std::function<void()> answer, double delay = 0);
    // Runs the answers that fell due, in the order they were posted. Answers posted while
    // pumping wait for the next pump.
    static void Pump(double now);
    static size_t Pending();
    // Drops every waiting answer and the clock; for tests.
    static void Clear();
};

// The reason a service gives when the device has no network.
inline constexpr const char* kNoNetwork = "network unreachable";

// Every service's completion: the error, or nothing on success.
using ServiceDone = std::function<void(const std::string* error)>;

}  // namespace us::platform
