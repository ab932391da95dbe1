#pragma once
// Tells the player once per run, on the canvas it sits on, that progress cannot be saved
// and why (the store cannot be written, or a save failed), so that nobody plays on
// believing that a won zone or a purchase is kept.
#include <string>

#include "engine/core/Core.h"

namespace us {

class Text;

class SaveProblemNotice : public Component {
public:
    // Real seconds on screen: a paused level still counts them down.
    static constexpr float kShowSeconds = 8.0f;
    // Shown this run already; the notices of later scenes stay quiet.
    static bool told;
    static std::string Message(const std::string& reason);

    // The strip with the text; made across the bottom of the canvas on Awake when unset.
    Ref<GameObject> strip;
    Ref<Text> text;

    void Awake() override;
    void Update() override;

private:
    float shownFor_ = -1;
};

}  // namespace us
