#pragma once
// The player's choice of how much of a zombie's damage is shown: everything, a tenth of the
// blood without severed pieces, or no blood at all (bodies just fall). Only the look changes;
// every rule, event of the rules and statistic is the same at each level.
namespace us {

class BloodAndGore {
public:
    enum Level { Full = 0, Reduced = 1, Off = 2 };

    // The stored choice; an unknown stored value reads as Full.
    static Level Current();
    // Stores the choice (saved at once) and applies it.
    static void Set(Level level);
    // Makes the screen's blood overlay follow the stored choice.
    static void Apply();
    static const char* Name(Level level);
    // Share of the blood particles an effect emits at this level.
    static float BloodShare(Level level);
};

}  // namespace us
