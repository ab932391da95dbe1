/*
 * Builds the fixed surroundings of a level: ground, border walls, roads, buildings, vehicles and
 * plants. BuildScenery sets fog and sky, makes one Builder and passes it to Ground and then to the
 * function for the map's theme. The Builder carries what those functions share: a random stream
 * seeded from the map's name, the circles that must stay empty, and a cache of materials. Theme
 * functions test spots with Free and draw sizes and shifts from Rand, so adding, removing or
 * reordering a Rand call can change whatever is placed after it.
 */
#include "content/levels/Scenery.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "content/levels/Maps.h"
#include "engine/core/Core.h"
#include "engine/navigation/NavMeshModifier.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "game/weapons/MaterialType.h"

namespace us::content {

namespace {

constexpr float kHalfSize = 60;  // the ground is 120 m square
// One full turn in radians; angles from atan2 become degrees by * 360 / kTau.
constexpr float kTau = 6.2831853f;

// A gable: a 1 x 1 footprint at y = 0 rising to a ridge along x at y = 1.
std::shared_ptr<Mesh> MakeGable() {
    auto m = std::make_shared<Mesh>();
    m->name = "Gable";
    const Vec3 a{-0.5f, 0, -0.5f}, b{0.5f, 0, -0.5f}, c{0.5f, 0, 0.5f}, d{-0.5f, 0, 0.5f};
    const Vec3 r0{-0.5f, 1, 0}, r1{0.5f, 1, 0};
    const Vec3 inside{0, 0.3f, 0};
    m->AddQuad(a, b, r1, r0, inside);
    m->AddQuad(d, c, r1, r0, inside);
    m->AddTriangle(a, d, r0, inside);
    m->AddTriangle(b, c, r1, inside);
    m->AddQuad(a, b, c, d, inside);
    m->MarkChanged();
    return m;
}

// Unit shapes shared by every level, so equal shapes batch into one instanced draw.
struct Kit {
    // Each shape measures 1 along every axis, so the scale given to Draw is the size in metres.
    std::shared_ptr<Mesh> box = Mesh::Box({1, 1, 1});
    std::shared_ptr<Mesh> gable = MakeGable();
    std::shared_ptr<Mesh> cylinder = Mesh::Cylinder(0.5f, 1, 10);
    std::shared_ptr<Mesh> cone = Mesh::Cone(0.5f, 1, 8);
    std::shared_ptr<Mesh> sphere = Mesh::Sphere(0.5f, 8, 6);
};

const Kit& Shapes() {
    static const Kit kit;
    return kit;
}

namespace palette {
constexpr Color kWall{0.45f, 0.43f, 0.4f, 1};
constexpr Color kAsphalt{0.2f, 0.2f, 0.22f, 1};
constexpr Color kDirtRoad{0.45f, 0.36f, 0.24f, 1};
constexpr Color kPavement{0.5f, 0.49f, 0.46f, 1};
constexpr Color kLine{0.85f, 0.82f, 0.6f, 1};
constexpr Color kGlass{0.12f, 0.14f, 0.17f, 1};
constexpr Color kLitGlass{0.95f, 0.8f, 0.45f, 1};
constexpr Color kDoor{0.3f, 0.2f, 0.13f, 1};
constexpr Color kRoofTile{0.42f, 0.17f, 0.13f, 1};
constexpr Color kRoofSlate{0.25f, 0.26f, 0.3f, 1};
constexpr Color kWood{0.45f, 0.31f, 0.18f, 1};
constexpr Color kDarkWood{0.3f, 0.21f, 0.13f, 1};
constexpr Color kMetal{0.42f, 0.44f, 0.46f, 1};
constexpr Color kRust{0.45f, 0.26f, 0.15f, 1};
constexpr Color kTyre{0.08f, 0.08f, 0.08f, 1};
constexpr Color kLeaves{0.22f, 0.36f, 0.16f, 1};
constexpr Color kDryLeaves{0.4f, 0.35f, 0.18f, 1};
constexpr Color kBark{0.3f, 0.22f, 0.15f, 1};
constexpr Color kHay{0.78f, 0.66f, 0.35f, 1};
constexpr Color kSandbag{0.55f, 0.5f, 0.36f, 1};
constexpr Color kConcrete{0.6f, 0.6f, 0.58f, 1};
constexpr Color kWarning{0.85f, 0.65f, 0.1f, 1};
constexpr Color kOlive{0.3f, 0.35f, 0.22f, 1};
constexpr Color kLampLight{1.0f, 0.85f, 0.6f, 1};
}  // namespace palette

// Places props under one root. Solid makes the colliding objects and Draw the visible shapes; the
// named props combine the two. It lives for one BuildScenery call.
class Builder {
public:
    Builder(const MapDesc& map, Transform* root) : root_(root) {
        // The name is hashed into the seed, so a map starts from the same random stream each time
        // it is built.
        for (char ch : map.name)
            seed_ = (seed_ ^ uint8_t(ch)) * 16777619u;
        // All zones count, not just the chosen one, since the scenery is the same for every zone.
        for (const ZoneDesc& zone : map.zones) {
            for (size_t i = 0; i < zone.spawnLimits.size(); ++i) {
                // The same formula as in BuildZone, 8 m apart around spawnersAt; the two must
                // agree, or props could stand on spawners.
                float offset = (float(i) - float(zone.spawnLimits.size() - 1) / 2) * 8;
                keepClear_.push_back({zone.spawnersAt + Vec3(offset, 0, 0), 5});
            }
            for (Vec3 p : zone.spawnPoints)
                keepClear_.push_back({p, 5});
            // 6 m covers the deck and its steps, whose far corner is about 4.3 m from the middle.
            for (Vec3 d : zone.decks)
                keepClear_.push_back({d, 6});
        }
    }

