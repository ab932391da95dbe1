#pragma once
// The look, aim and sound settings the player changes, described once for every window that
// shows them: each one's stored key, kind of control, range, label, default, and what a change
// reaches. The level's settings window and the main menu's Settings are built from this list.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Core.h"

namespace us {

class AttackHandler;
class HUDProcessing;
class PlayerMovement;

class PlayerSettings {
public:
    enum class Kind { Slider, Toggle, Choice };
    // The heading each setting is listed under.
    enum class Group { LookAndAim, Sound };

    // What a change in a level reaches at once besides the store.
    struct Player {
        Ref<PlayerMovement> movement;
        Ref<AttackHandler> health;
        Ref<HUDProcessing> hud;
    };

    struct Setting {
        const char* name;  // its control's name in every window
        const char* label;
        Group group;
        Kind kind;
        std::string_view key;
        // A toggle's values are 0 and 1; a choice's are 0 to max.
        float min, max, def;
        bool wholeNumbers;
        // The value as shown beside a slider, or a choice's label.
        std::string (*text)(float);
        // The stored value in the control's terms.
        float (*read)();
        // The value the store holds for a control's value.
        float (*stored)(float);
        // Stores a change where no player is (the menu); the volumes and the gore are heard
        // and seen at once, the rest is read from the store when the next level starts.
        void (*store)(float);
        // A change in a level: the player takes it at once, and stores it. Null: `store`.
        void (*toPlayer)(const Player&, float);
        // Whether the windows' defaults button puts it back; the gore stays as chosen.
        bool reset;

        // A change made in a window: to the player when there is one, else to the store.
        void Apply(const Player* player, float value) const;
    };

    // In the order the windows list them, group by group.
    static const std::vector<Setting>& All();
    static const Setting* Find(std::string_view name);
    static const char* Title(Group group);
    // Every setting the defaults button resets, back to its default in the store.
    static void StoreDefaults();
};

}  // namespace us
