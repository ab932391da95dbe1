// The shop's item record and its row: what an item grants, what the row shows, and buying
// grenades and magazines for funds.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Core.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/data/PrefKeys.h"
#include "game/menus/MainMenu.h"
#include "game/menus/ShopItem.h"
#include "game/menus/shop.h"
#include "tests/game/GameFixture.h"

namespace us {
namespace {

using Pairs = std::vector<std::pair<std::string, int>>;

TEST(ShopItemRecord, ReadsWhatItGrants) {
    struct Case {
        const char* items;
        int qty;
        Pairs kv;
    };
    // Only a piece with a name, a "~" and a number grants something: "a~1,b~2,c" gives 1 + 2 = 3
    // and two pairs, and c is dropped. An amount that isn't a number is dropped in the same way
    // and not treated as an error.
    const Case cases[] = {
        {"coins~500", 500, {{"coins", 500}}},
        {"a~1,b~2,c", 3, {{"a", 1}, {"b", 2}}},
        {"coins", 0, {}},
        {"coins~lots", 0, {}},
        {"", 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.items);
        shop::ShopItem it;
        it.Items = c.items;
        EXPECT_EQ(it.ItemQTY(), c.qty);
        EXPECT_EQ(it.ItemsKV(), c.kv);
    }
}

// A shop row put together by hand, with the texts, the buy button and the video object that the
// row's update works on.
struct Row : test::GameFixture {
    ShopItem* row = nullptr;
    Row() {
        BuildScope scope;
        GameObject* go = GameObject::Create("Row");
        row = go->AddComponent<ShopItem>();
        // Pointers to the row's fields, so the loop assigns the fields themselves and not copies.
        for (Ref<Text>* t : {&row->Name, &row->Description, &row->BuyLimt, &row->priceText})
            *t = GameObject::Create("t", go->transform())->AddComponent<Text>();
        row->BtnOnPurchase = GameObject::Create("Buy", go->transform())->AddComponent<Button>();
        row->RewardedvideoButton = GameObject::Create("Video", go->transform());
    }
};

TEST(ShopItemRow, ShowsQuantityAgainstTheLimitAsEachKindReadsIt) {
    struct Case {
        const char* name;
        const char* currency;
        const char* iap;
        const char* key;
        const char* items;
        int max;
        // The preference that is filled before the row is updated. It differs from `key` where the
        // row must read the item granted and not the item sold.
        const char* storedKey;
        int stored;
        const char* afterUpdate;
        const char* afterRefresh;
        bool video;
        bool warns;
    };
    // For the non-consumable and the subscription, the update caps the count at the limit, so 3
    // stored of 1 reads 1/1, while Refresh shows the raw 3/1. A consumable sold for money counts
    // what it grants: "coins~500" reads the 2 under "coins". Without a valid pair it reads 0, even
    // though "pack" holds 2, and a warning is logged.
    const Case cases[] = {
        {"remove_ads", "USD", "NonConsumable", "REMOVE_ADS", "REMOVE_ADS~1", 1, "REMOVE_ADS", 3, "BUY LIMIT 1/1",
         "BUY LIMIT 3/1", false, false},
        {"points", "POINTS", "Consumable", "GRENADE", "GRENADE~1", 10, "GRENADE", 4, "BUY LIMIT 4/10",
         "BUY LIMIT 4/10", true, false},
        {"subscription", "USD", "Subscription", "VIP", "VIP~1", 1, "VIP", 5, "BUY LIMIT 1/1", "BUY LIMIT 5/1",
         false, false},
        {"store_item_reads_its_pair", "USD", "Consumable", "pack", "coins~500", 9, "coins", 2, "BUY LIMIT 2/9",
         "BUY LIMIT 2/9", false, false},
        {"store_item_without_a_pair", "USD", "Consumable", "pack", "coins", 9, "pack", 2, "BUY LIMIT 0/9",
         "BUY LIMIT 0/9", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Row r;
        // Has to be stored before UpdateShopItem, whose text is checked with no refresh in
        // between.
        PreferencesStore::SetInt(c.storedKey, c.stored);
        shop::ShopItem it;
        it.Key = c.key;
        it.CurrencyType = c.currency;
        it.IapType = c.iap;
        it.Items = c.items;
        it.MaxQTY = c.max;
        it.Cost = 1.5f;
        it.ItemName = "Name";
        int pressed = 0;
        // The callback must be given the item the row was filled with, and one press must call it
        // once.
        r.row->UpdateShopItem(it, [&](const shop::ShopItem& got) {
            EXPECT_EQ(got.Key, c.key);
            ++pressed;
        });
        EXPECT_EQ(r.row->BuyLimt->text, c.afterUpdate);
        EXPECT_EQ(r.row->priceText->text, std::string("BUY 1.5 ") + c.currency);
        EXPECT_EQ(r.row->RewardedvideoButton->activeSelf(), c.video);
        r.row->BtnOnPurchase->Press();
        EXPECT_EQ(pressed, 1);
        r.row->Refresh(it);
        EXPECT_EQ(r.row->BuyLimt->text, c.afterRefresh);
        // Counted after both the update and the refresh, so a total of 1 shows that the second
        // reading didn't repeat the warning. Each matching line adds 1, as true converts to 1.
        int warnings = 0;
        for (const auto& line : r.logs.Lines())
            warnings += line.level == LogLevel::Warning && line.text.find("grants nothing") != std::string::npos;
        EXPECT_EQ(warnings, c.warns ? 1 : 0) << "once, not at every reading";
    }
}

TEST(ShopPurchase, SellsGrenadesAndMagazinesForFundsWithinTheLimit) {
    struct Case {
        const char* name;
        int funds;
        int held;
        bool god;
        bool sold;
        int fundsAfter, heldAfter;
    };
    // A grenade costs 150: funds of 200 leave 50, and 149 is one too few. Holding 10 blocks the
    // sale however much money there is. In god mode the sale goes through without funds and the
    // price is still taken, which leaves -150.
    const Case cases[] = {
        {"enough", 200, 0, false, true, 50, 1},
        {"short", 149, 0, false, false, 149, 0},
        {"at_the_limit", 5000, 10, false, false, 5000, 10},
        {"god_mode", 0, 0, true, true, -150, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::GameFixture f;
        MainMenu* menu = nullptr;
        {
            BuildScope scope;
            menu = GameObject::Create("Menu")->AddComponent<MainMenu>();
            menu->RewardedPanal = GameObject::Create("Offer");
            // Starts hidden, so if it is active later, the purchase opened it.
            menu->RewardedPanal->SetActive(false);
        }
        prefs::kTotalFunds.Set(c.funds);
        prefs::kGrenade.Set(c.held);
        // A static flag, so every case sets it, also to false, and none inherits it from the case
        // before.
        MainMenu::godMode = c.god;
        shop::ShopItem grenade = shop::Catalogue().ShopItems.front();
        // The expected funds depend on the price of this item, so the test stops if another one
        // comes first in the catalogue.
        ASSERT_EQ(grenade.Key, "GRENADE");
        EXPECT_EQ(menu->BuyShopItem(grenade), c.sold);
        EXPECT_EQ(prefs::kTotalFunds.Get(), c.fundsAfter);
        EXPECT_EQ(prefs::kGrenade.Get(), c.heldAfter);
        // The offer appears only when funds are short, not when the limit stops the sale. The case
        // is recognised by its name, so renaming "short" would change what is expected here.
        EXPECT_EQ(menu->RewardedPanal->activeSelf(), std::string(c.name) == "short");
        if (c.sold) {
            // Reopening the store makes the next read show what was really saved and not just what
            // was held in memory.
            f.store.Reopen();
            EXPECT_EQ(prefs::kGrenade.Get(), c.heldAfter) << "saved";
        }
    }
}

}  // namespace
}  // namespace us