    // Keeps later props off a circle (a hand-placed building and the way round it).
    void Reserve(Vec3 at, float radius) { keepClear_.push_back({at, radius}); }

    // Xorshift step: a state of zero would stay zero for good. The result is a multiple of 0.0001
    // from 0 to 0.9999, never 1.
    float Rand() {
        seed_ ^= seed_ << 13;
        seed_ ^= seed_ >> 17;
        seed_ ^= seed_ << 5;
        return float(seed_ % 10000) / 10000.0f;
    }
    float Rand(float lo, float hi) { return lo + (hi - lo) * Rand(); }

    // Whether a footprint of `radius` around `at` stays off the starts, the spawners and the decks.
    bool Free(Vec3 at, float radius) const {
        // Distance is measured on the ground plane, and circles that just touch count as free.
        // Starts, spawners, decks and reserved circles are known here; a placed prop is not added
        // by itself, that takes a Reserve call.
        for (auto [p, r] : keepClear_)
            if (glm::length(Vec2(p.x - at.x, p.z - at.z)) < r + radius) return false;
        return true;
    }

    std::shared_ptr<Material> Paint(Color c) {
        // The exact colour is the key, so all shapes of one colour share one material within the
        // level.
        auto key = std::make_tuple(c.r, c.g, c.b, c.a);
        auto& m = materials_[key];
        if (!m) m = std::make_shared<Material>(c, "Scenery");
        return m;
    }

    // Drawn only: a shape placed under `parent` in its local frame.
    GameObject* Draw(const std::shared_ptr<Mesh>& mesh, Transform* parent, Vec3 at, Vec3 scale, Color c,
                     Quat rot = math::Identity()) {
        GameObject* go = GameObject::Create(mesh->name.empty() ? "Shape" : mesh->name, parent ? parent : root_);
        go->transform()->SetLocalPosition(at);
        go->transform()->SetLocalRotation(rot);
        go->transform()->SetLocalScale(scale);
        auto* mr = go->AddComponent<MeshRenderer>();
        mr->mesh = mesh;
        mr->SetSharedMaterial(Paint(c));
        return go;
    }

    // A solid box on the ground plan: collides, takes bullets as `surface`, is drawn. Its top
    // is out of the navigation mesh unless `walkableTop`.
    GameObject* Solid(const std::string& name, Vec3 centre, Vec3 size, float yaw, Color c,
                      MaterialTypeEnum surface, bool walkableTop = false, const std::shared_ptr<Mesh>& shape = nullptr) {
        GameObject* go = GameObject::Create(name, root_);
        go->transform()->SetLocalPosition(centre);
        go->transform()->SetLocalRotation(math::Euler(0, yaw, 0));
        // The object itself stays unscaled and only the drawn child takes `size` as its scale.
        // Parts later hung on the object can therefore be placed in metres from its centre.
        go->AddComponent<BoxCollider>()->size = size;
        go->AddComponent<MaterialType>()->TypeOfMaterial = surface;
        if (!walkableTop) go->AddComponent<NavMeshModifier>()->notWalkable = true;
        // `shape` changes the look only; a barrel still collides as a box.
        Draw(shape ? shape : Shapes().box, go->transform(), {0, 0, 0}, size, c);
        return go;
    }

    // A flat strip on the ground, drawn only (roads, pavements, markings).
    void Strip(Vec3 a, Vec3 b, float width, float lift, Color c) {
        Vec3 d = b - a;
        d.y = 0;
        float len = glm::length(d);
        if (len < 0.01f) return;
        // The box is long along z, and this yaw turns z towards b: a strip running towards +x gets
        // 90 degrees.
        float yaw = std::atan2(d.x, d.z) * 360 / kTau;
        // Callers give overlapping strips different lifts, or their faces would flicker against
        // each other.
        Draw(Shapes().box, root_, (a + b) * 0.5f + Vec3(0, lift, 0), {width, 0.02f, len}, c, math::Euler(0, yaw, 0));
    }

