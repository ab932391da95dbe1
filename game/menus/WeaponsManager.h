#pragma once
// Sits on one weapon's buy button and keeps its label and action in step with ownership and
// funds: "Owned" (not interactive), "Buy" when the funds cover the price, else "Watch Ad".
#include "engine/core/Core.h"
#include "game/data/WeaponsClass.h"

namespace us {

class Button;
class Text;

class WeaponsManager : public Component {
public:
    // The status is checked on creation, then every kPeriod seconds from kFirstCheck on.
    static constexpr float kFirstCheck = 5.0f;
    static constexpr float kPeriod = 1.0f;

    int thisWeapenIndex = 0;
    Ref<us::Button> Button;
    Ref<Text> Buttontxt;
    int TotalFunds = 0;
    WeaponsClass wpClass;  // the default record, for prices

    static void Messages(MessageTable& m);
    void Awake() override;
    // Shown again (the list reopened), the button reads what is true now, not at the next check.
    void OnEnable() override;
    void CheckStatus();
    void BuyWeapon(int Index);
    void WatchAds();
};

}  // namespace us
