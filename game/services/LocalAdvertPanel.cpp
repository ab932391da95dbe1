/*
 * Counts down in Update and ends through Close, which the close button and Back share; Start reads
 * leaveEarly to decide whether the button shows at once.
 */
#include "game/services/LocalAdvertPanel.h"

#include <cmath>

#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

namespace us {

void LocalAdvertPanel::Start() {
    Ref<LocalAdvertPanel> self = this;
    if (closeButton) {
        closeButton->onClick.AddListener([self] {
            if (self) self->Close();
        });
        closeButton->gameObject()->SetActive(leaveEarly);
    }
}

void LocalAdvertPanel::Update() {
    if (remaining > 0) {
        // Real time: the advert may open over a paused level.
        remaining -= Time::unscaledDeltaTime();
        // Rounded up: 4.2 s left reads as 5.
        if (countdownText)
            countdownText->text =
                remaining > 0 ? countdownLabel + std::to_string(int(std::ceil(remaining))) : std::string();
        if (remaining <= 0 && closeButton) closeButton->gameObject()->SetActive(true);
    }
}

void LocalAdvertPanel::Back() {
    if (leaveEarly || Completed()) Close();
}

void LocalAdvertPanel::Close() {
    // Taking the callback out first leaves onClosed empty, so a second Close before the object
    // goes reports nothing.
    auto done = std::exchange(onClosed, nullptr);
    Destroy(gameObject());
    if (done) done(Completed());
}

}  // namespace us
