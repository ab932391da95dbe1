/*
 * Fills a shop row from a catalogue item and the count held in the preferences. UpdateShopItem and
 * Refresh each choose the preference key the count is stored under, and both pass the result to
 * Fill. Only UpdateShopItem wires the buy button, so it has to run once before a click reaches the
 * caller; Refresh redraws the row afterwards and has the main menu update its funds.
 */
#include "game/menus/ShopItem.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "engine/render/SpriteRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/menus/MainMenu.h"
#include "platform/prefs/PreferencesStore.h"
#include "platform/services/Analytics.h"

namespace us {
namespace {

std::string CostText(float cost) {
    // %g drops trailing zeros, so 150 prints as "150" and 2.5 as "2.5"; from a million on it turns
    // to exponents, "1e+06".
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", double(cost));
    return buf;
}

std::string Upper(std::string s) {
    // The cast matters: toupper is undefined for a negative char, which a non-ASCII byte can be.
    for (char& c : s)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

}  // namespace

void ShopItem::Start() {
    platform::Analytics::LogEvent("Shop_Enterence");
}

bool ShopItem::PairName(const shop::ShopItem& item, std::string& name) {
    auto kv = item.ItemsKV();
    if (!kv.empty()) {
        name = kv.front().first;
        return true;
    }
    // Nothing to read the quantity from: it shows 0.
    if (!warnedNoPair_) {
        Log::Warning("Shop item " + item.Key + " grants nothing readable (\"" + item.Items + "\"); quantity 0");
        warnedNoPair_ = true;
    }
    return false;
}

void ShopItem::UpdateShopItem(const shop::ShopItem& shopitem,
                              std::function<void(const shop::ShopItem&)> onPurchaseBtnClicked) {
    int quantity = 0;
    bool video = false;
    // The order of the tests decides the key: funds items and subscriptions are counted under
    // their own Key, others under the name of their first readable pair.
    if (shopitem.CurrencyType == "POINTS") {
        quantity = PreferencesStore::GetInt(shopitem.Key, 0);
        video = true;
    } else if (shopitem.IapType == "Subscription") {
        quantity = std::min(shopitem.MaxQTY, PreferencesStore::GetInt(shopitem.Key, 0));
    } else if (std::string pair; PairName(shopitem, pair)) {
        quantity = PreferencesStore::GetInt(pair, 0);
        if (Upper(shopitem.Key) == "REMOVE_ADS") quantity = std::min(shopitem.MaxQTY, quantity);
    }
    if (RewardedvideoButton) RewardedvideoButton->SetActive(video);
    Fill(shopitem, quantity);
    if (BtnOnPurchase) {
        // A row can be updated repeatedly; without this, one click would run the purchase once for
        // each update.
        BtnOnPurchase->onClick.RemoveAllListeners();
        // The listener keeps its own copy because the caller's item may be gone by the time of the
        // click.
        shop::ShopItem copy = shopitem;
        BtnOnPurchase->onClick.AddListener([copy, onPurchaseBtnClicked] {
            if (onPurchaseBtnClicked) onPurchaseBtnClicked(copy);
        });
    }
}

void ShopItem::Refresh(const shop::ShopItem& shopitem) {
    int quantity = 0;
    bool points = shopitem.CurrencyType == "POINTS";
    if (points || shopitem.IapType == "Subscription") {
        quantity = PreferencesStore::GetInt(shopitem.Key, 0);
    } else {
        if (std::string pair; PairName(shopitem, pair)) quantity = PreferencesStore::GetInt(pair, 0);
        Log::Info(std::to_string(PreferencesStore::GetInt(shopitem.Key, 0)) + " shopitem.Key  ");
    }
    if (RewardedvideoButton) RewardedvideoButton->SetActive(points);
    Fill(shopitem, quantity);
    if (MainMenu::instance) MainMenu::instance->RefreshFunds();
}

void ShopItem::Fill(const shop::ShopItem& item, int quantity) {
    if (BuyLimt) BuyLimt->text = "BUY LIMIT " + std::to_string(quantity) + "/" + std::to_string(item.MaxQTY);
    if (Name) Name->text = item.ItemName;
    if (Description) Description->text = item.Description;
    if (priceText) priceText->text = "BUY " + CostText(item.Cost) + " " + item.CurrencyType;
    if (thumbnail) thumbnail->sprite = SpriteRegistry::Load("shop/" + item.Key);
}

}  // namespace us
