/*
 * Fills a scene with samples of the renderer's and the UI's features. BuildRenderDemo makes the
 * world first and the UI second, because the UI looks up the main light that the world has
 * created. After that the scene runs by itself: the rigs walk through their own component,
 * DemoStats rewrites its label each frame, and the slider and the toggle change the health bar and
 * the sun through listeners.
 */
#include "content/demo/RenderDemo.h"

#include <cstdio>
#include <memory>
#include <string>

#include <glm/gtc/matrix_transform.hpp>

#include "content/demo/DemoRig.h"
#include "engine/core/Core.h"
#include "engine/render/BlobShadow.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/PostProcessProfile.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Outline.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UIFactory.h"

namespace us::content::demo {
namespace {

// Shows the renderer's figures of the previous frame.
class DemoStats : public Component {
public:
    // Set by BuildUi after the component is added; without it Update does nothing.
    Text* label = nullptr;
    void Update() override {
        RenderSystem* rs = RenderSystem::Current();
        if (!label || !rs) return;
        char line[128];
        std::snprintf(line, sizeof line, "Draw calls: %d   Renderers: %d   Particles: %d",
                      rs->stats().drawCalls, rs->stats().renderersDrawn, rs->stats().particlesDrawn);
        label->text = line;
    }
};

// Each call makes a new material named after the object, so a caller can recolour one object
// through the returned renderer without touching the others.
MeshRenderer* Place(const std::string& name, std::shared_ptr<Mesh> mesh, Color c, Vec3 at,
                    Vec3 scale = {1, 1, 1}) {
    GameObject* go = GameObject::Create(name);
    go->transform()->SetPosition(at);
    go->transform()->SetLocalScale(scale);
    auto* mr = go->AddComponent<MeshRenderer>();
    // The mesh is passed by value and moved on; a caller that keeps its own pointer, as the crates
    // do, shares the one mesh.
    mr->mesh = std::move(mesh);
    mr->SetSharedMaterial(std::make_shared<Material>(c, name));
    return mr;
}

void BuildWorld() {
    // The camera stands about 17 m from the origin, so the walking circle is clear of the fog
    // while the far ground fades.
    RenderSettings::fog = true;
    RenderSettings::fogStartDistance = 25;
    RenderSettings::fogEndDistance = 90;

    GameObject* cam = GameObject::Create("Main Camera");
    cam->tag = "MainCamera";
    cam->transform()->SetPosition({0, 7.5f, -15});
    cam->transform()->LookAt(Vec3(0, 1, 0));
    auto* camera = cam->AddComponent<Camera>();
    camera->fieldOfView = 55;
    camera->farClipPlane = 200;
    auto* pp = cam->AddComponent<PostProcessProfile>();
    pp->vignette.enabled = true;
    pp->vignette.intensity = 0.35f;

    GameObject* sun = GameObject::Create("Sun");
    sun->tag = "MainLight";
    sun->transform()->SetRotation(math::Euler(50, -35, 0));
    auto* light = sun->AddComponent<Light>();
    light->intensity = 1.0f;
    light->shadows = LightShadows::Hard;

    // Stands 1.1 m above the fire particles made further down, so it lights the surroundings as
    // their glow.
    GameObject* lamp = GameObject::Create("Fire Light");
    lamp->transform()->SetPosition({0, 1.2f, 0});
    auto* pl = lamp->AddComponent<Light>();
    pl->type = LightType::Point;
    pl->color = {1.0f, 0.55f, 0.2f, 1};
    pl->intensity = 1.6f;
    pl->range = 6;

    Place("Ground", Mesh::Plane({60, 60}, 6), {0.36f, 0.45f, 0.3f, 1}, {0, 0, 0});

    // Every primitive in a row behind the circle, and one merged mesh.
    Place("Box", Mesh::Box({1.4f, 1.4f, 1.4f}), {0.8f, 0.3f, 0.25f, 1}, {-7.5f, 0.7f, 8});
    // Centres are lifted by half the height to rest on the ground: radius 0.8 gives y = 0.8. The
    // cone is placed at y = 0 instead.
    Place("Sphere", Mesh::Sphere(0.8f, 14, 9), {0.3f, 0.5f, 0.85f, 1}, {-4.5f, 0.8f, 8});
    Place("Capsule", Mesh::Capsule(0.5f, 2.0f, 12), {0.85f, 0.75f, 0.3f, 1}, {-1.5f, 1.0f, 8});
    Place("Cylinder", Mesh::Cylinder(0.6f, 1.6f, 12), {0.55f, 0.35f, 0.7f, 1}, {1.5f, 0.8f, 8});
    Place("Cone", Mesh::Cone(0.7f, 1.8f, 12), {0.9f, 0.5f, 0.15f, 1}, {4.5f, 0, 8});
    // The parts hold raw pointers, so trunk and crown must live until Merge returns. The trunk
    // spans y 0 to 1.2 and the crown is set at 1.1, which hides the joint.
    auto trunk = Mesh::Cylinder(0.2f, 1.2f, 8);
    auto crown = Mesh::Cone(0.9f, 2.0f, 9);
    auto tree = Mesh::Merge({{trunk.get(), glm::translate(Mat4(1.0f), Vec3(0, 0.6f, 0)), -1},
                             {crown.get(), glm::translate(Mat4(1.0f), Vec3(0, 1.1f, 0)), -1}});
    Place("Tree", tree, {0.2f, 0.55f, 0.25f, 1}, {7.5f, 0, 8});
    auto* glow = Place("Glow", Mesh::Box({0.6f, 0.6f, 0.6f}), {0.1f, 0.1f, 0.1f, 1}, {0, 0.3f, 10});
    // The base colour is nearly black, so what shows is the emission.
    glow->material()->SetColor("_EmissionColor", {0.2f, 0.9f, 0.9f, 1});
    // The crates share one mesh, so they draw in one instanced call.
    auto crate = Mesh::Box();
    for (int i = 0; i < 12; ++i) {
        // Twelve steps of 30 degrees close a circle of radius 11 around x = 0, z = 4: crate 3
        // stands at x = 0, z = 15. Heights cycle through 0.9, 1.0 and 1.1.
        float a = float(i) * 30.0f * math::kDeg2Rad;
        Place("Crate" + std::to_string(i), crate, {0.55f, 0.42f, 0.3f, 1},
              {11.0f * std::cos(a), 0.5f, 11.0f * std::sin(a) + 4}, {0.9f, 0.9f + 0.1f * float(i % 3), 0.9f});
    }

    // Two rigs on the circle: one skinned whole body, one of separate pieces.
    {
        BuildScope scope;
        GameObject* a = GameObject::Create("Rig_Skinned");
        DemoRig* ra = BuildRig(*a, true, {0.35f, 0.45f, 0.3f, 1}, {0.75f, 0.8f, 0.65f, 1});
        ra->radius = 4.5f;
        GameObject* b = GameObject::Create("Rig_Pieces");
        DemoRig* rb = BuildRig(*b, false, {0.3f, 0.3f, 0.5f, 1}, {0.85f, 0.7f, 0.6f, 1});
        rb->radius = 4.5f;
        // Half a lap ahead at the same radius and speed, so the two rigs stay opposite each other.
        rb->phase = 180;
        auto* blob = b->AddComponent<BlobShadow>();
        blob->size = 1.1f;
        // Reads the sun's direction once, so the sun's rotation must be set before this.
        blob->SetShadowDir(sun->transform()->forward());
    }

    // Fire in the middle and a fountain beside it.
    {
        BuildScope scope;
        GameObject* fire = GameObject::Create("Fire");
        fire->transform()->SetPosition({0, 0.1f, 0});
        // Tips the emitter's forward axis straight up; the fountain's -80 leaves it 10 degrees off
        // vertical.
        fire->transform()->SetRotation(math::Euler(-90, 0, 0));
        auto* ps = fire->AddComponent<ParticleSystem>();
        ps->main.startLifetime = 1.2f;
        ps->main.startSpeed = 1.8f;
        ps->main.startSize = 0.5f;
        ps->main.startColor = {1.0f, 0.7f, 0.2f, 1};
        // With a lifetime of 1.2 s this keeps about 60 x 1.2 = 72 particles alive; the fountain
        // has about 80 x 1.6 = 128.
        ps->emission.rateOverTime = 60;
        ps->shape.angle = 15;
        ps->shape.radius = 0.3f;
        // The second colour has alpha 0, so a flame fades out before it is removed.
        ps->colorOverLifetime = {true, {1, 1, 1, 1}, {0.8f, 0.1f, 0.05f, 0}};
        ps->sizeOverLifetime = {true, 1.0f, 0.3f};

        GameObject* fountain = GameObject::Create("Fountain");
        fountain->transform()->SetPosition({3, 0.2f, 2.5f});
        fountain->transform()->SetRotation(math::Euler(-80, 0, 0));
        auto* fs = fountain->AddComponent<ParticleSystem>();
        fs->main.startLifetime = 1.6f;
        fs->main.startSpeed = 5.5f;
        fs->main.startSize = 0.15f;
        fs->main.startColor = {0.6f, 0.8f, 1.0f, 0.9f};
        fs->main.gravityModifier = 0.8f;
        fs->emission.rateOverTime = 80;
        fs->shape.angle = 10;
        fs->colorOverLifetime = {true, {1, 1, 1, 1}, {1, 1, 1, 0.2f}};
    }
}

void BuildUi() {
    using ui::Placement;
    Canvas* canvas = ui::CreateCanvas("Canvas");
    Transform* root = canvas->transform();

    Image* panel = ui::CreateImage("Title Panel", root, {{0, 1}, {0, 1}, {0, 1}, {20, -20}, {560, 100}},
                                   {0.06f, 0.06f, 0.09f, 0.85f});
    auto* outline = panel->gameObject()->AddComponent<Outline>();
    outline->effectColor = {0.9f, 0.75f, 0.2f, 1};
    outline->effectDistance = {2, 2};
    ui::CreateText("Title", panel->transform(), {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 14}, {-24, -40}},
                   "UNDEAD SWEEP  render demo", 30, {1, 1, 1, 1}, TextAnchor::MiddleLeft);
    Text* stats = ui::CreateText("Stats", panel->transform(), {{0, 0}, {1, 0}, {0.5f, 0}, {0, 8}, {-24, 24}},
                                 "", 16, {0.8f, 0.85f, 0.9f, 1}, TextAnchor::LowerLeft);
    {
        BuildScope scope;
        auto* ds = panel->gameObject()->AddComponent<DemoStats>();
        ds->label = stats;
    }