    // A house with door, windows and a pitched or flat roof. `yaw` turns its front (+z) away
    // from the street it faces.
    void House(Vec3 at, Vec3 size, float yaw, Color wall, Color roof, MaterialTypeEnum surface, bool gabled,
               bool litWindows) {
        GameObject* house = Solid("House", at + Vec3(0, size.y / 2, 0), size, yaw, wall, surface);
        Transform* t = house->transform();
        const Kit& k = Shapes();
        // Half the height: seen from the box's centre the roof starts at `top` and the ground is
        // at -top.
        float top = size.y / 2;
        if (gabled) {
            // The ridge runs along the longer side.
            bool alongX = size.x >= size.z;
            // The gable's ridge lies along its own x, so for a house deeper than wide the sides
            // are swapped and the roof turned by 90 degrees. A 4.6 x 8.8 m house gets a roof of
            // 9.4 x 5.4 m, 2.07 m high.
            Vec3 s = alongX ? Vec3(size.x + 0.6f, std::min(size.x, size.z) * 0.45f, size.z + 0.8f)
                            : Vec3(size.z + 0.6f, std::min(size.x, size.z) * 0.45f, size.x + 0.8f);
            Draw(k.gable, t, {0, top, 0}, s, roof, alongX ? math::Identity() : math::Euler(0, 90, 0));
        } else {
            Draw(k.box, t, {0, top + 0.25f, 0}, {size.x + 0.3f, 0.5f, size.z + 0.3f}, roof);
        }
        // 3 cm in front of the wall, so that door and windows are not hidden in it.
        float front = size.z / 2 + 0.03f;
        Draw(k.box, t, {0, -top + 1.05f, front}, {1.2f, 2.1f, 0.08f}, palette::kDoor);
        // One row of windows per full 3 m of height and at least one: 6.4 m gives two.
        int floors = std::max(1, int(size.y / 3));
        for (int f = 0; f < floors; ++f) {
            float y = -top + 1.6f + 3.0f * float(f);
            if (y + 0.6f > top) break;
            int across = std::max(1, int(size.x / 3));
            for (int w = 0; w < across; ++w) {
                // Centres each window in an equal share of the wall: 9 m gives three, at -3, 0 and
                // 3.
                float x = -size.x / 2 + size.x * (float(w) + 0.5f) / float(across);
                // A window centred nearer than 1.1 m would overlap the door, as their half widths
                // are 0.5 and 0.6. The back window of the same share is left out with it.
                if (f == 0 && std::abs(x) < 1.2f) continue;  // the door
                // Rand is drawn only when litWindows is set, so switching a map between day and
                // night also shifts the later random choices.
                bool lit = litWindows && Rand() < 0.4f;
                Draw(k.box, t, {x, y, front}, {1.0f, 1.1f, 0.06f}, lit ? palette::kLitGlass : palette::kGlass);
                Draw(k.box, t, {x, y, -front}, {1.0f, 1.1f, 0.06f}, palette::kGlass);
            }
            int deep = std::max(1, int(size.z / 3.5f));
            for (int w = 0; w < deep; ++w) {
                float z = -size.z / 2 + size.z * (float(w) + 0.5f) / float(deep);
                bool lit = litWindows && Rand() < 0.4f;
                Draw(k.box, t, {size.x / 2 + 0.03f, y, z}, {0.06f, 1.1f, 1.0f}, lit ? palette::kLitGlass : palette::kGlass);
                Draw(k.box, t, {-size.x / 2 - 0.03f, y, z}, {0.06f, 1.1f, 1.0f}, palette::kGlass);
            }
        }
    }

    void Car(Vec3 at, float yaw, Color body, bool wrecked) {
        GameObject* car = Solid("Car", at + Vec3(0, 0.75f, 0), {1.9f, 0.9f, 4.3f}, yaw, body, MaterialTypeEnum::Metall);
        // Replaces the upright rotation: same yaw, plus a roll of up to 6 degrees either way.
        if (wrecked) car->transform()->SetLocalRotation(math::Euler(0, yaw, Rand(-6, 6)));
        Transform* t = car->transform();
        const Kit& k = Shapes();
        Draw(k.box, t, {0, 0.75f, -0.3f}, {1.7f, 0.65f, 2.2f}, wrecked ? palette::kRust : body);
        Draw(k.box, t, {0, 0.75f, 0.82f}, {1.6f, 0.5f, 0.05f}, palette::kGlass, math::Euler(-25, 0, 0));
        // The cylinder stands along y, so it is turned on its side to make a wheel 0.7 m across
        // and 0.3 m wide. Its centre is 0.75 - 0.4 = 0.35 m up, so it touches the ground.
        for (float x : {-0.95f, 0.95f})
            for (float z : {-1.35f, 1.35f})
                Draw(k.cylinder, t, {x, -0.4f, z}, {0.7f, 0.3f, 0.7f}, palette::kTyre, math::Euler(0, 0, 90));
    }

