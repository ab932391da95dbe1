#pragma once
// The panels of the advert services on the desktop: the ads manager with its loading panel,
// a local advert, the consent form, the review prompt, the age gate, and the menu's
// rewarded-video offer.
#include <functional>

#include "platform/services/Adverts.h"

namespace us {
class GameObject;
class Transform;
}  // namespace us

namespace us::content {

// The ads manager's object, with its loading panel on a canvas of its own.
GameObject* CreateAdsManager();
void ShowAdvertScreen(platform::AdKind kind, bool nonPersonalised, platform::AdScreenEvents events);
void ShowConsentScreen(std::function<void(bool personalised)> answered);
void ShowReviewScreen(std::function<void()> closed);
void ShowAgeGate(std::function<void()> done);
// The offer of funds for a video, hidden, under `parent`.
GameObject* BuildRewardedPanel(Transform* parent);

}  // namespace us::content