    Button* button = ui::CreateButton("Button", root, {{0, 0}, {0, 0}, {0, 0}, {20, 20}, {180, 44}}, "Fire");
    Slider* slider =
        ui::CreateSlider("Slider", root, {{0, 0}, {0, 0}, {0, 0}, {220, 32}, {220, 20}}, 0, 1, 0.6f);
    // Starts on to match the hard shadows BuildWorld gave the sun.
    Toggle* toggle =
        ui::CreateToggle("Toggle", root, {{0, 0}, {0, 0}, {0, 0}, {470, 28}, {28, 28}}, "Shadows", true);
    Image* health = ui::CreateImage("Health", root, {{1, 1}, {1, 1}, {1, 1}, {-20, -24}, {380, 14}},
                                    {0.85f, 0.1f, 0.1f, 1});
    health->type = Image::Type::Filled;
    health->SetFillAmount(0.72f);

    Light* sun = Light::MainLight();
    // The listeners may outlive the objects they change, so they hold a Ref and test it; with no
    // main light the toggle just does nothing.
    Ref<Light> sunRef(sun);
    toggle->onValueChanged.AddListener([sunRef](bool on) {
        if (sunRef) sunRef->shadows = on ? LightShadows::Hard : LightShadows::None;
    });
    Ref<Image> healthRef(health);
    // Added after the slider got its value of 0.6, so the bar keeps its 0.72 until the slider is
    // moved.
    slider->onValueChanged.AddListener([healthRef](float v) {
        if (healthRef) healthRef->SetFillAmount(v);
    });
    button->onClick.AddListener([] { Log::Info("Fire pressed"); });
}

}  // namespace

void BuildRenderDemo() {
    BuildScope scope;
    BuildWorld();
    BuildUi();
}

}  // namespace us::content::demo