    void Tree(Vec3 at, float height, bool dead) {
        // Only the trunk, 0.6 of the height, collides; the crown or the bare branches are drawn
        // only.
        GameObject* trunk = Solid("Tree", at + Vec3(0, height * 0.3f, 0), {0.5f, height * 0.6f, 0.5f}, Rand(0, 90),
                                  palette::kBark, MaterialTypeEnum::Wood);
        Transform* t = trunk->transform();
        const Kit& k = Shapes();
        if (dead) {
            for (int i = 0; i < 3; ++i)
                Draw(k.box, t, {0, height * 0.2f + 0.6f * float(i), 0}, {0.15f, 1.8f, 0.15f}, palette::kBark,
                     math::Euler(Rand(30, 60), Rand(0, 360), 0));
        } else if (Rand() < 0.5f) {
            Draw(k.cone, t, {0, height * 0.05f, 0}, {height * 0.5f, height * 0.75f, height * 0.5f}, palette::kLeaves);
        } else {
            Draw(k.sphere, t, {0, height * 0.45f, 0}, Vec3(height * 0.55f), Rand() < 0.3f ? palette::kDryLeaves : palette::kLeaves);
        }
    }

    // A street lamp; lit at night with a point light (the renderer uses the nearest four).
    void Lamp(Vec3 at, bool lit) {
        GameObject* pole = Solid("Lamp", at + Vec3(0, 2.5f, 0), {0.18f, 5, 0.18f}, 0, palette::kMetal,
                                 MaterialTypeEnum::Metall);
        Draw(Shapes().box, pole->transform(), {0, 2.5f, 0}, {0.5f, 0.15f, 0.5f}, lit ? palette::kLitGlass : palette::kMetal);
        if (!lit) return;
        GameObject* glow = GameObject::Create("LampLight", pole->transform());
        glow->transform()->SetLocalPosition({0, 2.2f, 0});
        auto* light = glow->AddComponent<Light>();
        light->type = LightType::Point;
        light->color = palette::kLampLight;
        light->intensity = 1.4f;
        light->range = 14;
    }

    void Fence(Vec3 a, Vec3 b, Color c) {
        Vec3 d = b - a;
        float len = glm::length(Vec2(d.x, d.z));
        if (len < 0.5f) return;
        float yaw = std::atan2(d.x, d.z) * 360 / kTau;
        GameObject* rail = Solid("Fence", (a + b) * 0.5f + Vec3(0, 0.55f, 0), {0.1f, 1.1f, len}, yaw, c,
                                 MaterialTypeEnum::Wood);
        // Counts the gaps, not the posts: 6 m gives 5 gaps and, as the loop includes both ends, 6
        // posts 1.2 m apart.
        int posts = int(len / 1.5f) + 1;
        for (int i = 0; i <= posts; ++i)
            Draw(Shapes().box, rail->transform(), {0, 0.05f, -len / 2 + len * float(i) / float(posts)},
                 {0.16f, 1.2f, 0.16f}, palette::kDarkWood);
    }

    void Barrel(Vec3 at, Color c) {
        Solid("Barrel", at + Vec3(0, 0.45f, 0), {0.6f, 0.9f, 0.6f}, 0, c, MaterialTypeEnum::Metall, false,
              Shapes().cylinder);
    }

    void Crate(Vec3 at, float s) {
        Solid("Crate", at + Vec3(0, s / 2, 0), Vec3(s), Rand(0, 90), palette::kWood, MaterialTypeEnum::Wood);
    }

    void Sandbags(Vec3 at, float yaw, float len) {
        // At yaw 0 the row runs along x, unlike Fence and Strip, whose length is along z.
        Solid("Sandbags", at + Vec3(0, 0.45f, 0), {len, 0.9f, 0.8f}, yaw, palette::kSandbag, MaterialTypeEnum::Dirt);
    }

    void HayBale(Vec3 at) {
        Solid("HayBale", at + Vec3(0, 0.6f, 0), {1.2f, 1.2f, 1.4f}, Rand(0, 180), palette::kHay, MaterialTypeEnum::Dirt);
    }

