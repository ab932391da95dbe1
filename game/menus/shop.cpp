/*
 * Holds the fixed catalogue and reads the text that says what an item grants. ListOfItems does the
 * splitting, and both ItemQTY and ItemsKV build on it, differing in how they treat an entry that
 * cannot be read: one answers 0, the other leaves it out.
 */
#include "game/menus/shop.h"

#include <charconv>

#include "game/data/PrefKeys.h"

namespace us {
namespace {

// The whole text must be a number that fits an int: "", " 1" and "1x" all fail.
bool ParseInt(const std::string& text, int& out) {
    const char* end = text.data() + text.size();
    auto r = std::from_chars(text.data(), end, out);
    return r.ec == std::errc() && r.ptr == end;
}

}  // namespace

std::vector<std::string> shop::ShopItem::ListOfItems() const {
    std::vector<std::string> out;
    size_t start = 0;
    // "A~1,B~2" gives two entries. An empty text gives one empty entry, so the list is never
    // empty.
    for (;;) {
        size_t end = Items.find(',', start);
        out.push_back(Items.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) return out;
        start = end + 1;
    }
}

int shop::ShopItem::ItemQTY() const {
    std::vector<std::string> list = ListOfItems();
    // "A~5" answers 5, but "A~5,B~7" answers 2, the number of entries.
    if (list.size() != 1) return int(list.size());
    size_t tilde = list[0].find('~');
    int q = 0;
    if (tilde == std::string::npos || !ParseInt(list[0].substr(tilde + 1), q)) return 0;
    return q;
}

std::vector<std::pair<std::string, int>> shop::ShopItem::ItemsKV() const {
    std::vector<std::pair<std::string, int>> out;
    for (const std::string& e : ListOfItems()) {
        size_t tilde = e.find('~');
        int q = 0;
        // The name ends at the first tilde, so "A~1~2" leaves "1~2" as the quantity and is
        // dropped.
        if (tilde != std::string::npos && ParseInt(e.substr(tilde + 1), q)) out.emplace_back(e.substr(0, tilde), q);
    }
    return out;
}

shop shop::Catalogue() {
    auto points = [](std::string_view key, const char* name, const char* what, float cost, int qty, int max) {
        ShopItem it;
        it.Key = std::string(key);
        it.IapType = "Consumable";
        it.CurrencyType = "POINTS";
        it.Cost = cost;
        it.ItemName = name;
        it.Description = what;
        // The granted name equals the Key, so the count is kept under the same preference
        // whichever of the two is read.
        it.Items = std::string(key) + "~" + std::to_string(qty);
        it.MaxQTY = max;
        return it;
    };
    shop s;
    s.ShopItems = {
        points(prefs::kGrenade.name, "Grenade", "One more hand grenade at the start of every level.", 150, 1, 10),
        points(prefs::kPistolClip.name, "Pistol magazine", "A spare magazine for the pistols in every level.", 60, 1,
               10),
        points(prefs::kSmgClip.name, "Shotgun shells", "A spare load for the shotgun in every level.", 90, 1, 10),
        points(prefs::kHmgClip.name, "Belt of rounds", "A spare belt for the automatic gun in every level.", 120, 1,
               10),
        points(prefs::kSniperClip.name, "Sniper magazine", "A spare magazine for the sniper rifle in every level.",
               110, 1, 10),
    };
    return s;
}

}  // namespace us
