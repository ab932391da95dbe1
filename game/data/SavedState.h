#pragma once
// The two steps the main menu runs on the saved state at every start: the first-run
// set-up of a new settings version and the booking of the last level's result.
#include <cstdint>
#include <string>
#include <vector>

namespace us {

class SavedState {
public:
    // The settings version of this build (the main menu's `gameVersion`).
    static constexpr int32_t kGameVersion = 1004;
    // The most zones a result list is extended to for a zone index past its end.
    static constexpr int32_t kMaxZones = 100;

    // When "Version" is not kGameVersion: stores it with the native resolution and the
    // render-resolution gain, logs and saves. True when it ran. Touches no other key, and
    // nothing while the store has not been read.
    static bool FirstRunSetup();
    // Books a positive "currentLocationResult" into the funds, the kills and the map's
    // result list and resets the result to 0, all in one save.
    static void BookResult();

    // The elements of a ";"-joined result list ("0;37;0"); empty text is a list of none.
    static std::vector<std::string> SplitList(const std::string& text);
};

}  // namespace us