    // The helicopter the survivors wait by: a prop on a pad.
    void Helicopter(Vec3 at) {
        // The pad's top is at 0.1 m and stays walkable. The marks are 0.02 m thick at a lift of
        // 0.11, so they lie right on it.
        Solid("Helipad", at + Vec3(0, 0.05f, 0), {9, 0.1f, 9}, 0, palette::kConcrete, MaterialTypeEnum::Concrete, true);
        Strip(at + Vec3(-1.5f, 0, -2), at + Vec3(-1.5f, 0, 2), 0.5f, 0.11f, palette::kLine);
        Strip(at + Vec3(1.5f, 0, -2), at + Vec3(1.5f, 0, 2), 0.5f, 0.11f, palette::kLine);
        Strip(at + Vec3(-1.5f, 0, 0), at + Vec3(1.5f, 0, 0), 0.5f, 0.11f, palette::kLine);
        GameObject* body = Solid("Helicopter", at + Vec3(0, 1.5f, 0), {2.4f, 2.2f, 5}, 30, palette::kOlive,
                                 MaterialTypeEnum::Metall);
        Transform* t = body->transform();
        const Kit& k = Shapes();
        Draw(k.sphere, t, {0, 0.1f, 2.4f}, {2.3f, 2.0f, 2.2f}, palette::kGlass);
        Draw(k.box, t, {0, 0.6f, -5}, {0.5f, 0.6f, 5.5f}, palette::kOlive);
        Draw(k.box, t, {0, 1.2f, -7.5f}, {0.15f, 1.6f, 1.0f}, palette::kOlive);
        Draw(k.cylinder, t, {0, 1.3f, 0}, {0.3f, 0.5f, 0.3f}, palette::kMetal);
        // Two bars at right angles, 20 and 110 degrees, make a rotor of four blades.
        Draw(k.box, t, {0, 1.55f, 0}, {11, 0.06f, 0.35f}, palette::kTyre, math::Euler(0, 20, 0));
        Draw(k.box, t, {0, 1.55f, 0}, {11, 0.06f, 0.35f}, palette::kTyre, math::Euler(0, 110, 0));
        for (float x : {-1.1f, 1.1f})
            Draw(k.box, t, {x, -1.05f, 0}, {0.12f, 0.1f, 4}, palette::kMetal);
    }

