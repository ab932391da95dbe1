/*
 * Other code leaves requests in two static fields, and Update takes and clears them once a frame.
 * A headshot goes through the switchable effects object for its sound, event and caption, while a
 * caption request is written directly, so F8 does not silence it. Both share one text and one
 * countdown.
 */
#include "game/level/NoticeSounds.h"

#include "engine/audio/AudioSource.h"
#include "engine/input/Input.h"
#include "engine/ui/Text.h"
#include "game/data/PrefKeys.h"
#include "game/level/GameEvents.h"

namespace us {

bool NoticeSounds::headshotTrigger = false;
std::string NoticeSounds::captionRequest;

void NoticeSounds::Start() {
    headshotTrigger = false;
    captionRequest.clear();
    if (caption) caption->gameObject()->SetActive(false);
}

void NoticeSounds::Update() {
    if (Input::GetKeyDown(KeyCode::F8) && effects) effects->SetActive(!effects->activeSelf());
    if (headshotTrigger) {
        headshotTrigger = false;
        Notice("headshot", headShotClip, "HEADSHOT");
    }
    // Handled after the headshot, so when both arrive in one frame this text is the one that
    // stays.
    if (!captionRequest.empty()) {
        Write(captionRequest);
        captionRequest.clear();
    }
    if (captionLeft_ > 0) {
        captionLeft_ -= Time::deltaTime();
        if (captionLeft_ <= 0 && caption) caption->gameObject()->SetActive(false);
    }
}

void NoticeSounds::Notice(const char* name, const AudioClipPtr& clip, const char* captionText) {
    // Switched off with F8, the notices are neither heard nor written.
    if (!effects || !effects->activeInHierarchy()) return;
    if (auto* source = effects->GetComponent<AudioSource>(); source && clip) source->PlayOneShot(clip);
    GameEvents::Emit("notice", {{"name", name}});
    Write(captionText);
}

// A new caption replaces the current one and restarts the full time on screen.
void NoticeSounds::Write(const std::string& text) {
    if (!caption || prefs::kCaptions.Get() == 0) return;
    caption->text = text;
    caption->gameObject()->SetActive(true);
    captionLeft_ = kCaptionSeconds;
}

}  // namespace us
