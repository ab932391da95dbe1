#pragma once
// The shop's catalogue: the items it can sell, each with its price, texts, buying limit and
// what it grants ("GRENADE~1"). Quantities held are integer preference keys named after
// the item.
#include <string>
#include <utility>
#include <vector>

namespace us {

class shop {
public:
    struct ShopItem {
        std::string Key;
        std::string IapType;
        std::string PlayStoreSKU, AppStoreSKU, KindleStoreSKU;
        std::string CurrencyType;  // "POINTS": the game's own funds
        float Cost = 0;
        std::string ItemName, Description;
        std::string Items;  // "name~quantity" entries separated by ","
        int MaxQTY = 0;
        int LIFE = 0;

        std::vector<std::string> ListOfItems() const;
        // The number of entries when there are several, else the one entry's quantity.
        int ItemQTY() const;
        // The entries whose quantity parses, in order.
        std::vector<std::pair<std::string, int>> ItemsKV() const;
    };

    std::vector<ShopItem> ShopItems;

    // What the menu sells for funds: grenades and the four kinds of spare magazines.
    static shop Catalogue();
};

}  // namespace us
