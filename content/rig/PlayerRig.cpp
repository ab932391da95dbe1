#include "content/rig/PlayerRig.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "content/rig/HudDisplay.h"
#include "content/rig/HudLayout.h"
#include "content/rig/PerkPanel.h"
#include "content/rig/PlayerAnimations.h"
#include "content/rig/PlayerBody.h"
#include "content/rig/Sounds.h"
#include "content/rig/TouchControls.h"
#include "content/rig/Weapons.h"
#include "engine/animation/Animator.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Core.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/PostProcessProfile.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/EventTrigger.h"
#include "engine/ui/FocusNavigator.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIFactory.h"
#include "engine/ui/UIPanel.h"
#include "game/level/CameraSFXProcessor.h"
#include "game/level/HUDProcessing.h"
#include "game/level/HelpPanel.h"
#include "game/menus/SaveProblemNotice.h"
#include "game/player/AttackHandler.h"
#include "game/player/PlayerAnimIK.h"
#include "game/player/PlayerMovement.h"
#include "game/player/PlayerSpawn.h"
#include "game/player/ZPlayerInput.h"
#include "game/weapons/GrenadeExplosion.h"
#include "game/weapons/LutPickup.h"
#include "game/zombies/ZKickHandler.h"

namespace us::content {

namespace {

using Action = void (HUDProcessing::*)();

struct PanelSpec {
    const char* name;
    const char* title;
    std::string body;
    std::vector<std::pair<const char*, Action>> buttons;
    float height = 340;
    float width = 620;
};

// A centred, hidden panel with a title, a text and a row of buttons that call the HUD. The HUD
// says which panels are modal and what Back does on each; while modal the panel is worked by
// keys and pad through a navigator over its buttons, otherwise by its first button (Enter,
// the pad's A).
GameObject* MakePanel(Transform* canvas, HUDProcessing* hud, const PanelSpec& spec,
                      Text** bodyOut = nullptr) {
    Image* bg = ui::CreateImage(spec.name, canvas,
                                {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {spec.width, spec.height}},
                                {0.05f, 0.05f, 0.07f, 0.95f});
    Transform* panel = bg->transform();
    ui::CreateText("Title", panel, {{0, 1}, {1, 1}, {0.5f, 1}, {0, -20}, {-40, 44}}, spec.title, 30,
                   {0.95f, 0.85f, 0.3f, 1});
    Text* body = ui::CreateText("Text", panel, {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 10}, {-60, -150}},
                                spec.body, 17, {0.9f, 0.9f, 0.9f, 1}, TextAnchor::MiddleCenter);
    if (bodyOut) *bodyOut = body;
    // As wide as they may be while the row stays inside the panel.
    const float n = float(spec.buttons.size());
    const float gap = n > 3 ? 10 : 20;
    const float width = std::min(170.0f, (spec.width - 40 - gap * (n - 1)) / std::max(n, 1.0f));
    float total = n * width + (n - 1) * gap;
    float x = -total / 2 + width / 2;
    Ref<HUDProcessing> target(hud);
    auto* owner = bg->gameObject()->AddComponent<UIPanel>();
    RectTransform* frame = spec.buttons.empty() ? nullptr : FocusNavigator::MakeFrame(panel);
    std::vector<Selectable*> row;
    for (const auto& [label, action] : spec.buttons) {
        Button* b =
            ui::CreateButton(label, panel, {{0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {x, 30}, {width, 48}}, label);
        b->onClick.AddListener([target, act = action] {
            if (target) (target.get()->*act)();
        });
        if (!owner->mainControl) owner->mainControl = Ref<Selectable>(b);
        row.push_back(b);
        x += width + gap;
    }
    if (frame) FocusNavigator::Attach(*bg->gameObject(), frame, row);
    bg->gameObject()->SetActive(false);
    return bg->gameObject();
}

constexpr const char* kGrenadeTemplate = "GrenadeStandIn";
constexpr const char* kBloodTemplate = "PlayerBlood";

void BuildHud(GameObject& rig, PlayerMovement& pm, ZPlayerInput& input) {
    Canvas* canvas = ui::CreateCanvas("HUD");
    canvas->transform()->SetParent(rig.transform(), false);
    canvas->gameObject()->AddComponent<CanvasScaler>();
    auto* hud = canvas->gameObject()->AddComponent<HUDProcessing>();
    Transform* root = canvas->transform();
    BuildHudDisplay(root, *hud);
    // Before the panels, so that an open panel is drawn over the touch controls on a screen
    // too small to keep them apart, and takes the taps there.
    GameObject* controls = BuildTouchControls(root, input);
    hud->mobControlsContainer = controls;
    Button* hide = ui::CreateButton("HideControls", controls->transform(),
                                    {{0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 12}, {170, 40}}, "Hide controls");
    Ref<HUDProcessing> target(hud);
    hide->onClick.AddListener([target] {
        if (target) target->HideMobileControls();
    });

    // What is always on the screen comes first, so that an open panel is drawn over it.
    Button* pause = ui::CreateButton("Pause", root, {{1, 1}, {1, 1}, {1, 1}, {-16, -16}, {110, 40}}, "Pause");
    pause->onClick.AddListener([target] {
        if (target) target->Paused();
    });
    // The screen-centre crosshair of third person; the side view moves it to the pointer.
    Image* cross = ui::CreateImage("PlCrosshair", root, {{0, 0}, {0, 0}, {0.5f, 0.5f}, {640, 360}, {4, 4}},
                                   {1, 1, 1, 0.9f});
    ui::CreateImage("Horizontal", cross->transform(),
                    {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {22, 2}}, {1, 1, 1, 0.85f});
    ui::CreateImage("Vertical", cross->transform(),
                    {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {2, 22}}, {1, 1, 1, 0.85f});
    for (Image* part : cross->gameObject()->GetComponentsInChildren<Image>())
        part->raycastTarget = false;  // a mark, never in the way of a tap on a panel
    pm.pl_crosshair = cross->gameObject();
    Text* objective = nullptr;
    hud->startMenu = MakePanel(
        root, hud, {"startMenu", "Objective", "", {{"Begin", &HUDProcessing::CloseObjectives}}}, &objective);
    hud->missionObjectives = objective;
    // Its text says to tap the window: a tap or click anywhere on it begins.
    auto* tap = hud->startMenu->AddComponent<EventTrigger>();
    tap->onPointerClick.AddListener([target](PointerEventData&) {
        if (target) target->CloseObjectives();
    });
    Text* help = nullptr;
    // One row a line, keys right-aligned against their actions, so the list reads as a table;
    // the help writes its lines for the device in use and grows the panel with them.
    const float rowHeight = 20, frameHeight = 170;
    const int rows = HelpPanel::MostLines();
    hud->helpMenu = MakePanel(root, hud,
                              {"helpMenu",
                               "How to play",
                               "",
                               {{"Close", &HUDProcessing::CloseHelp}},
                               frameHeight + rowHeight * float(rows),
                               // wide enough that the longest keys and actions keep to one line
                               720},
                              &help);
    auto* lines = hud->helpMenu->AddComponent<HelpPanel>();
    lines->hud = hud;
    lines->rowHeight = rowHeight;
    lines->frameHeight = frameHeight;
    for (int i = 0; i < rows; ++i)
        lines->rows.push_back(
            {ui::CreateText("Keys", help->transform(),
                            {{0, 0.5f}, {0.45f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {-10, rowHeight}}, "", 17,
                            {0.95f, 0.85f, 0.3f, 1}, TextAnchor::MiddleRight),
             ui::CreateText("Action", help->transform(),
                            {{0.45f, 0.5f}, {1, 0.5f}, {0.5f, 0.5f}, {10, 0}, {-10, rowHeight}}, "", 17,
                            {0.9f, 0.9f, 0.9f, 1}, TextAnchor::MiddleLeft)});
    hud->settingsMenu = MakePanel(root, hud, {"settingsMenu", "Settings", "", {}, 520, 940});
    BuildSettingsControls(hud->settingsMenu->transform(), *hud);
    hud->pauseMenu = MakePanel(root, hud,
                               {"pauseMenu",
                                "Paused",
                                "",
                                {{"Resume", &HUDProcessing::Resume},
                                 {"Settings", &HUDProcessing::OpenSettings},
                                 {"Help", &HUDProcessing::OpenHelp},
                                 {"Replay", &HUDProcessing::Replay},
                                 {"Main menu", &HUDProcessing::ExitToMainMenu}},
                                340,
                                // five buttons in a row
                                680});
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
    hud->winSounds = WinSounds();
    hud->failSounds = FailSounds();
    canvas->gameObject()->AddComponent<SaveProblemNotice>();
    canvas->gameObject()->AddComponent<HudLayout>()->hud = hud;
}

// Marks where the aim rests: a small red dot, sized by the side camera with its distance.
GameObject* Mark(const char* name, Transform* parent, Color c) {
    GameObject* go = GameObject::Create(name, parent);
    go->layer = LayerMask::NameToLayer("Ignore Raycast");
    auto* mr = go->AddComponent<MeshRenderer>();
    mr->mesh = Mesh::Sphere(0.5f, 10, 6);
    mr->SetSharedMaterial(std::make_shared<Material>(c, name));
    return go;
}

void BuildRig(GameObject& rig) {
    rig.tag = "Player";
    rig.layer = LayerMask::NameToLayer("Player");
    auto* pm = rig.AddComponent<PlayerMovement>();
    auto* input = rig.AddComponent<ZPlayerInput>();
    auto* health = rig.AddComponent<AttackHandler>();
    input->playerMovement = pm;

    PlayerBody body = BuildPlayerBody(rig.transform(), rig.layer);
    auto* animator = body.body->AddComponent<Animator>();
    animator->avatar = PlayerAvatar();
    animator->SetController(PlayerController(body.hold));
    body.body->AddComponent<PlayerAnimIK>();
    pm->animatorObj = body.body;
    pm->weaponSlot = 0;  // the pistol comes out first
    health->ac = animator;

    // Active while sprinting; zombies react to a rig running into them.
    GameObject* hull = GameObject::Create("HullTrigger", body.body->transform());
    hull->layer = rig.layer;
    auto* hullCapsule = hull->AddComponent<CapsuleCollider>();
    hullCapsule->radius = 0.45f;
    hullCapsule->height = 1.8f;
    hullCapsule->center = {0, 0.9f, 0};
    hullCapsule->isTrigger = true;
    health->hullTrigger = hullCapsule;
    // The kick lands from the kicking thigh: outstretched it reaches a zombie at arm's length,
    // lowered it sits inside the body. Its third ancestor is the body, the blow's source.
    GameObject* kick = GameObject::Create("KickTrigger", body.bones[size_t(HumanBodyBones::RightUpperLeg)]);
    kick->layer = rig.layer;
    kick->transform()->SetLocalPosition({0, -0.62f, 0.05f});
    auto* kickSphere = kick->AddComponent<SphereCollider>();
    kickSphere->radius = 0.38f;
    kickSphere->isTrigger = true;
    kick->AddComponent<ZKickHandler>();
    kickSphere->SetEnabled(false);
    for (int i = 0; i < 6; ++i)
        health->Bloods.push_back(std::string(kBloodTemplate) + std::to_string(i));
    health->hurtSource = body.body->AddComponent<AudioSource>();
    health->hurtSource->group = AudioGroup::Voices;
    health->hurtSounds = HurtSounds();
    health->deathSounds = DeathSounds();
    // The collector sits on the body, whose mover meets the loot's triggers.
    auto* pickup = body.body->AddComponent<LutPickup>();
    pickup->aSource = body.body->AddComponent<AudioSource>();
    pickup->pickupClip = PickupSound();

    GameObject* raycaster = GameObject::Create("CommonRaycaster", body.body->transform());
    raycaster->transform()->SetLocalPosition({0.15f, 1.35f, 0.2f});
    pm->commonRaycaster = raycaster;
    GameObject* grenadePoint = GameObject::Create("GrenadeSpawnPoint", body.body->transform());
    grenadePoint->transform()->SetLocalPosition({0.3f, 1.75f, 0.25f});
    pm->grenadeSpawnPoint = grenadePoint;
    pm->grenade = kGrenadeTemplate;

    GameObject* pivot = GameObject::Create("CamPivot", rig.transform());
    pivot->transform()->SetLocalPosition({0, 1.4f, 0});
    GameObject* holder = GameObject::Create("CamHolder", pivot->transform());
    holder->transform()->SetLocalPosition(pm->camDefTPSLocalPos);
    pm->gimbalPivot = pivot;
    pm->cameraHolder = holder;
    // A perk's blast is watched from behind the player, high above and a little aside.
    auto* flyBy = rig.AddComponent<CameraSFXProcessor>();
    flyBy->cameraAnchor = holder;
    flyBy->camDirection = {-1, 0.35f, 0.9f};
    flyBy->camDistance = 12;

    // The main camera is placed in world space each frame, so it is no child of the holder.
    GameObject* cam = GameObject::Create("Main Camera", rig.transform());
    cam->tag = "MainCamera";
    auto* camera = cam->AddComponent<Camera>();
    camera->fieldOfView = 60;
    camera->farClipPlane = 250;
    cam->AddComponent<PostProcessProfile>();
    cam->AddComponent<AudioListener>();

    GameObject* aim = GameObject::Create("AimTarget", rig.transform());
    pm->aimTarget = aim;
    GameObject* cross = Mark("Crosshair", aim->transform(), {0.9f, 0.1f, 0.1f, 1});
    cross->transform()->SetLocalScale(Vec3(0.1f));
    pm->crosshair = cross;
    pm->lasercrosshair = Mark("LaserCrosshair", aim->transform(), {1, 0.3f, 0.2f, 1});
    pm->lasercrosshair->transform()->SetLocalScale(Vec3(0.05f));
    pm->lm = LayerMask::GetMask({"Default", "Water", "Player", "Enemy"});

    BuildHud(rig, *pm, *input);
    if (Transform* warning = rig.transform()->FindDeep("mustClearWarning")) pickup->mustClearWarning = warning->gameObject();
    // After the touch controls, so that the perk panel is drawn over them.
    if (auto* hudObj = rig.GetComponentInChildren<HUDProcessing>(true))
        BuildPerks(rig, hudObj->transform(), body.body, *pm);
    BuildWeapons(rig, body, *pm);
}

// The hand grenade: a small heavy ball on a 4 s fuse.
void BuildGrenade(GameObject& g) {
    auto* mr = g.AddComponent<MeshRenderer>();
    mr->mesh = Mesh::Sphere(0.06f, 10, 6);
    mr->SetSharedMaterial(std::make_shared<Material>(Color{0.22f, 0.3f, 0.16f, 1}, "Grenade"));
    g.AddComponent<SphereCollider>()->radius = 0.06f;
    auto* body = g.AddComponent<Rigidbody>();
    // The throw's impulse of 15 is meant for a body of 1 kg, a hand's throw of 15 m/s; a
    // lighter one flies at 37 m/s, past the aim and out of the map.
    body->SetMass(1);
    // Rough iron on dirt: it lands and stops within a few metres instead of skating on
    // through the fuse.
    body->SetFriction(4);
    auto* charge = g.AddComponent<GrenadeExplosion>();
    charge->particleSfx = kBlastEffect;
    // Zombie body parts lie on "Water".
    charge->lm = LayerMask::GetMask({"Default", "Water", "Player", "Enemy"});
    charge->radius = 10;
    auto* sound = g.AddComponent<AudioSource>();
    sound->clip = BlastSound();
    sound->playOnAwake = false;
    sound->spatialBlend = 1;
    charge->soundSfx = sound;
}

// Blood at a hit: a few red drops, larger for the heavier codes.
void BuildBlood(GameObject& g, int index) {
    static const std::shared_ptr<Material> red =
        std::make_shared<Material>(Color{0.5f, 0.02f, 0.02f, 1}, "Blood");
    int drops = 3 + index * 2;
    for (int i = 0; i < drops; ++i) {
        GameObject* d = GameObject::Create("Drop", g.transform());
        float a = float(i) * 2.4f;
        d->transform()->SetLocalPosition(
            {0.05f * std::cos(a) * float(1 + i % 3), 0.05f * std::sin(a), 0.04f * float(i % 4)});
        d->transform()->SetLocalScale(Vec3(0.02f + 0.01f * float(index)));
        auto* mr = d->AddComponent<MeshRenderer>();
        static const std::shared_ptr<Mesh> drop = Mesh::Sphere(0.5f, 6, 4);
        mr->mesh = drop;
        mr->SetSharedMaterial(red);
    }
}

}  // namespace

void RegisterPlayerRig() {
    Resources::Register(std::string(PlayerSpawn::kRigTemplate) + PlayerSpawn::kRigSkin, BuildRig);
    Resources::Register(kGrenadeTemplate, BuildGrenade);
    RegisterWeaponEffects();
    RegisterPerkTemplates();
    for (int i = 0; i < 6; ++i)
        Resources::Register(std::string(kBloodTemplate) + std::to_string(i),
                            [i](GameObject& g) { BuildBlood(g, i); });
}

}  // namespace us::content
