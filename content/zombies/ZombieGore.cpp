/*
 * Prepares what a zombie loses when it is torn apart: loose limbs and guts are built in advance on
 * its bones, switched off and stored in the ZombieManager. The bones must already carry their
 * rigid bodies, because the joints connect to them. The blood effects come from one table, which
 * gives the manager a list of named prefabs and registers a builder under each of the same names.
 * Meshes are cached and shared between zombies, while objects, bodies and joints are made for each
 * one.
 */
#include "content/zombies/ZombieGore.h"

#include <glm/gtc/matrix_transform.hpp>
#include <map>
#include <string>
#include <utility>

#include "content/rig/HumanSkeleton.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/ConfigurableJoint.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "game/zombies/BloodPool.h"
#include "game/zombies/ZombieManager.h"

namespace us::content {
namespace {

using B = HumanBodyBones;

// A limb's length runs along the piece's x axis, as the zombie's code places a hand on an arm.
const Quat kAlongX = math::Euler(0, 0, -90);

// Turns first and moves second, so `p` is measured in the piece's own axes whatever `r` is. With
// kAlongX a capsule that stands along y comes to lie along x.
Mat4 At(Vec3 p, Quat r = Quat(1, 0, 0, 0)) {
    return glm::translate(Mat4(1.0f), p) * glm::mat4_cast(r);
}

// One mesh from shapes placed in the piece's space; every vertex follows the piece itself.
std::shared_ptr<Mesh> Shapes(std::initializer_list<std::pair<std::shared_ptr<Mesh>, Mat4>> shapes) {
    // The parts hold plain pointers, which the argument list keeps alive during the merge. The 0
    // ties each shape to bone 0, the single bone that Drawn supplies.
    std::vector<Mesh::Part> parts;
    for (const auto& [mesh, place] : shapes)
        parts.push_back({mesh.get(), place, 0});
    return Mesh::Merge(parts);
}

GameObject* Drawn(const char* name, Transform* parent, std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> mat) {
    GameObject* go = GameObject::Create(name, parent);
    go->layer = parent->gameObject()->layer;
    // A skinned renderer with its own transform as the only bone, so the mesh moves rigidly with
    // the piece and can be shared between zombies.
    auto* smr = go->AddComponent<SkinnedMeshRenderer>();
    smr->sharedMesh = std::move(mesh);
    smr->SetSharedMaterial(std::move(mat));
    smr->shadowCastingMode = ShadowCastingMode::Off;
    smr->SetBones({go->transform()});
    return go;
}

// A hidden piece on a bone, on the layer that never touches zombie body parts.
GameObject* Piece(const char* name, Transform* bone, Quat local, float mass) {
    // The piece is still active when it is returned: the caller adds the collider, joint and drawn
    // children and switches it off last. It sits at the bone's origin unless the caller moves it.
    GameObject* go = GameObject::Create(name, bone);
    go->layer = LayerMask::NameToLayer("noCollision");
    go->transform()->SetLocalRotation(local);
    auto* rb = go->AddComponent<Rigidbody>();
    rb->SetMass(mass);
    rb->SetDrag(0.1f);
    rb->SetAngularDrag(0.5f);
    return go;
}

// `direction` is the axis of the capsule's length, 0 for x and 1 for y, and must agree with the
// way the piece's meshes are laid.
void Capsule(GameObject* go, float radius, float height, Vec3 centre, int direction) {
    auto* c = go->AddComponent<CapsuleCollider>();
    c->radius = radius;
    c->height = height;
    c->center = centre;
    c->direction = direction;
}

// One limit serves all three axes in both directions, so 70 allows -70 to 70 degrees. It is stored
// even when the motion is Locked, ready for the joint to be freed later.
ConfigurableJoint* Joint(GameObject* go, Rigidbody* to, ConfigurableJointMotion angular, float limit) {
    auto* j = go->AddComponent<ConfigurableJoint>();
    j->connectedBody = to;
    j->angularXMotion = j->angularYMotion = j->angularZMotion = angular;
    j->lowAngularXLimit = -limit;
    j->highAngularXLimit = limit;
    j->angularYLimit = j->angularZLimit = limit;
    return j;
}

Rigidbody* BodyOn(Transform* bone) {
    return bone->gameObject()->GetComponent<Rigidbody>();
}

// Pointers to ZombieManager's fields let one loop build both sides and store each piece in its own
// field. Within an entry the bones, fields and names must all be of the same side.
struct Side {
    B shoulder, upperArm, lowerArm, lowerLeg;
    Ref<GameObject> ZombieManager::*elbowPhys;
    Ref<GameObject> ZombieManager::*palmPhys;
    Ref<GameObject> ZombieManager::*downLegPhys;
    const char* elbowName;
    const char* palmName;
    const char* legName;
};

const Side kSides[] = {
    {B::LeftShoulder, B::LeftUpperArm, B::LeftLowerArm, B::LeftLowerLeg, &ZombieManager::LeftElbow_Phys,
     &ZombieManager::LeftPalm_Phys, &ZombieManager::LeftDownLeg_Phys, "LeftElbow_Phys", "LeftPalm_Phys",
     "LeftDownLeg_Phys"},
    {B::RightShoulder, B::RightUpperArm, B::RightLowerArm, B::RightLowerLeg, &ZombieManager::RightElbow_Phys,
     &ZombieManager::RightPalm_Phys, &ZombieManager::RightDownLeg_Phys, "RightElbow_Phys", "RightPalm_Phys",
     "RightDownLeg_Phys"},
};

struct LimbMeshes {
    std::shared_ptr<Mesh> upperArm, elbow, forearm, lowerLeg, foot;
};

// Shared by every zombie of a width: the meshes are the same, only the bones differ.
const LimbMeshes& LimbMeshesOf(float w) {
    // Keyed by the exact width, so zombies share meshes only when their widths are equal. The
    // returned reference stays valid as the cache grows, because a std::map does not move its
    // entries.
    static std::map<float, LimbMeshes> cache;
    auto it = cache.find(w);
    if (it != cache.end()) return it->second;
    LimbMeshes m;
    // Width scales only the radii. The lengths, the offsets and the boxes of hand and foot stay
    // the same, so the parts still meet at the joints of a wide or a thin zombie.
    m.upperArm = Shapes({{Mesh::Capsule(0.06f * w, 0.3f, 8), At({0.13f, 0, 0}, kAlongX)},
                         {Mesh::Sphere(0.07f * w, 8, 5), At({0, 0, 0})}});
    m.elbow = Shapes({{Mesh::Sphere(0.052f * w, 8, 5), At({0.2622f, 0, 0})}});
    m.forearm = Shapes({{Mesh::Capsule(0.048f * w, 0.28f, 8), At({0.13f, 0, 0}, kAlongX)},
                        {Mesh::Box({0.12f, 0.06f, 0.08f}), At({0.33f, 0, 0})}});
    m.lowerLeg = Shapes({{Mesh::Capsule(0.065f * w, 0.44f, 8), At({0, -0.2f, 0})},
                         {Mesh::Sphere(0.07f * w, 8, 5), At({0, 0, 0})}});
    m.foot = Shapes({{Mesh::Box({0.11f, 0.09f, 0.26f}), At({0, -0.455f, 0.05f})}});
    return cache.emplace(w, std::move(m)).first->second;
}

void AddLimbs(ZombieManager& zm, const std::array<Transform*, Avatar::kBoneCount>& bones, const GoreLook& look) {
    const float w = look.width;
    const LimbMeshes& mesh = LimbMeshesOf(w);
    Rigidbody* chest = BodyOn(bones[size_t(B::Chest)]);
    for (const Side& s : kSides) {
        Rigidbody* upperBody = BodyOn(bones[size_t(s.upperArm)]);
        // The arm from the shoulder: the upper arm (child 0) and its elbow (child 1); the
        // forearm with its hand joins it at the elbow.
        GameObject* arm = Piece(s.elbowName, bones[size_t(s.upperArm)], kAlongX, 2);
        // The piece is turned by -90 degrees about z, so its +x points down the bone's -y. That is
        // why the centre is given in x and the capsule's direction is 0.
        Capsule(arm, 0.065f * w, 0.32f, {0.13f, 0, 0}, 0);
        Drawn("UpperArm", arm->transform(), mesh.upperArm, look.shirt);
        Drawn("Elbow", arm->transform(), mesh.elbow, look.skin);
        Joint(arm, chest, ConfigurableJointMotion::Limited, 70);
        arm->SetActive(false);
        zm.*s.elbowPhys = arm;

        // The forearm with its hand, hanging from the elbow; held stiff until the hand is lost.
        GameObject* hand = Piece(s.palmName, bones[size_t(s.lowerArm)], kAlongX, 1.5f);
        Capsule(hand, 0.055f * w, 0.42f, {0.18f, 0, 0}, 0);
        Drawn("Forearm", hand->transform(), mesh.forearm, look.skin);
        // Connected to the body on the upper arm bone, not to the loose arm piece made above. The
        // 60 degrees count only once the joint is no longer locked.
        Joint(hand, upperBody, ConfigurableJointMotion::Locked, 60);
        hand->SetActive(false);
        zm.*s.palmPhys = hand;

        // The lower leg with its foot, which falls free.
        GameObject* leg = Piece(s.legName, bones[size_t(s.lowerLeg)], Quat(1, 0, 0, 0), 3);
        Capsule(leg, 0.07f * w, 0.5f, {0, -0.22f, 0.02f}, 1);
        Drawn("LowerLeg", leg->transform(), mesh.lowerLeg, look.trousers);
        Drawn("Foot", leg->transform(), mesh.foot, look.shoe);
        leg->SetActive(false);
        zm.*s.downLegPhys = leg;
    }
}

// Guts: three that hang out of the torn belly and stay with the body, and three that are
// blown out of it.
void AddGuts(ZombieManager& zm, const std::array<Transform*, Avatar::kBoneCount>& bones, const GoreLook& look) {
    Transform* spine = bones[size_t(B::Spine)];
    Rigidbody* spineBody = BodyOn(spine);
    // Position and turn are relative to the spine bone. `stays` decides the mass, the material and
    // whether the gut is tied to the spine by a joint.
    struct Gut {
        Vec3 at;
        Quat turn;
        float radius, length;
        bool stays;
    };
    const Gut guts[] = {
        {{-0.05f, 0.06f, 0.13f}, math::Euler(0, 0, 70), 0.035f, 0.2f, true},
        {{0.04f, 0.02f, 0.14f}, math::Euler(0, 0, -50), 0.032f, 0.22f, true},
        {{0.0f, -0.06f, 0.13f}, math::Euler(20, 0, 10), 0.03f, 0.26f, true},
        {{0.02f, 0.1f, 0.12f}, math::Euler(0, 0, 90), 0.05f, 0.14f, false},
        {{-0.06f, 0.0f, 0.12f}, math::Euler(0, 30, 80), 0.035f, 0.24f, false},
        {{0.06f, -0.02f, 0.12f}, math::Euler(60, 0, 0), 0.033f, 0.2f, false},
    };
    static std::map<std::pair<float, float>, std::shared_ptr<Mesh>> meshes;
    int n = 0;
    for (const Gut& g : guts) {
        // The first lookup of a size creates an empty pointer in the cache, and the reference lets
        // the next line fill it in place. Later zombies find the mesh ready.
        std::shared_ptr<Mesh>& mesh = meshes[{g.radius, g.length}];
        if (!mesh) mesh = Mesh::Capsule(g.radius, g.length, 7);
        std::string name = "Gut" + std::to_string(n++);
        GameObject* piece = Piece(name.c_str(), spine, g.turn, g.stays ? 0.5f : 2.5f);
        piece->transform()->SetLocalPosition(g.at);
        auto* c = piece->AddComponent<SphereCollider>();
        c->radius = g.radius * 1.2f;
        Drawn("Gut", piece->transform(), mesh, g.stays ? look.guts : look.wound);
        if (g.stays) Joint(piece, spineBody, ConfigurableJointMotion::Limited, 40);
        piece->SetActive(false);
        // The order is kept, so in an empty list the first three entries are the hanging guts and
        // the last three those blown out.
        zm.liver.emplace_back(piece);
    }
}

// ---- blood effects ----

struct BloodDef {
    const char* name;
    float duration, rate;
    int burst;
    float speed, lifetime, size, cone, gravity;
    bool pool;
};

// A row's position is its index in ZombieManager's bloods, so the empty rows hold places 3 and 7
// and BloodBurst stays at 4. Rows with a rate of 0 give everything in one burst; BloodFlow has no
// burst and gives 22 particles a second for 4 s, 88 in all.
const BloodDef kBloods[] = {
    {"BloodTorsoSpurt", 0.15f, 0, 26, 4.5f, 0.55f, 0.06f, 14, 1.2f, false},
    {"BloodHeadSpurt", 0.5f, 50, 30, 2.5f, 0.8f, 0.07f, 30, 1.0f, false},
    {"BloodTorsoBack", 0.15f, 0, 22, 3.5f, 0.55f, 0.06f, 18, 1.2f, false},
    {},
    {"BloodBurst", 0.3f, 0, 70, 2.2f, 0.9f, 0.08f, 70, 1.0f, true},
    {"BloodFlow", 4.0f, 22, 0, 0.5f, 0.9f, 0.045f, 12, 1.0f, true},
    {"BloodLimbSpurt", 0.12f, 0, 14, 3.0f, 0.5f, 0.05f, 28, 1.2f, false},
    {},
    {"BloodGore", 2.0f, 14, 6, 0.4f, 0.8f, 0.05f, 80, 1.0f, false},
};

void BuildBlood(GameObject& g, const BloodDef& d) {
    auto* ps = g.AddComponent<ParticleSystem>();
    ps->main.duration = d.duration;
    ps->main.loop = false;
    ps->main.startLifetime = d.lifetime;
    ps->main.startSpeed = d.speed;
    ps->main.startSize = d.size;
    ps->main.startColor = {0.45f, 0.02f, 0.02f, 1};
    ps->main.gravityModifier = d.gravity;
    // More than any row gives out, so nothing is cut off: BloodFlow comes highest with 88, and
    // BloodHeadSpurt makes 30 + 50 * 0.5 = 55.
    ps->main.maxParticles = 200;
    // The effect removes its own object once it has finished.
    ps->main.stopAction = ParticleSystem::StopAction::Destroy;
    ps->emission.rateOverTime = d.rate;
    if (d.burst > 0) ps->emission.bursts.push_back({0, d.burst});
    ps->shape.angle = d.cone;
    ps->shape.radius = 0.03f;
    ps->colorOverLifetime.enabled = true;
    ps->colorOverLifetime.start = {0.5f, 0.03f, 0.03f, 1};
    ps->colorOverLifetime.end = {0.25f, 0.0f, 0.0f, 0.6f};
    ps->sizeOverLifetime.enabled = true;
    ps->sizeOverLifetime.start = 1;
    ps->sizeOverLifetime.end = 0.6f;
    if (!d.pool) return;
    // The disc and its material are made with the first pool and shared by all later ones.
    static const std::shared_ptr<Mesh> disc = [] {
        auto m = Mesh::Cylinder(0.5f, 0.004f, 14);
        m->name = "BloodPool";
        return m;
    }();
    static const std::shared_ptr<Material> poolMat = [] {
        auto m = std::make_shared<Material>(Color{0.32f, 0.01f, 0.01f, 0.85f}, "BloodPool");
        m->transparent = true;
        return m;
    }();
    GameObject* pool = GameObject::Create("BloodPool", g.transform());
    pool->transform()->SetLocalScale(Vec3(0.01f));
    auto* mr = pool->AddComponent<MeshRenderer>();
    mr->mesh = disc;
    mr->SetSharedMaterial(poolMat);
    mr->shadowCastingMode = ShadowCastingMode::Off;
    auto* bp = pool->AddComponent<BloodPool>();
    // Going through std::string compares the text and not the pointers. The name cannot be null
    // here, as rows without one are never registered. BloodBurst is the other row with a pool and
    // takes 0.8.
    bp->size = d.name == std::string("BloodFlow") ? 0.45f : 0.8f;
}

}  // namespace

void AddGorePieces(ZombieManager& zm, const std::array<Transform*, Avatar::kBoneCount>& bones,
                   const GoreLook& look) {
    // Meant to run once for each zombie: a second run would replace the stored limbs but leave the
    // old objects on the bones, and would add six more guts to the list.
    AddLimbs(zm, bones, look);
    AddGuts(zm, bones, look);
    zm.bloods = BloodEffects();
}

// Rows without a name still yield an entry, so the list is as long as the table and the indices
// agree.
std::vector<Prefab> BloodEffects() {
    std::vector<Prefab> out;
    for (const BloodDef& d : kBloods)
        out.push_back(Prefab{d.name ? d.name : ""});
    return out;
}

// The builder keeps a reference to its row, which remains valid after the loop because the table
// lives as long as the program.
void RegisterBloodEffects() {
    for (const BloodDef& d : kBloods)
        if (d.name) Resources::Register(d.name, [&d](GameObject& g) { BuildBlood(g, d); });
}

}  // namespace us::content
