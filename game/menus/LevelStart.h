#pragma once
// A map's panel of zone buttons in the main menu: opens the won zones and the next two
// unwon ones, tints the won ones, and starts a zone by handing the map and zone to the level
// scene through the store.
#include <string>
#include <vector>

#include "engine/core/Core.h"

namespace us {

class Button;
class Text;

class LevelStart : public Component {
public:
    // Designer values.
    std::string mapName;
    Ref<GameObject> loadingScreen;
    std::vector<Ref<Button>> mapsButtons;  // one per zone, in zone order
    Ref<Text> lockNotice;                  // where a press on a locked zone says why
    Color passedTextColor{1, 1, 1, 1};     // a won zone's label, light on the dark tint
    // Optional, one per zone button: where the zone says whether it is won, open or locked.
    std::vector<Ref<Text>> statusTexts;

    // Live values.
    std::vector<int> locResult;
    int maxNext = 2;
    Color passedColor{0.7f, 0, 0, 0.7f};
    int locationNum = 0;

    // Gives the map a result list of one "0" per zone when it has none; a zone's level must
    // not start before its map has one.
    static void EnsureResults(const std::string& map, int zones);
    // Tells the level scene which map and zone to play, through the store.
    static void HandOver(const std::string& map, int zone);

    void Start() override;
    void StartLocation(int num);
    // Why zone `num` cannot be started yet ("Win zone 1 first"); empty when it can.
    const std::string& LockReason(int num) const;
    enum class ZoneState { Won, Open, Locked };
    ZoneState StateOf(int num) const;
    // "Won: 37 kills", "Open" or "Locked: win zone 1 first".
    std::string StatusText(int num) const;
    // A press on zone `num`: shows its lock reason in `lockNotice` when it is locked.
    void ExplainLock(int num);

private:
    std::vector<std::string> lockReasons_;
};

}  // namespace us
