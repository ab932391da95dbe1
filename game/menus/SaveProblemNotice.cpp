/*
 * Each frame asks the preferences store for a save problem until one turns up, then shows the
 * strip with the reason for a fixed time and hides it again.
 */
#include "game/menus/SaveProblemNotice.h"

#include "engine/core/Time.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIFactory.h"
#include "platform/prefs/PreferencesStore.h"

namespace us {

bool SaveProblemNotice::told = false;

std::string SaveProblemNotice::Message(const std::string& reason) {
    return "Progress cannot be saved: " + reason + ". What you do now is kept only until you quit.";
}

void SaveProblemNotice::Awake() {
    // A strip assigned beforehand is kept and no text is made for it, so text may still be null
    // when the message is written.
    if (!strip) {
        Image* back =
            ui::CreateImage("SaveProblemNotice", transform(), {{0, 0}, {1, 0}, {0.5f, 0}, {0, 12}, {-24, 56}},
                            {0.35f, 0.05f, 0.03f, 0.92f});
        text = ui::CreateText("Text", back->transform(), {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-24, 0}}, "",
                              18, {1, 0.95f, 0.85f, 1});
        strip = back->gameObject();
    }
    strip->SetActive(false);
}

void SaveProblemNotice::Update() {
    // A negative shownFor_ means the strip is hidden; from 0 up it is the time shown so far.
    if (shownFor_ >= 0) {
        shownFor_ += Time::unscaledDeltaTime();
        if (shownFor_ >= kShowSeconds) {
            strip->SetActive(false);
            shownFor_ = -1;
        }
        return;
    }
    const std::string& problem = PreferencesStore::SaveProblem();
    if (told || problem.empty() || !strip) return;
    told = true;
    if (text) text->text = Message(problem);
    strip->SetActive(true);
    shownFor_ = 0;
}

}  // namespace us
