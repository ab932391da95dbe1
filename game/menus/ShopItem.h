#pragma once
// One row of the shop: an item's name, description, price, picture and how many the player
// holds against its limit, and a buy button whose action the caller supplies.
#include <functional>

#include "engine/core/Core.h"
#include "game/menus/shop.h"

namespace us {

class Button;
class Image;
class Text;

class ShopItem : public Component {
public:
    Ref<Text> Name, Description, BuyLimt, priceText;
    Ref<Image> thumbnail;
    Ref<us::Button> BtnOnPurchase;
    Ref<GameObject> RewardedvideoButton;

    void Start() override;
    void UpdateShopItem(const shop::ShopItem& shopitem, std::function<void(const shop::ShopItem&)> onPurchaseBtnClicked);
    void Refresh(const shop::ShopItem& shopitem);

private:
    // The quantity key of a store item: its first pair's name, or none (logged once).
    bool PairName(const shop::ShopItem& item, std::string& name);
    void Fill(const shop::ShopItem& item, int quantity);
    bool warnedNoPair_ = false;
};

}  // namespace us
