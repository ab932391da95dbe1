#pragma once
// The sprint zone above the touch movement stick: dragging the stick's knob into it starts a
// sprint that runs straight ahead after the finger lifts; the next touch on the stick, or the
// knob entering again, ends it. The zone's outline turns yellow while sprinting.
#include "engine/core/Core.h"
#include "engine/ui/Collider2D.h"

namespace us {

class Outline;
class ZPlayerInput;

class SprintUIBtn : public Component, public ITriggerHandler2D {
public:
    static constexpr Color kIdleColor{1, 1, 1, 1};
    static constexpr Color kSprintColor{1, 235.0f / 255, 4.0f / 255, 1};

    Ref<GameObject> JoystickThumbHandle;
    Ref<Outline> outline;
    Ref<ZPlayerInput> zplayerInput;
    bool isSprint = false;

    void OnTriggerEnter2D(Collider2D& other) override;
    void LateUpdate() override;
    void ResetSprint();

private:
    void RefreshColour();
};

}  // namespace us
