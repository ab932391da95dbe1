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

    static void Messages(MessageTable& m);
    void Awake() override;
    void Start() override;
    // The menu goes silent while the window is in the background.
    void OnApplicationFocus(bool focused);
    void AddFunds(int amount);
    void RefreshFunds();
};

}  // namespace us
