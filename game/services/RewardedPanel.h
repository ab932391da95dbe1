#pragma once
// The offer of 500 funds for watching a rewarded advert. Each time the panel is shown it
// starts at the offer; a watched advert pays once and leaves only "Done".
#include "engine/core/Core.h"

namespace us {

class Button;
class Text;

class RewardedPanel : public Component {
public:
    static constexpr int kReward = 500;
    static constexpr const char* kOffer = "WATCH Short Video to Earn Free Battle coins";

    // Designer values.
    Ref<Button> BtnVideo, BtnClose;
    Ref<Text> BtnClosetxt, text;
    Ref<GameObject> animator;  // the busy indicator

    void OnEnable() override;
    // Adds the reward to the funds: through the menu while it is open, else to the store.
    static void PayReward();

private:
    void Watch();
    void Close();
};

}  // namespace us
