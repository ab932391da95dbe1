#include "content/menu/MenuScene.h"

#include <string>

#include "content/levels/Maps.h"
#include "content/services/AdPanels.h"
#include "engine/core/Core.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/EventTrigger.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIFactory.h"
#include "game/data/SavedState.h"
#include "game/menus/LevelStart.h"
#include "game/menus/MainMenu.h"
#include "game/menus/SaveProblemNotice.h"
#include "game/services/AdsManagerAdmob.h"
#include "game/services/PlayGamesController.h"

namespace us::content {

namespace {

void BuildMenu() {
    GameObject* cam = GameObject::Create("Main Camera");
    cam->tag = "MainCamera";
    cam->transform()->SetPosition({0, 2, -6});
    cam->AddComponent<Camera>();

    // Both live from the first menu on; a later menu's copies step aside.
    CreateAdsManager();
    GameObject::Create("PlayGames")->AddComponent<PlayGamesController>();

    Canvas* canvas = ui::CreateCanvas("MenuCanvas");
    canvas->gameObject()->AddComponent<CanvasScaler>();
    Transform* root = canvas->transform();
    ui::CreateImage("Background", root, {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}},
                    {0.08f, 0.07f, 0.06f, 1});
    ui::CreateText("Title", root, {{0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, -30}, {800, 60}}, "UNDEAD SWEEP", 44,
                   {0.85f, 0.15f, 0.1f, 1});

    auto* menu = canvas->gameObject()->AddComponent<MainMenu>();
    menu->totalFunds = ui::CreateText("totalFunds", root, {{0, 1}, {0, 1}, {0, 1}, {30, -110}, {500, 30}}, "",
                                      20, {0.95f, 0.85f, 0.3f, 1}, TextAnchor::MiddleLeft);
    ui::CreateText("KillsLabel", root, {{0, 1}, {0, 1}, {0, 1}, {30, -140}, {200, 30}}, "Zombies killed:", 20,
                   {0.9f, 0.9f, 0.9f, 1}, TextAnchor::MiddleLeft);
    menu->totalFrags = ui::CreateText("totalFrags", root, {{0, 1}, {0, 1}, {0, 1}, {190, -140}, {300, 30}},
                                      "", 20, {0.9f, 0.9f, 0.9f, 1}, TextAnchor::MiddleLeft);
    menu->Version = ui::CreateText("Version", root, {{1, 0}, {1, 0}, {1, 0}, {-20, 16}, {300, 24}},
                                   "v" + std::to_string(SavedState::kGameVersion), 14, {0.6f, 0.6f, 0.6f, 1},
                                   TextAnchor::LowerRight);

    Image* loading = ui::CreateImage("LoadingScreen", root, {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}},
                                     {0, 0, 0, 0.92f});
    ui::CreateText("Text", loading->transform(), {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}}, "Loading...",
                   36);
    loading->gameObject()->SetActive(false);

    RectTransform* levels =
        ui::CreateRect("levelsContainer", root, {{0, 1}, {0, 1}, {0, 1}, {30, -190}, {900, 400}});
    float y = 0;
    const float zonesAt = 210;
    for (const MapDesc& map : Maps()) {
        RectTransform* row =
            ui::CreateRect(map.name, levels->transform(), {{0, 1}, {0, 1}, {0, 1}, {0, y}, {900, 56}});
        ui::CreateText("Name", row->transform(),
                       {{0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {0, 0}, {zonesAt - 10, 40}}, map.displayName, 20,
                       {1, 1, 1, 1}, TextAnchor::MiddleLeft);
        auto* start = row->gameObject()->AddComponent<LevelStart>();
        start->mapName = map.name;
        start->loadingScreen = loading->gameObject();
        Ref<LevelStart> target(start);
        for (int z = 0; z < int(map.zones.size()); ++z) {
            Button* b =
                ui::CreateButton("Zone" + std::to_string(z), row->transform(),
                                 {{0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {zonesAt + float(z) * 150, 0}, {140, 44}},
                                 "Zone " + std::to_string(z + 1));
            b->SetInteractable(false);  // the panel opens what may be played
            b->onClick.AddListener([target, z] {
                if (target) target->StartLocation(z);
            });
            // A locked button takes no click, but the player pressing it should learn why.
            b->gameObject()->AddComponent<EventTrigger>()->onPointerClick.AddListener(
                [target, z](PointerEventData&) {
                    if (target) target->ExplainLock(z);
                });
            start->mapsButtons.emplace_back(b);
        }
        // Beside the map's own zones, so it is plain which map the reason is about.
        const float noticeAt = zonesAt + float(map.zones.size()) * 150 + 10;
        start->lockNotice =
            ui::CreateText("LockNotice", row->transform(),
                           {{0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {noticeAt, 0}, {900 - noticeAt, 40}}, "", 18,
                           {0.95f, 0.85f, 0.3f, 1}, TextAnchor::MiddleLeft);
        start->lockNotice->gameObject()->SetActive(false);
        y -= 66;
    }

    Button* achievements = ui::CreateButton("Achievements", root,
                                            {{1, 1}, {1, 1}, {1, 1}, {-30, -90}, {200, 44}}, "Achievements");
    achievements->onClick.AddListener([] {
        if (PlayGamesController::instance) PlayGamesController::instance->ShowAchivements();
    });
    Button* board = ui::CreateButton("Leaderboard", root, {{1, 1}, {1, 1}, {1, 1}, {-30, -144}, {200, 44}},
                                     "Leaderboard");
    board->onClick.AddListener([] {
        if (PlayGamesController::instance) PlayGamesController::instance->ShowLeaderboard();
    });
    Button* quit = ui::CreateButton("Quit", root, {{1, 1}, {1, 1}, {1, 1}, {-30, -30}, {200, 44}}, "Quit");
    quit->onClick.AddListener([] { Application::Quit(); });
    // The advert services' buttons: the video offer and the privacy options. The offer is made
    // last, so it covers the menu's buttons.
    Button* coins =
        ui::CreateButton("FreeCoins", root, {{1, 1}, {1, 1}, {1, 1}, {-30, -198}, {200, 44}}, "Free coins");
    Button* privacy = ui::CreateButton("PrivacyOptions", root,
                                       {{1, 1}, {1, 1}, {1, 1}, {-30, -252}, {200, 44}}, "Privacy options");
    privacy->onClick.AddListener([] {
        if (AdsManagerAdmob::Instance) AdsManagerAdmob::Instance->ShowPrivacyOptions();
    });
    Ref<GameObject> offer(BuildRewardedPanel(root));
    coins->onClick.AddListener([offer] {
        if (offer) offer->SetActive(true);
    });
    canvas->gameObject()->AddComponent<SaveProblemNotice>();
}

}  // namespace

void RegisterMenuScene() {
    if (SceneManager::BuildIndexOf("MainMenu") < 0)
        SceneManager::AddToBuild("MainMenu", [](Scene&) { BuildMenu(); });
}

}  // namespace us::content
