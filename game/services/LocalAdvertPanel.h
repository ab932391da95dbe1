#pragma once
// The desktop's stand-in for a full-screen advert: it counts down on real time, then shows
// its close button. A rewarded advert closed before the end earns nothing; Esc leaves a
// rewarded advert at any time and the others only once their countdown is over.
#include <functional>

#include "engine/core/Core.h"

namespace us {

class Button;
class Text;

class LocalAdvertPanel : public Component {
public:
    static constexpr float kSeconds = 5;

    // Designer values.
    Ref<Text> countdownText;
    Ref<Button> closeButton;
    // The player may leave before the end (and forfeit the reward).
    bool leaveEarly = false;
    std::string countdownLabel = "Close in ";
    // Runs once, with whether the countdown had ended.
    std::function<void(bool completed)> onClosed;

    float remaining = kSeconds;

    void Start() override;
    void Update() override;
    void Close();
    // Esc, B or Back: leaves a video that may be left early, or one that has run its time.
    void Back();
    bool Completed() const { return remaining <= 0; }
};

}  // namespace us
