#include "content/rig/PlayerRig.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "content/rig/HelpLines.h"
#include "content/rig/Sounds.h"
#include "engine/audio/AudioListener.h"
#include "engine/core/Core.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIFactory.h"
#include "game/level/HUDProcessing.h"
#include "game/menus/SaveProblemNotice.h"
#include "game/player/PlayerMovement.h"
#include "game/player/PlayerSpawn.h"

namespace us::content {

namespace {

using Action = void (HUDProcessing::*)();

struct PanelSpec {
    const char* name;
    const char* title;
    std::string body;
    std::vector<std::pair<const char*, Action>> buttons;
};

// A centred, hidden panel with a title, a text and a row of buttons that call the HUD.
GameObject* MakePanel(Transform* canvas, HUDProcessing* hud, const PanelSpec& spec,
                      Text** bodyOut = nullptr) {
    Image* bg =
        ui::CreateImage(spec.name, canvas, {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {620, 340}},
                        {0.05f, 0.05f, 0.07f, 0.88f});
    Transform* panel = bg->transform();
    ui::CreateText("Title", panel, {{0, 1}, {1, 1}, {0.5f, 1}, {0, -20}, {-40, 44}}, spec.title, 30,
                   {0.95f, 0.85f, 0.3f, 1});
    Text* body = ui::CreateText("Text", panel, {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 10}, {-60, -150}},
                                spec.body, 17, {0.9f, 0.9f, 0.9f, 1}, TextAnchor::MiddleCenter);
    if (bodyOut) *bodyOut = body;
    float width = 170, gap = 20;
    float total = float(spec.buttons.size()) * width + float(spec.buttons.size() - 1) * gap;
    float x = -total / 2 + width / 2;
    Ref<HUDProcessing> target(hud);
    for (const auto& [label, action] : spec.buttons) {
        Button* b =
            ui::CreateButton(label, panel, {{0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {x, 30}, {width, 48}}, label);
        b->onClick.AddListener([target, act = action] {
            if (target) (target.get()->*act)();
        });
        x += width + gap;
    }
    bg->gameObject()->SetActive(false);
    return bg->gameObject();
}

void BuildHud(GameObject& rig) {
    Canvas* canvas = ui::CreateCanvas("HUD");
    canvas->transform()->SetParent(rig.transform(), false);
    auto* hud = canvas->gameObject()->AddComponent<HUDProcessing>();
    Transform* root = canvas->transform();

    Text* objective = nullptr;
    hud->startMenu = MakePanel(
        root, hud, {"startMenu", "Objective", "", {{"Begin", &HUDProcessing::CloseObjectives}}}, &objective);
    hud->missionObjectives = objective;
    Text* help = nullptr;
    hud->helpMenu =
        MakePanel(root, hud, {"helpMenu", "How to play", "", {{"Close", &HUDProcessing::CloseHelp}}}, &help);
    // One row a line, keys right-aligned against their actions, so the list reads as a table
    // however it grows.
    const float rowHeight = 21;
    float y = rowHeight * float(HelpLines().size() - 1) / 2;
    for (const HelpLine& line : HelpLines()) {
        ui::CreateText("Keys", help->transform(),
                       {{0, 0.5f}, {0.4f, 0.5f}, {0.5f, 0.5f}, {0, y}, {-10, rowHeight}}, line.keys, 17,
                       {0.95f, 0.85f, 0.3f, 1}, TextAnchor::MiddleRight);
        ui::CreateText("Action", help->transform(),
                       {{0.4f, 0.5f}, {1, 0.5f}, {0.5f, 0.5f}, {10, y}, {-10, rowHeight}}, line.action, 17,
                       {0.9f, 0.9f, 0.9f, 1}, TextAnchor::MiddleLeft);
        y -= rowHeight;
    }
    hud->settingsMenu = MakePanel(root, hud, {"settingsMenu", "Settings", "Press F2 to close.", {}});
    hud->pauseMenu = MakePanel(root, hud,
                               {"pauseMenu",
                                "Paused",
                                "",
                                {{"Resume", &HUDProcessing::Resume},
                                 {"Replay", &HUDProcessing::Replay},
                                 {"Main menu", &HUDProcessing::ExitToMainMenu}}});
    hud->finishMenu =
        MakePanel(root, hud,
                  {"finishMenu",
                   "Zone cleared",
                   "Every kill is booked as funds in the main menu.",
                   {{"Replay", &HUDProcessing::Replay}, {"Main menu", &HUDProcessing::ExitToMainMenu}}});
    hud->failMenu =
        MakePanel(root, hud,
                  {"failMenu",
                   "You died",
                   "",
                   {{"Replay", &HUDProcessing::Replay}, {"Main menu", &HUDProcessing::ExitToMainMenu}}});
    Button* pause = ui::CreateButton("Pause", root, {{1, 1}, {1, 1}, {1, 1}, {-16, -16}, {110, 40}}, "Pause");
    Ref<HUDProcessing> target(hud);
    pause->onClick.AddListener([target] {
        if (target) target->Paused();
    });
    hud->winSounds = WinSounds();
    hud->failSounds = FailSounds();
    canvas->gameObject()->AddComponent<SaveProblemNotice>();
}

void BuildRig(GameObject& rig) {
    rig.tag = "Player";
    rig.layer = LayerMask::NameToLayer("Player");
    rig.AddComponent<PlayerMovement>();

    GameObject* body = GameObject::Create("Body", rig.transform());
    body->layer = rig.layer;
    body->transform()->SetLocalPosition({0, 0.9f, 0});
    auto* mr = body->AddComponent<MeshRenderer>();
    mr->mesh = Mesh::Capsule(0.35f, 1.8f, 12);
    mr->SetSharedMaterial(std::make_shared<Material>(Color{0.25f, 0.35f, 0.5f, 1}, "PlayerBody"));
    auto* capsule = body->AddComponent<CapsuleCollider>();
    capsule->radius = 0.35f;
    capsule->height = 1.8f;

    // Over the right shoulder, looking along the body's forward axis.
    GameObject* pivot = GameObject::Create("CamPivot", rig.transform());
    pivot->transform()->SetLocalPosition({0, 1.6f, 0});
    GameObject* holder = GameObject::Create("CamHolder", pivot->transform());
    holder->transform()->SetLocalPosition({0.9f, 0.4f, -3.4f});
    holder->transform()->SetLocalRotation(math::Euler(8, 0, 0));
    GameObject* cam = GameObject::Create("Main Camera", holder->transform());
    cam->tag = "MainCamera";
    auto* camera = cam->AddComponent<Camera>();
    camera->fieldOfView = 60;
    camera->farClipPlane = 250;
    cam->AddComponent<AudioListener>();

    BuildHud(rig);
}

}  // namespace

void RegisterPlayerRig() {
    Resources::Register(std::string(PlayerSpawn::kRigTemplate) + PlayerSpawn::kRigSkin, BuildRig);
}

}  // namespace us::content
