// Cost of preparing a frame on the CPU with the null backend (visibility, culling, batching,
// rigid skinning, particles and the UI) for the level the batching target is set for: 20
// rigs of 16 pieces, 200 boxes and 500 particles, under a sun with shadows and a HUD. The rigs
// are drawn as pieces or as skinned whole bodies, and stand still or sway every bone each
// frame, as walking bodies do. The UI's own frame is measured apart, on a HUD of the game's
// make: bars, counters, touch controls and six panels of which one is open, with the mouse
// moving over it.
#include <benchmark/benchmark.h>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Core.h"
#include "engine/input/InputSystem.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIFactory.h"
#include "engine/ui/UISystem.h"

namespace {

using namespace us;

class Sway : public Component {
public:
    float degrees = 0;
    void Update() override {
        degrees = degrees > 20 ? -20 : degrees + 1;
        transform()->SetLocalRotation(math::Euler(0, 0, degrees));
    }
};

void BuildLevel(bool skinned, bool moving) {
    BuildScope scope;
    GameObject* cam = GameObject::Create("Camera");
    cam->tag = "MainCamera";
    cam->transform()->SetPosition({0, 20, -35});
    cam->transform()->LookAt(Vec3(0, 0, 0));
    cam->AddComponent<Camera>();
    GameObject* sun = GameObject::Create("Sun");
    sun->transform()->SetRotation(math::Euler(50, -30, 0));
    sun->AddComponent<Light>()->shadows = LightShadows::Hard;

    auto material = std::make_shared<Material>(Color{0.4f, 0.5f, 0.3f, 1});
    std::vector<std::shared_ptr<Mesh>> pieces;
    for (int p = 0; p < 16; ++p)
        pieces.push_back(Mesh::Box({0.1f + 0.02f * float(p), 0.3f, 0.15f}));
    for (int r = 0; r < 20; ++r) {
        GameObject* root = GameObject::Create("Rig");
        root->transform()->SetPosition({float(r % 5) * 4 - 8, 0, float(r / 5) * 4});
        std::vector<Transform*> bones;
        std::vector<Mesh::Part> parts;
        for (int p = 0; p < 16; ++p) {
            GameObject* bone = GameObject::Create("Bone", root->transform());
            bone->transform()->SetLocalPosition({0, 0.1f * float(p), 0});
            bones.push_back(bone->transform());
            if (moving) bone->AddComponent<Sway>()->degrees = float(p);
            if (skinned) {
                parts.push_back(
                    {pieces[size_t(p)].get(), glm::translate(Mat4(1.0f), Vec3(0, 0.1f * float(p), 0)), p});
            } else {
                auto* mr = bone->AddComponent<MeshRenderer>();
                mr->mesh = pieces[size_t(p)];
                mr->SetSharedMaterial(material);
            }
        }
        if (skinned) {
            auto* smr = root->AddComponent<SkinnedMeshRenderer>();
            smr->sharedMesh = Mesh::Merge(parts);
            smr->SetSharedMaterial(material);
            smr->SetBones(bones);
        }
    }
    auto box = Mesh::Box();
    for (int i = 0; i < 200; ++i) {
        GameObject* go = GameObject::Create("Box");
        go->transform()->SetPosition({float(i % 20) * 3 - 30, 0.5f, float(i / 20) * 3 - 20});
        auto* mr = go->AddComponent<MeshRenderer>();
        mr->mesh = box;
        mr->SetSharedMaterial(material);
    }
    for (int s = 0; s < 5; ++s) {
        GameObject* go = GameObject::Create("Sparks");
        go->transform()->SetPosition({float(s) * 5 - 10, 1, 0});
        auto* ps = go->AddComponent<ParticleSystem>();
        ps->main.startLifetime = 1;
        ps->emission.rateOverTime = 100;  // 100 alive each
    }

    Canvas* canvas = ui::CreateCanvas("HUD");
    for (int i = 0; i < 12; ++i)
        ui::CreateImage("Icon", canvas->transform(),
                        {{0, 0}, {0, 0}, {0, 0}, {20 + 60.0f * float(i), 20}, {50, 50}});
    ui::CreateText("Ammo", canvas->transform(), {{1, 0}, {1, 0}, {1, 0}, {-20, 20}, {200, 40}}, "30 / 120",
                   28);
    ui::CreateText("Wave", canvas->transform(), {{0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, -20}, {300, 40}},
                   "Wave 3", 28);
}

void BM_RenderFrame(benchmark::State& state) {
    Log::SetStderr(false);
    Engine engine;
    Screen::width = 1280;
    Screen::height = 720;
    RenderSystem& render = RenderSystem::Install(engine);
    UISystem::Install(engine);
    BuildLevel(state.range(0) != 0, state.range(1) != 0);
    engine.RunFrames(90);  // particles up to their steady count
    for (auto _ : state)
        engine.Frame();
    state.counters["drawCalls"] = render.stats().drawCalls;
    state.counters["particles"] = render.stats().particlesDrawn;
}
BENCHMARK(BM_RenderFrame)
    ->ArgNames({"skinned", "moving"})
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->Unit(benchmark::kMicrosecond);

// A panel as the level's: a title, a text and a row of buttons; all but one start hidden.
void BuildPanel(Transform* canvas, int index, bool shown) {
    Image* bg =
        ui::CreateImage("Panel" + std::to_string(index), canvas,
                        {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {620, 340}}, {0, 0, 0, 0.9f});
    ui::CreateText("Title", bg->transform(), {{0, 1}, {1, 1}, {0.5f, 1}, {0, -20}, {-40, 44}}, "Paused", 30);
    ui::CreateText("Text", bg->transform(), {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 10}, {-60, -150}},
                   "Kill the zombies of this zone before they reach you.", 17);
    for (int b = 0; b < 3; ++b)
        ui::CreateButton("Button", bg->transform(),
                         {{0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {float(b - 1) * 190, 30}, {170, 48}}, "Resume");
    bg->gameObject()->SetActive(shown);
}

void BuildHud() {
    BuildScope scope;
    Canvas* canvas = ui::CreateCanvas("HUD");
    Transform* root = canvas->transform();
    for (int i = 0; i < 2; ++i) {
        Image* back =
            ui::CreateImage("Bar", root, {{0, 1}, {0, 1}, {0, 1}, {20, -20 - 30.0f * float(i)}, {240, 20}},
                            {0.2f, 0.2f, 0.2f, 1});
        Image* fill =
            ui::CreateImage("Fill", back->transform(), {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}});
        fill->type = Image::Type::Filled;
    }
    for (const char* name : {"Ammo", "Kills", "Goal", "Timer", "Notice"})
        ui::CreateText(name, root, {{1, 1}, {1, 1}, {1, 1}, {-20, -20}, {200, 30}}, "30 / 120", 20);
    for (int i = 0; i < 6; ++i)
        ui::CreateButton("Touch", root, {{1, 0}, {1, 0}, {1, 0}, {-20 - 90.0f * float(i), 20}, {80, 80}},
                         "Fire");
    Image* stick = ui::CreateImage("Joystick", root, {{0, 0}, {0, 0}, {0, 0}, {40, 40}, {160, 160}});
    ui::CreateImage("Knob", stick->transform(), {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {60, 60}});
    for (int p = 0; p < 6; ++p)
        BuildPanel(root, p, p == 0);
}

void BM_UIFrame(benchmark::State& state) {
    Log::SetStderr(false);
    Engine engine;
    Screen::width = 1280;
    Screen::height = 720;
    InputSystem& input = InputSystem::Install(engine);
    RenderSystem::Install(engine);
    UISystem::Install(engine);
    BuildHud();
    engine.RunFrames(2);
    int frame = 0;
    for (auto _ : state) {
        // Back and forth across the open panel's buttons, so enter and exit events flow.
        input.script().MoveMouse({450.0f + float(frame % 40) * 10, 270});
        ++frame;
        engine.Frame();
    }
}
BENCHMARK(BM_UIFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
