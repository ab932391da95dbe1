/*
 * Reads a weapon's ownership and the player's funds from the preferences on a timer and rewires
 * one button to match. A press only forwards to the MainMenu instance, if there is one; the label
 * catches up at a later check.
 */
#include "game/menus/WeaponsManager.h"

#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/data/PrefKeys.h"
#include "game/menus/MainMenu.h"

namespace us {

void WeaponsManager::Messages(MessageTable& m) {
    // InvokeRepeating finds the method by this name.
    m.On("CheckStatus", &WeaponsManager::CheckStatus);
}

void WeaponsManager::Awake() {
    CheckStatus();
    InvokeRepeating("CheckStatus", kFirstCheck, kPeriod);
}

void WeaponsManager::OnEnable() {
    CheckStatus();
}

void WeaponsManager::CheckStatus() {
    if (thisWeapenIndex < 0 || thisWeapenIndex >= WeaponsClass::kCount || !Button) return;
    std::string owned = prefs::kWeaponOwned.Get(thisWeapenIndex);
    TotalFunds = prefs::kTotalFunds.Get();
    // The check repeats every second, so without this the listeners would pile up and one press
    // would buy several times.
    Button->onClick.RemoveAllListeners();
    auto label = [&](const char* text) {
        if (Buttontxt) Buttontxt->text = text;
    };
    if (owned == prefs::kPurchased) {
        Button->SetInteractable(false);
        label("Owned");
    } else if (TotalFunds >= wpClass.wConf[size_t(thisWeapenIndex)].price) {
        Button->SetInteractable(true);
        label("Buy");
        int index = thisWeapenIndex;
        // The listener holds a Ref and tests it, as the button may outlive this component.
        Ref<WeaponsManager> self(this);
        Button->onClick.AddListener([self, index] {
            if (self) self->BuyWeapon(index);
        });
    } else {
        Button->SetInteractable(true);
        label("Watch Ad");
        Ref<WeaponsManager> self(this);
        Button->onClick.AddListener([self] {
            if (self) self->WatchAds();
        });
    }
}

void WeaponsManager::BuyWeapon(int Index) {
    if (MainMenu::instance) MainMenu::instance->OnWeaponPress(Index);
}

void WeaponsManager::WatchAds() {
    if (MainMenu::instance && MainMenu::instance->RewardedPanal) MainMenu::instance->RewardedPanal->SetActive(true);
}

}  // namespace us
