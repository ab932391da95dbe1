/*
 * Sets ten zombies before a camera and shoots each in fixed parts shortly after the start.
 * BuildGoreDemo lays the ground, builds the navigation data, spawns the zombies and pairs each
 * with its list from TornZombieShots. The shooter component then fires all the pairs in one pass,
 * and it refreshes the statistics label each frame, before and after the volley.
 */
#include "content/demo/GoreDemo.h"

#include <cstdio>
#include <vector>

#include "content/zombies/ZombieTemplates.h"
#include "engine/core/Core.h"
#include "engine/navigation/NavigationSystem.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIFactory.h"
#include "game/zombies/ZombieManager.h"

namespace us::content::demo {
namespace {

// Shoots each zombie in its parts once, from the camera's side, a moment after the start.
class GoreDemoShooter : public Component {
public:
    // Each zombie with its own copy of its hits; the reference is tested before use, as a zombie
    // may be gone by then.
    std::vector<std::pair<Ref<ZombieManager>, std::vector<Shot>>> targets;
    // Compared with Time::time() itself, not with the time since this component was made.
    float delay = 0.4f;
    Text* label = nullptr;

    void Update() override {
        if (label)
            if (RenderSystem* rs = RenderSystem::Current()) {
                char line[96];
                std::snprintf(line, sizeof line, "Draw calls: %d   Particles: %d", rs->stats().drawCalls,
                              rs->stats().particlesDrawn);
                label->text = line;
            }
        if (done_ || Time::time() < delay) return;
        // Set before the loop, so the volley is fired once however many frames follow.
        done_ = true;
        for (auto& [zm, shots] : targets) {
            if (!zm) continue;
            for (const Shot& s : shots) {
                GameObject* part = zm->bodies[size_t(s.part)]->gameObject();
                Vec3 at = zm->bodies[size_t(s.part)]->worldCenterOfMass();
                // The shot starts 4 m nearer the camera, slightly up and to the side; the last
                // argument below is the unit vector from the hit back to this point.
                Vec3 from = at + Vec3(0.3f, 0.4f, -4);
                zm->BulletImpact(from, at, part, s.code, math::Normalize(from - at));
            }
        }
    }

private:
    bool done_ = false;
};

}  // namespace

// The outer index is the zombie's number in BuildGoreDemo, which reads ten rows. A part listed
// twice is hit twice.
const std::vector<std::vector<Shot>>& TornZombieShots() {
    static const std::vector<std::vector<Shot>> shots = {
        {{kLeftShoulder, 556}},
        {{kRightArm, 556}},
        {{kLeftLeg, 1000}, {kLeftLeg, 1000}},
        {{kLowTorso, 1000}},
        {{kHead, 442}},
        {{kLeftArm, 556}, {kRightArm, 556}},
        {{kRightShoulder, 556}, {kRightLeg, 1000}, {kRightLeg, 1000}},
        {{kLeftUpLeg, 556}, {kRightUpLeg, 556}},
        {{kLeftShoulder, 556}, {kRightShoulder, 556}},
        {{kLowTorso, 1000}, {kRightArm, 556}},
    };
    return shots;
}

void BuildGoreDemo() {
    // Must come before the Instantiate calls below, which take their templates from
    // kZombieTemplates.
    RegisterZombieTemplates();
    BuildScope scope;
    GameObject* cam = GameObject::Create("Main Camera");
    cam->tag = "MainCamera";
    cam->transform()->SetPosition({0, 1.9f, -4.0f});
    cam->transform()->LookAt(Vec3(0, 0.7f, 2.5f));
    auto* camera = cam->AddComponent<Camera>();
    camera->fieldOfView = 55;
    camera->farClipPlane = 150;

    GameObject* sun = GameObject::Create("Sun");
    sun->tag = "MainLight";
    sun->transform()->SetRotation(math::Euler(50, -35, 0));
    sun->AddComponent<Light>()->shadows = LightShadows::Hard;

    GameObject* ground = GameObject::Create("Ground");
    ground->transform()->SetPosition({0, -0.5f, 0});
    // One metre thick and centred at y = -0.5, so its top is at y = 0, where the floor is drawn
    // and the zombies are placed.
    ground->AddComponent<BoxCollider>()->size = {60, 1, 60};
    GameObject* floor = GameObject::Create("Floor", ground->transform());
    floor->transform()->SetLocalPosition({0, 0.5f, 0});
    auto* mr = floor->AddComponent<MeshRenderer>();
    mr->mesh = Mesh::Plane({60, 60}, 6);
    mr->SetSharedMaterial(std::make_shared<Material>(Color{0.42f, 0.42f, 0.4f, 1}, "Asphalt"));
    if (NavigationSystem* nav = NavigationSystem::Current()) nav->Build();

    const std::vector<std::vector<Shot>>& shots = TornZombieShots();
    GameObject* driver = GameObject::Create("GoreDemo");
    auto* shooter = driver->AddComponent<GoreDemoShooter>();
    for (int i = 0; i < 10; ++i) {
        bool back = i >= 5;
        // The back row is shifted by 1 m to show through the gaps in front: i = 2 stands at (0, 0,
        // 1.5), i = 7 at (1, 0, 4.5).
        Vec3 at{-4.0f + 2.0f * float(i % 5) + (back ? 1.0f : 0.0f), 0, back ? 4.5f : 1.5f};
        GameObject* z = Resources::Instantiate(kZombieTemplates[i % 4], at, math::Euler(0, 180, 0));
        // A template that yields no object or no ZombieManager leaves that zombie out of the
        // volley.
        if (auto* zm = z ? z->GetComponent<ZombieManager>() : nullptr)
            shooter->targets.push_back({Ref<ZombieManager>(zm), shots[i]});
    }

    Canvas* canvas = ui::CreateCanvas("Canvas");
    shooter->label =
        ui::CreateText("Stats", canvas->transform(), {{0, 1}, {0, 1}, {0, 1}, {20, -20}, {600, 30}}, "", 20,
                       {1, 1, 1, 1}, TextAnchor::UpperLeft);
}

}  // namespace us::content::demo
