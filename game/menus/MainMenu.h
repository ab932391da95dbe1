#pragma once
// The main menu scene's controller: applies the graphics settings, books the level just
// played into funds and kills, loads (and repairs) the weapons record, sells weapons, switches
// panels, skins and settings, and runs the hidden god mode and the hidden reset of the store.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Core.h"
#include "engine/input/KeyCode.h"
#include "engine/render/Texture2D.h"
#include "game/data/SavedState.h"
#include "game/data/WeaponsClass.h"
#include "game/level/SettingsControls.h"
#include "game/menus/shop.h"

namespace us {

class Button;
class Image;
class Text;
class Toggle;

class MainMenu : public Component {
public:
    static constexpr int32_t gameVersion = SavedState::kGameVersion;
    // God mode flips when more than kGodTaps taps arrive within one kGodPeriod.
    static constexpr float kGodPeriod = 3.0f;
    static constexpr int kGodTaps = 5;
    // Held together at a watcher check, they back the store up and wipe it, once a press.
    static constexpr std::array<KeyCode, 4> kResetChord{KeyCode::LeftControl, KeyCode::LeftShift, KeyCode::F,
                                                        KeyCode::D};
    static constexpr int kSkins = 10;
    static constexpr int kDefaultWeapon = 5;

    static Ref<MainMenu> instance;
    static bool godMode;

    struct WeaponView {
        std::shared_ptr<Sprite> texEn, texDis;
        Ref<GameObject> weaponModel;
    };

    WeaponsClass wpClass;
    std::vector<WeaponView> weapons;  // by catalogue index
    int playerSkin = 0;
    float resolGain = 1.0f;
    int godCounter = 0;
    Color col{1, 1, 1, 1};

    // Designer values: panels and controls.
    Ref<GameObject> MainmenuPnl, weaponsContainer, levelsContainer, SettingsWindow, purchaseStatusWindow;
    Ref<Text> statusString;
    Ref<GameObject> RewardedPanal, leaveADS, restartButton;
    Ref<Button> ShopMainMenu;
    Ref<Text> totalFrags, totalFunds, Version;
    Ref<Image> logo;
    std::array<Ref<Toggle>, 3> resolSettings;
    Ref<Toggle> rtShadows, showFPS;
    // Desktop window settings.
    Ref<Toggle> fullScreenToggle, vsyncToggle;
    // The look, aim and sound settings, the level's settings window's rows: stored here, the
    // sound heard at once, the rest taken by the next level.
    SettingsControls playerSettings;
    AudioClipPtr godClip;
    // Panels beyond the four the switching rule names; each hides the others when opened.
    Ref<GameObject> skinsPanel, controlsPanel, shopPanel, quitConfirm;
    // Shows the skin number the arrows chose.
    Ref<Text> skinLabel;
    // Over the weapon model: whether the player carries the gun it shows.
    Ref<Text> loadoutLabel;

    static void Messages(MessageTable& m);
    void Awake() override;
    void Start() override;
    void OnApplicationFocus(bool focused);

    void OpenWeaponsContainer();
    void OpenLevelsContainer();
    void OpenSettings();
    // The extra panels and the way back; no logo dimming rule of their own beyond the others'.
    void OpenSkins();
    void OpenControls();
    void OpenShop();
    void OpenMainPanel();
    // The panel the player sees now: "main", "weapons", "levels", "settings", "skins",
    // "controls" or "shop".
    std::string CurrentPanel() const;

    void RefreshVisual(int num);
    void OnWeaponPress(int num);
    bool buyConfirmed(int num);
    // A shop item bought for funds: its quantity key grows by what it grants, within its
    // limit. False (with the reason shown) when it is at its limit or the funds fall short.
    bool BuyShopItem(const shop::ShopItem& item);
    void skinPlus();
    void skinMinus();
    void AddFunds(int amount);
    void RefreshFunds();
    void GraphicSetting(float gain);
    void SetRTShadows(bool state);
    void SetShowFPS(bool state);
    void SetFullScreen(bool state);
    void SetVsync(bool state);
    // The defaults button under the look, aim and sound settings.
    void SetDefaultPlayerSettings();
    // A desktop draws its views at the gain's share of the window and keeps its window size.
    static bool Desktop();
    static void ApplyDesktopSettings();
    void godModeEnabler();
    void getAchievements();
    void getLeaderboard();
    // Esc or B: closes the open dialog, else goes back to the main panel, else asks to quit.
    void Back();
    // The quit button: asks first, then LeaveGame.
    void AskQuit();
    void LeaveGame();
    void QuitGame();

    struct ResetOutcome {
        bool wiped = false;
        std::string backup;   // empty when there was nothing to keep (an empty store, or one in memory only)
        std::string problem;  // why it was not wiped
    };
    // Copies the store to a backup, then deletes every key and saves. The wipe waits for a
    // complete backup in the list: a store that cannot be copied, or has not been read, is
    // left as it is.
    static ResetOutcome ResetStore();

private:
    Routine GodWatcher();
    Routine AwaitResetRelease();
    static bool ResetChordHeld();
    // From a reset until the chord is let go.
    bool resetHeld_ = false;
    void ShowOnly(GameObject* panel, const char* name);
    void ShowStatus(const std::string& text);
    void RefreshBuyButtons();
    bool Owned(int num) const;
    void EmitPanel(const char* name);
};

}  // namespace us