    // The laboratory at the end of the road: a concrete block behind a fence with a gate.
    void Laboratory(Vec3 at) {
        // The front is the side towards -z, 5 m from the middle; panes and door sit just outside
        // it. The block's top is at 8 m, where the tower begins.
        Solid("Laboratory", at + Vec3(0, 4, 0), {26, 8, 10}, 0, palette::kConcrete, MaterialTypeEnum::Concrete);
        GameObject* top = Solid("LabTower", at + Vec3(8, 10, 0), {6, 4, 6}, 0, palette::kConcrete,
                                MaterialTypeEnum::Concrete);
        Draw(Shapes().box, top->transform(), {0, 0, 3.03f}, {4, 0.8f, 0.06f}, palette::kLitGlass);
        for (int i = 0; i < 6; ++i)
            Draw(Shapes().box, root_, at + Vec3(-11 + 4.4f * float(i), 4.5f, -5.03f), {2.5f, 1.2f, 0.06f},
                 i % 2 ? palette::kGlass : palette::kLitGlass);
        Draw(Shapes().box, root_, at + Vec3(0, 1.6f, -5.04f), {4, 3.2f, 0.06f}, palette::kMetal);
        // Warning stripes at the gate.
        for (float x : {-7.0f, 7.0f})
            Solid("GatePost", at + Vec3(x, 1.2f, -12), {0.6f, 2.4f, 0.6f}, 0, palette::kWarning, MaterialTypeEnum::Metall);
    }

private:
    Transform* root_;
    // Starting value for the hash of the name, then the state of Rand.
    uint32_t seed_ = 2166136261u;
    // Centre and radius of each circle that Free keeps props out of.
    std::vector<std::pair<Vec3, float>> keepClear_;
    std::map<std::tuple<float, float, float, float>, std::shared_ptr<Material>> materials_;
};

void Ground(Builder& b, const MapDesc& map) {
    // The top is at y = 0 and is left walkable, so the navigation mesh can lie on it.
    b.Solid("Ground", {0, -0.5f, 0}, {2 * kHalfSize, 1, 2 * kHalfSize}, 0, map.ground, MaterialTypeEnum::Dirt, true);
    for (auto [name, centre, size] : {std::tuple{"WallNorth", Vec3(0, 1.5f, kHalfSize), Vec3(2 * kHalfSize, 3, 1)},
                                      std::tuple{"WallSouth", Vec3(0, 1.5f, -kHalfSize), Vec3(2 * kHalfSize, 3, 1)},
                                      std::tuple{"WallEast", Vec3(kHalfSize, 1.5f, 0), Vec3(1, 3, 2 * kHalfSize)},
                                      std::tuple{"WallWest", Vec3(-kHalfSize, 1.5f, 0), Vec3(1, 3, 2 * kHalfSize)}})
        b.Solid(name, centre, size, 0, palette::kWall, MaterialTypeEnum::Concrete);
}

// Blocks of the street grid: cell centres on a 16 m pitch, off the two streets through the
// middle.
template <class F>
void ForEachBlock(F&& build) {
    // 36 cells in a fixed order. The innermost centres are 13 m from the middle, which leaves room
    // for the streets. As callers use Rand in `build`, the order is part of the layout.
    for (float x : {-45.0f, -29.0f, -13.0f, 13.0f, 29.0f, 45.0f})
        for (float z : {-45.0f, -29.0f, -13.0f, 13.0f, 29.0f, 45.0f})
            build(Vec3(x, 0, z));
}

// Facing the nearer of the two streets through the middle.
float FacingStreet(Vec3 at) {
    // A house at (13, -29) is nearer to the street x = 0 and gets -90, which turns its +z front
    // towards -x. On the diagonal both distances are equal and the other street wins.
    if (std::abs(at.x) < std::abs(at.z)) return at.x > 0 ? -90.0f : 90.0f;
    return at.z > 0 ? 180.0f : 0.0f;
}

void Town(Builder& b, const MapDesc& map) {
    b.Strip({0, 0, -kHalfSize}, {0, 0, kHalfSize}, 9, 0.01f, palette::kAsphalt);
    b.Strip({-kHalfSize, 0, 0}, {kHalfSize, 0, 0}, 9, 0.012f, palette::kAsphalt);
    // The pavements touch the 9 m road: they run from 4.5 to 6.5 m. Their lifts are below the
    // asphalt's, so where they cross a street the asphalt covers them.
    for (float s : {-5.5f, 5.5f}) {
        b.Strip({s, 0, -kHalfSize}, {s, 0, kHalfSize}, 2, 0.008f, palette::kPavement);
        b.Strip({-kHalfSize, 0, s}, {kHalfSize, 0, s}, 2, 0.009f, palette::kPavement);
    }
    for (float d = -54; d < 54; d += 6) {
        // d is a multiple of 6, so this drops just the dashes that would start in the middle of
        // the crossing.
        if (std::abs(d) < 6) continue;
        b.Strip({0, 0, d}, {0, 0, d + 2.5f}, 0.25f, 0.016f, palette::kLine);
        b.Strip({d, 0, 0}, {d + 2.5f, 0, 0}, 0.25f, 0.017f, palette::kLine);
    }
    static constexpr Color kFronts[] = {{0.62f, 0.52f, 0.42f, 1}, {0.55f, 0.55f, 0.5f, 1}, {0.66f, 0.46f, 0.36f, 1},
                                        {0.5f, 0.45f, 0.4f, 1}, {0.7f, 0.64f, 0.5f, 1}};
    static constexpr MaterialTypeEnum kSurfaces[] = {MaterialTypeEnum::Brick, MaterialTypeEnum::Plaster,
                                                     MaterialTypeEnum::Brick};
    // The corner house east of the first start, with room to walk all round it.
    const Vec3 corner{19.3f, 0, -35.5f};
    b.House(corner, {4.6f, 6.4f, 8.8f}, 0, kFronts[4], palette::kRoofTile, MaterialTypeEnum::Brick, true, map.isNight);
    // Must come before ForEachBlock, so that grid houses keep their distance: the cell at (13,
    // -29), about 9 m away, gets neither house nor crate.
    b.Reserve(corner, 9);
    int n = 0;
    ForEachBlock([&](Vec3 at) {
        // The cast yields 0, 1 or 2, so a house is 3.2, 6.4 or 9.6 m high.
        Vec3 size{b.Rand(8, 11), 3.2f * float(1 + int(b.Rand(0, 2.99f))), b.Rand(8, 11)};
        Vec3 c = at + Vec3(b.Rand(-1, 1), 0, b.Rand(-1, 1));
        float yaw = FacingStreet(at);
        // Half the diagonal of a square is 0.71 of its side, so 0.72 of the longer side covers the
        // house at any turn: 10 m gives 7.2. If that does not fit, a crate may take the middle of
        // the cell.
        if (!b.Free(c, std::max(size.x, size.z) * 0.72f)) {
            if (b.Free(at, 2)) b.Crate(at, 1.2f);
            return;
        }
        // Counts houses really built, so colour, roof and wall material cycle without gaps; every
        // third has the pitched tile roof.
        ++n;
        b.House(c, size, yaw, kFronts[n % 5], n % 3 ? palette::kRoofSlate : palette::kRoofTile, kSurfaces[n % 3],
                n % 3 == 0, map.isNight);
        Vec3 side = c + Vec3(size.x / 2 + 1.2f, 0, b.Rand(-2, 2));
        if (b.Rand() < 0.5f && b.Free(side, 1)) b.Barrel(side, b.Rand() < 0.5f ? palette::kRust : palette::kOlive);
    });
    for (float z : {-40.0f, -20.0f, 20.0f, 40.0f})
        for (float x : {-7.0f, 7.0f})
            if (b.Free({x, 0, z}, 1)) b.Lamp({x, 0, z}, map.isNight);
    static constexpr Color kCars[] = {{0.55f, 0.12f, 0.1f, 1}, {0.2f, 0.3f, 0.5f, 1}, {0.7f, 0.7f, 0.65f, 1},
                                      {0.25f, 0.4f, 0.25f, 1}};
    int car = 0;
    for (Vec3 at : {Vec3(3, 0, -17), Vec3(-2.5f, 0, 33), Vec3(21, 0, 2.5f), Vec3(-38, 0, -3), Vec3(44, 0, -2.5f)}) {
        if (!b.Free(at, 2.5f)) continue;
        // A car stands roughly along the nearer street: (3, -17) gives yaw 0, (21, 2.5) gives 90,
        // each up to 25 degrees off.
        bool alongZ = std::abs(at.x) < std::abs(at.z);
        b.Car(at, (alongZ ? 0.0f : 90.0f) + b.Rand(-25, 25), kCars[car % 4], car % 2 == 1);
        ++car;
    }
}

void Village(Builder& b, const MapDesc& map) {
    b.Strip({0, 0, -kHalfSize}, {0, 0, kHalfSize}, 6, 0.01f, palette::kDirtRoad);
    b.Strip({-kHalfSize, 0, 0}, {kHalfSize, 0, 0}, 5, 0.012f, palette::kDirtRoad);
    static constexpr Color kWalls[] = {{0.62f, 0.5f, 0.35f, 1}, {0.75f, 0.72f, 0.62f, 1}, {0.5f, 0.36f, 0.24f, 1}};
    int n = 0;
    ForEachBlock([&](Vec3 at) {
        float pick = b.Rand();
        Vec3 c = at + Vec3(b.Rand(-2, 2), 0, b.Rand(-2, 2));
        if (pick < 0.55f) {
            Vec3 size{b.Rand(6, 9), 3.4f, b.Rand(5, 7.5f)};
            // Asks for 1.5 m more than Town does, as room to walk round; a blocked cell gets no
            // house and no trees.
            if (!b.Free(c, std::max(size.x, size.z) * 0.72f + 1.5f)) return;
            ++n;
            float yaw = FacingStreet(at);
            b.House(c, size, yaw, kWalls[n % 3], n % 2 ? palette::kRoofTile : palette::kDarkWood,
                    n % 2 ? MaterialTypeEnum::Plaster : MaterialTypeEnum::Wood, true, map.isNight);
            // A short fence along one side of the yard, leaving the way round open.
            Vec3 f0 = c + Vec3(-size.x / 2 - 2, 0, size.z / 2 + 2.5f);
            if (b.Free(f0, 3)) b.Fence(f0, f0 + Vec3(size.x * 0.7f, 0, 0), palette::kWood);
            Vec3 hay = c + Vec3(size.x / 2 + 2, 0, -size.z / 2);
            if (b.Rand() < 0.5f && b.Free(hay, 1.5f)) b.HayBale(hay);
        } else {
            for (int i = 0; i < 3; ++i) {
                Vec3 t = at + Vec3(b.Rand(-5, 5), 0, b.Rand(-5, 5));
                if (b.Free(t, 1.5f)) b.Tree(t, b.Rand(4, 7), false);
            }
        }
    });
    // A well in the square.
    if (b.Free({-8, 0, -8}, 2)) b.Barrel({-8, 0, -8}, palette::kConcrete);
    for (Vec3 at : {Vec3(2, 0, -26), Vec3(-20, 0, 1.5f)})
        if (b.Free(at, 2.5f)) b.Car(at, b.Rand(-30, 30), {0.5f, 0.45f, 0.3f, 1}, true);
    // The survivors' base: sandbags round the helicopter, with a gap towards the village.
    b.Helicopter({46, 0, 46});
    // One row runs along x from 42 to 50, the other along z from 42 to 50. The open corner between
    // them points to the middle of the map.
    b.Sandbags({46, 0, 38}, 0, 8);
    b.Sandbags({38, 0, 46}, 90, 8);
    for (Vec3 at : {Vec3(40, 0, 40), Vec3(41, 0, 50)})
        if (b.Free(at, 1)) b.Crate(at, 1.1f);
}

void Highway(Builder& b, const MapDesc& map) {
    b.Strip({0, 0, -kHalfSize}, {0, 0, kHalfSize}, 12, 0.01f, palette::kAsphalt);
    for (float d = -56; d < 56; d += 7)
        b.Strip({0, 0, d}, {0, 0, d + 3}, 0.25f, 0.016f, palette::kLine);
    for (float s : {-5.6f, 5.6f})
        b.Strip({s, 0, -kHalfSize}, {s, 0, kHalfSize}, 0.2f, 0.015f, palette::kConcrete);
    // Guard rails with gaps to cross.
    for (float s : {-6.8f, 6.8f})
        for (float z0 : {-52.0f, -26.0f, 4.0f, 28.0f}) {
            // Each rail is 14 m long, so its half length of 7 is the radius tested. If that circle
            // is not free, the whole rail is left out.
            Vec3 a{s, 0, z0}, c{s, 0, z0 + 14};
            if (b.Free((a + c) * 0.5f, 7)) b.Solid("GuardRail", (a + c) * 0.5f + Vec3(0, 0.4f, 0), {0.2f, 0.5f, 14}, 0, palette::kMetal, MaterialTypeEnum::Metall);
        }
    // On a night map the lamps whose z + x divides by 3 stay dark: at z = -50 the one at x = 8 is
    // out (-42) and the one at x = -8 is lit (-58).
    for (float z = -50; z <= 50; z += 14)
        for (float x : {-8.0f, 8.0f})
            if (b.Free({x, 0, z}, 1)) b.Lamp({x, 0, z}, map.isNight && int(z + x) % 3 != 0);
    // Abandoned cars across the lanes.
    static constexpr Color kCars[] = {{0.4f, 0.4f, 0.42f, 1}, {0.3f, 0.1f, 0.1f, 1}, {0.15f, 0.2f, 0.3f, 1}};
    int car = 0;
    for (Vec3 at : {Vec3(-2.5f, 0, -30), Vec3(3, 0, -12), Vec3(-3, 0, 20), Vec3(2.5f, 0, 46), Vec3(-1, 0, -2)})
        if (b.Free(at, 2.5f)) b.Car(at, b.Rand(-40, 40), kCars[car++ % 3], true);
    for (float z : {-16.0f, 26.0f})
        for (float x : {-3.0f, 3.0f})
            if (b.Free({x, 0, z}, 1)) b.Solid("Barrier", {x, 0.5f, z}, {2.2f, 1, 0.4f}, 0, palette::kWarning, MaterialTypeEnum::Concrete);
    b.Laboratory({-30, 0, 46});
    // A dead wood either side of the road, with a few sheds.
    ForEachBlock([&](Vec3 at) {
        if (at.z > 35 && at.x < 0) return;  // the laboratory's ground
        if (b.Rand() < 0.25f) {
            Vec3 size{b.Rand(5, 7), 3, b.Rand(4, 6)};
            if (b.Free(at, std::max(size.x, size.z) * 0.72f + 1))
                b.House(at, size, FacingStreet(at), {0.42f, 0.4f, 0.36f, 1}, palette::kRust, MaterialTypeEnum::Metall,
                        false, false);
            return;
        }
        // Up to four trees a cell; each spot is tested alone, so a reserved circle thins the wood
        // instead of emptying the cell.
        for (int i = 0; i < 4; ++i) {
            Vec3 t = at + Vec3(b.Rand(-6, 6), 0, b.Rand(-6, 6));
            if (b.Free(t, 1.5f)) b.Tree(t, b.Rand(4, 8), b.Rand() < 0.6f);
        }
    });
}

void Field(Builder& b, const MapDesc&) {
    // A ring of trees 36 degrees apart, 30 m from the middle; one whose spot is taken is left out
    // and its gap stays.
    for (int i = 0; i < 10; ++i) {
        float angle = float(i) / 10.0f * kTau;
        Vec3 at{30 * std::cos(angle), 0, 30 * std::sin(angle)};
        if (b.Free(at, 2)) b.Tree(at, b.Rand(4, 7), false);
    }
    for (Vec3 at : {Vec3(-8, 0, 4), Vec3(8, 0, 4), Vec3(0, 0, 8)})
        if (b.Free(at, 1)) b.Crate(at, 1.2f);
}

}  // namespace

void BuildScenery(const MapDesc& map) {
    RenderSettings::Reset();  // a night map must not leave its sky to the next level
    RenderSettings::fog = true;
    RenderSettings::fogStartDistance = map.isNight ? 18 : 35;
    RenderSettings::fogEndDistance = map.isNight ? 90 : 140;
    // Day maps set no colours here and rely on the Reset above for them.
    if (map.isNight) {
        RenderSettings::fogColor = {0.05f, 0.06f, 0.1f, 1};
        RenderSettings::skyTopColor = {0.01f, 0.02f, 0.06f, 1};
        RenderSettings::skyHorizonColor = {0.07f, 0.08f, 0.14f, 1};
        RenderSettings::ambientLight = {0.16f, 0.18f, 0.26f, 1};
    }

    Builder b(map, GameObject::Create("Scenery")->transform());
    Ground(b, map);
    switch (map.theme) {
        case MapTheme::Town: Town(b, map); break;
        case MapTheme::Village: Village(b, map); break;
        case MapTheme::Highway: Highway(b, map); break;
        case MapTheme::Field: Field(b, map); break;
    }
}

}  // namespace us::content
