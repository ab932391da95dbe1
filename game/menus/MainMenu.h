#pragma once
// The main menu scene's controller: books the level just played into funds and kills and
// shows them. The shop, skins, settings and god-mode watcher build on this.
#include "engine/core/Core.h"

namespace us {

class Text;

class MainMenu : public Component {
public:
    static Ref<MainMenu> instance;
    static bool godMode;

    // Designer values.
    Ref<Text> totalFrags, totalFunds, Version;

    void Awake() override;
    void Start() override;
    void AddFunds(int amount);
    void RefreshFunds();
};

}  // namespace us
