/*
 * Turns a small table of builds into complete zombies. Registration stores one builder per kind;
 * when it runs, it creates the skeleton, gives sixteen bones colliders and rigid bodies, joints
 * them, and hangs skins, gore, senses, sounds and movement on the result. The skins come in two
 * forms made from the same piece list: a merged body for the untouched zombie and separate slots
 * for dismemberment. Meshes and materials are cached per kind and shared between zombies. The
 * order matters: bones come before bodies, bodies before joints, and skins are built while the
 * skeleton is still at rest.
 */
#include "content/zombies/ZombieTemplates.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "content/loot/Loot.h"
#include "content/rig/HumanSkeleton.h"
#include "content/rig/PlayerBody.h"
#include "content/zombies/ZombieAnimations.h"
#include "content/zombies/ZombieGore.h"
#include "content/zombies/ZombieSounds.h"
#include "engine/animation/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/ConfigurableJoint.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/BlobShadow.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "game/zombies/FirethrowerAttackTrigger.h"
#include "game/zombies/RagdollControl_Lite.h"
#include "game/zombies/ZAttackTrigger.h"
#include "game/zombies/ZVisibilityDetect.h"
#include "game/zombies/ZombieManager.h"
#include "game/zombies/ZombiePlayMakerAction.h"

namespace us::content {
namespace {

using B = HumanBodyBones;

// What sets the four kinds apart.
struct Kind {
    // Serves as the mesh cache key, the manager's kind and, with "_mob" added, the template's
    // name, so it must be unique and must match the header's list.
    const char* name;
    float width;   // shoulders, hips and limbs across
    // Applied as a uniform scale on the body, so it also affects widths: the fat kind's limbs end
    // up 1.25 * 0.96 = 1.2 times as wide.
    float height;  // every length
    // Deepens the torso from front to back. The chest takes only half of the excess: a girth of
    // 1.6 gives it a factor of 0.5 + 0.5 * 1.6 = 1.3.
    float girth;   // the belly
    Color shirt, trousers, skin, hair;
    float health;
    float walkSpeed;
    bool helmet;
    bool longHair;
};

// The registered builders keep references into this table, so it has to live as long as they do.
const Kind kKinds[] = {
    {"ZMan_mult", 1.0f, 1.0f, 1.0f, {0.42f, 0.36f, 0.3f, 1}, {0.22f, 0.25f, 0.33f, 1}, {0.55f, 0.62f, 0.5f, 1},
     {0.14f, 0.11f, 0.09f, 1}, 100, 1.1f, false, false},
    {"ZFat_mult", 1.25f, 0.96f, 1.6f, {0.6f, 0.55f, 0.45f, 1}, {0.3f, 0.26f, 0.22f, 1}, {0.62f, 0.6f, 0.5f, 1},
     {0.25f, 0.22f, 0.2f, 1}, 140, 0.9f, false, false},
    {"ZSoldier_mult", 1.05f, 1.04f, 1.0f, {0.3f, 0.35f, 0.22f, 1}, {0.28f, 0.32f, 0.2f, 1}, {0.5f, 0.58f, 0.48f, 1},
     {0.2f, 0.24f, 0.16f, 1}, 120, 1.2f, true, false},
    {"ZWoman_mult", 0.86f, 0.94f, 0.9f, {0.55f, 0.2f, 0.22f, 1}, {0.25f, 0.22f, 0.3f, 1}, {0.64f, 0.62f, 0.54f, 1},
     {0.3f, 0.18f, 0.1f, 1}, 80, 1.15f, false, true},
};

// The bone of each body part, in the zombie's body order. The two "elbow" entries carry the
// feet: no rule reads them, and a rag doll needs its feet.
constexpr B kPartBones[Body::kParts] = {
    B::Head,         B::LeftLowerArm,  B::LeftUpperArm, B::RightLowerArm, B::RightUpperArm, B::LeftLowerLeg,
    B::LeftUpperLeg, B::RightLowerLeg, B::RightUpperLeg, B::Chest,        B::Spine,         B::Hips,
    B::LeftHand,     B::LeftFoot,      B::RightHand,    B::RightFoot};

// Indexes the material and mesh arrays; the colour and name lists in MeshesOf must keep this
// order. kMats is the count.
enum Mat { Shirt, Trousers, Skin, Hair, Wound, Guts, kMats };

// One primitive fixed to one bone, with its centre given in that bone's own space.
struct PieceDef {
    B bone;
    Shape shape;
    Vec3 size;  // box size; sphere: x radius; capsule: x radius, y height
    Vec3 centre;
    Mat mat;
    // May also be kHairSlotPiece, which lies one past the last bodySkins position; hence the slot
    // arrays have kSlots + 1 rows.
    int slot;  // position in bodySkins
    // Inside another piece, seen only once that piece hides (a wound under the trousers);
    // the merged skin leaves it out.
    bool inner = false;
};

constexpr int kSlots = 22;
// Hair: a piece of its own within the head's slot 2.
constexpr int kHairSlotPiece = kSlots;

// Skin slots: 0 torso and hips, 1 neck stump, 2 head, 3-6 left arm (upper, elbow, fore,
// hand), 7-10 right arm, 11 belly, 12 torn belly, 13-16 left leg (foot, knee, lower, upper),
// 17-20 right leg, 21 the blood shown at death.
std::vector<PieceDef> Pieces(const Kind& k) {
    // Width and girth are applied to the sizes here, but height is not, because the body's scale
    // supplies it. A thigh's radius at width 1.25 is 0.08 * 1.25 = 0.1.
    float w = k.width, g = k.girth;
    // Wounds meant to show sit slightly proud of the skin: at girth 1 the chest's front is at z =
    // 0.12, while the death wound reaches 0.135. The inner leg wounds are thinner than their
    // covers, 0.068 against 0.08 at the thigh, so they stay buried until the cover hides.
    std::vector<PieceDef> p = {
        {B::Hips, BoxS, {0.34f * w, 0.2f, 0.22f * g}, {0, 0, 0}, Trousers, 0},
        {B::Spine, BoxS, {0.32f * w, 0.24f, 0.2f * g}, {0, 0.1f, 0.01f * g}, Shirt, 11},
        {B::Spine, BoxS, {0.26f * w, 0.2f, 0.05f}, {0, 0.1f, 0.09f * g}, Wound, 12},
        {B::Chest, BoxS, {0.4f * w, 0.3f, 0.24f * (0.5f + 0.5f * g)}, {0, 0.12f, 0}, Shirt, 0},
        {B::Chest, BoxS, {0.16f, 0.16f, 0.02f}, {0.06f, 0.1f, 0.125f * (0.5f + 0.5f * g)}, Wound, 21},
        {B::Neck, CapsuleS, {0.055f, 0.12f, 0}, {0, 0.03f, 0}, Skin, 2},
        {B::Neck, SphereS, {0.06f, 0, 0}, {0, 0.08f, 0}, Wound, 1},
        {B::Head, SphereS, {0.115f, 0, 0}, {0, 0.12f, 0.01f}, Skin, 2},
        {B::Head, BoxS, {0.1f, 0.05f, 0.05f}, {0, 0.04f, 0.09f}, Skin, 2},  // jaw
        {B::Head, BoxS, {0.035f, 0.04f, 0.05f}, {0, 0.1f, 0.12f}, Skin, 2},
        {B::Head, BoxS, {0.035f, 0.025f, 0.01f}, {-0.045f, 0.14f, 0.115f}, Wound, 2},  // eyes
        {B::Head, BoxS, {0.035f, 0.025f, 0.01f}, {0.045f, 0.14f, 0.115f}, Wound, 2},
        {B::Head, BoxS, {0.06f, 0.015f, 0.01f}, {0, 0.06f, 0.115f}, Hair, 2},  // mouth
        {B::LeftShoulder, SphereS, {0.075f * w, 0, 0}, {-0.11f, 0, 0}, Shirt, 3},
        {B::RightShoulder, SphereS, {0.075f * w, 0, 0}, {0.11f, 0, 0}, Shirt, 7},
        {B::LeftUpperArm, CapsuleS, {0.06f * w, 0.32f, 0}, {0, -0.15f, 0}, Shirt, 3},
        {B::RightUpperArm, CapsuleS, {0.06f * w, 0.32f, 0}, {0, -0.15f, 0}, Shirt, 7},
        {B::LeftLowerArm, SphereS, {0.052f * w, 0, 0}, {0, 0, 0}, Skin, 4},
        {B::RightLowerArm, SphereS, {0.052f * w, 0, 0}, {0, 0, 0}, Skin, 8},
        {B::LeftLowerArm, CapsuleS, {0.048f * w, 0.28f, 0}, {0, -0.13f, 0}, Skin, 5},
        {B::RightLowerArm, CapsuleS, {0.048f * w, 0.28f, 0}, {0, -0.13f, 0}, Skin, 9},
        {B::LeftHand, BoxS, {0.06f, 0.12f, 0.08f}, {0, -0.06f, 0}, Skin, 6},
        {B::RightHand, BoxS, {0.06f, 0.12f, 0.08f}, {0, -0.06f, 0}, Skin, 10},
        {B::LeftUpperLeg, CapsuleS, {0.08f * w, 0.47f, 0}, {0, -0.21f, 0}, Trousers, 16},
        {B::RightUpperLeg, CapsuleS, {0.08f * w, 0.47f, 0}, {0, -0.21f, 0}, Trousers, 20},
        {B::LeftLowerLeg, SphereS, {0.07f * w, 0, 0}, {0, 0, 0}, Trousers, 14},
        {B::RightLowerLeg, SphereS, {0.07f * w, 0, 0}, {0, 0, 0}, Trousers, 18},
        {B::LeftLowerLeg, CapsuleS, {0.065f * w, 0.44f, 0}, {0, -0.2f, 0}, Trousers, 15},
        {B::RightLowerLeg, CapsuleS, {0.065f * w, 0.44f, 0}, {0, -0.2f, 0}, Trousers, 19},
        {B::LeftFoot, BoxS, {0.11f, 0.09f, 0.26f}, {0, -0.035f, 0.05f}, Hair, 13},
        // Wounds under the legs' skins: a thigh's stays with the body, a lower leg's goes with
        // its foot when the leg is lost.
        {B::LeftUpperLeg, CapsuleS, {0.068f * w, 0.42f, 0}, {0, -0.21f, 0}, Wound, 0, true},
        {B::RightUpperLeg, CapsuleS, {0.068f * w, 0.42f, 0}, {0, -0.21f, 0}, Wound, 0, true},
        {B::LeftLowerLeg, CapsuleS, {0.055f * w, 0.4f, 0}, {0, -0.2f, 0}, Wound, 13, true},
        {B::RightLowerLeg, CapsuleS, {0.055f * w, 0.4f, 0}, {0, -0.2f, 0}, Wound, 17, true},
        {B::RightFoot, BoxS, {0.11f, 0.09f, 0.26f}, {0, -0.035f, 0.05f}, Hair, 17},
    };
    // A helmet belongs to the head's own slot and replaces the hair cap, so it cannot be removed
    // separately as hair can.
    if (k.helmet) {
        p.push_back({B::Head, SphereS, {0.13f, 0, 0}, {0, 0.17f, 0}, Shirt, 2});
    } else {
        p.push_back({B::Head, BoxS, {0.22f, 0.06f, 0.23f}, {0, 0.21f, -0.01f}, Hair, kHairSlotPiece});
    }
    if (k.longHair) p.push_back({B::Head, BoxS, {0.24f, 0.28f, 0.07f}, {0, 0.08f, -0.1f}, Hair, kHairSlotPiece});
    // Building a std::string compares the text; two plain char pointers would compare addresses.
    // The skirt is in slot 0, so it stays with the torso when legs are lost.
    if (k.name == std::string("ZWoman_mult"))  // a skirt over the trousers
        p.push_back({B::Hips, BoxS, {0.4f * w, 0.34f, 0.28f}, {0, -0.12f, 0}, Shirt, 0});
    return p;
}


// Slots that show damage: neck stump, torn belly and death blood. They are kept out of the merged
// body but still get piece meshes of their own.
bool SpecialSlot(int s) {
    return s == 1 || s == 12 || s == 21;
}

// Meshes of one kind, built once from a body at rest: per material the merged whole body,
// and per skin slot and material the piece. Every zombie of the kind shares them.
struct KindMeshes {
    // Null where no visible piece uses the material. Guts is such a case: no entry in Pieces has
    // it, and its material is made for the gore pieces.
    std::shared_ptr<Mesh> full[kMats];
    // The extra last row holds the hair. Many combinations are null, so test before use.
    std::shared_ptr<Mesh> slot[kSlots + 1][kMats];
    std::shared_ptr<Material> mats[kMats];
};

// The first zombie of a kind supplies the pose for the whole kind, so its bones must not have been
// animated yet. The returned reference stays good as the cache grows, since std::map does not move
// its elements.
const KindMeshes& MeshesOf(const Kind& k, Transform* body, const std::array<Transform*, Avatar::kBoneCount>& bones) {
    static std::map<std::string, KindMeshes> cache;
    auto it = cache.find(k.name);
    if (it != cache.end()) return it->second;
    KindMeshes m;
    const Color colours[kMats] = {k.shirt, k.trousers, k.skin, k.hair, {0.4f, 0.04f, 0.03f, 1},
                                  {0.55f, 0.22f, 0.24f, 1}};
    const char* names[kMats] = {"ZombieShirt", "ZombieTrousers", "ZombieSkin", "ZombieHair", "ZombieWound",
                                "ZombieGuts"};
    for (int i = 0; i < kMats; ++i)
        m.mats[i] = std::make_shared<Material>(colours[i], names[i]);
    // Cancels the body's world placement and its height scale. The cached meshes are thus in
    // unscaled body space, independent of where the first zombie stood, and each body applies its
    // own transform later.
    Mat4 toBody = glm::inverse(body->localToWorldMatrix());
    std::vector<PieceDef> pieces = Pieces(k);
    // Mesh::Part holds a raw pointer to its shape, so these owners must survive until the merges
    // below are done.
    std::vector<std::shared_ptr<Mesh>> keep;
    std::vector<Mesh::Part> full[kMats];
    std::vector<Mesh::Part> slot[kSlots + 1][kMats];
    for (const PieceDef& p : pieces) {
        keep.push_back(ShapeMesh(p.shape, p.size, 10, 7));
        // The offset is applied first, in bone space, then the bone's rest transform: a forearm's
        // centre of y = -0.13 lies below the elbow, wherever the elbow is.
        Mat4 place = bones[size_t(p.bone)]->localToWorldMatrix() * glm::translate(Mat4(1.0f), p.centre);
        Mesh::Part part{keep.back().get(), toBody * place, int(p.bone)};
        // Hair passes this test, so the merged body includes it as well as its own row.
        if (!SpecialSlot(p.slot) && !p.inner) full[p.mat].push_back(part);
        slot[p.slot][p.mat].push_back(part);
    }
    for (int i = 0; i < kMats; ++i) {
        // Materials without parts are skipped, leaving the null pointers that BuildZombie tests
        // for.
        if (!full[i].empty()) m.full[i] = Mesh::Merge(full[i]);
        for (int s = 0; s <= kSlots; ++s)
            if (!slot[s][i].empty()) m.slot[s][i] = Mesh::Merge(slot[s][i]);
    }
    return cache.emplace(k.name, std::move(m)).first->second;
}

// Makes one child renderer for one material. The holder's layer is copied, so it must be set
// before the call. The bone list must be in HumanBodyBones order, because the mesh parts carry
// bone indices from that enum.
void AddSkin(GameObject* holder, const std::shared_ptr<Mesh>& mesh, const std::shared_ptr<Material>& mat,
             const std::vector<Transform*>& bones, const char* name) {
    GameObject* go = GameObject::Create(name, holder->transform());
    go->layer = holder->layer;
    auto* smr = go->AddComponent<SkinnedMeshRenderer>();
    smr->sharedMesh = mesh;
    smr->SetSharedMaterial(mat);
    smr->SetBones(bones);
}

// How size is read depends on shape, as in PieceDef: x is a radius for spheres and capsules, y a
// capsule's height, and a box uses all three.
struct Collide {
    Shape shape;
    Vec3 size;
    Vec3 centre;
    float mass;
};

// Colliders follow the visible pieces closely but are separate numbers, so a change to a piece's
// size should be matched here. Masses do not depend on the kind: the sixteen parts add up to 58.
Collide ColliderOf(B b, const Kind& k) {
    float w = k.width, g = k.girth;
    switch (b) {
        case B::Head:
            return {SphereS, {0.13f, 0, 0}, {0, 0.12f, 0.01f}, 4};
        case B::Chest:
            return {BoxS, {0.4f * w, 0.32f, 0.24f * (0.5f + 0.5f * g)}, {0, 0.13f, 0}, 10};
        case B::Spine:
            return {BoxS, {0.32f * w, 0.2f, 0.2f * g}, {0, 0.1f, 0.01f * g}, 8};
        case B::Hips:
            return {BoxS, {0.34f * w, 0.2f, 0.22f * g}, {0, 0, 0}, 10};
        case B::LeftUpperArm:
        case B::RightUpperArm:
            return {CapsuleS, {0.065f * w, 0.32f, 0}, {0, -0.15f, 0}, 2};
        case B::LeftLowerArm:
        case B::RightLowerArm:
            return {CapsuleS, {0.055f * w, 0.28f, 0}, {0, -0.13f, 0}, 1.5f};
        case B::LeftHand:
        case B::RightHand:
            return {BoxS, {0.07f, 0.12f, 0.08f}, {0, -0.06f, 0}, 0.5f};
        case B::LeftUpperLeg:
        case B::RightUpperLeg:
            return {CapsuleS, {0.085f * w, 0.45f, 0}, {0, -0.21f, 0}, 5};
        case B::LeftLowerLeg:
        case B::RightLowerLeg:
            return {CapsuleS, {0.07f * w, 0.42f, 0}, {0, -0.2f, 0}, 3};
        // Among the body part bones, only the feet reach this case.
        default:
            return {BoxS, {0.11f, 0.09f, 0.24f}, {0, -0.035f, 0.05f}, 1};
    }
}

// Flames licking up from the body, rising and fading to smoke-red. Finite: a system that has
// burnt out hides its object.
void AddFlames(GameObject& go, float radius, float rate, float size) {
    auto* ps = go.AddComponent<ParticleSystem>();
    ps->main.duration = 30;
    ps->main.loop = false;
    ps->main.startLifetime = 0.55f;
    ps->main.startSpeed = 1.1f;
    ps->main.startSize = size;
    ps->main.startColor = {1.0f, 0.62f, 0.18f, 0.95f};
    // Negative gravity pulls the particles upwards, so flames keep rising after their starting
    // speed.
    ps->main.gravityModifier = -0.35f;
    // Leaves headroom: at 40 particles a second living 0.55 s, about 22 are alive at once, below
    // the cap of 40.
    ps->main.maxParticles = int(rate);
    ps->main.stopAction = ParticleSystem::StopAction::Disable;
    ps->emission.rateOverTime = rate;
    ps->shape.angle = 30;
    ps->shape.radius = radius;
    ps->colorOverLifetime.enabled = true;
    ps->colorOverLifetime.start = {1.0f, 0.9f, 0.45f, 1};
    ps->colorOverLifetime.end = {0.5f, 0.08f, 0.02f, 0};
    ps->sizeOverLifetime.enabled = true;
    ps->sizeOverLifetime.start = 1.0f;
    ps->sizeOverLifetime.end = 1.7f;
}

// The fire on a zombie, hidden until it burns: over the chest, the hips and the head, with
// its crackle.
GameObject* BuildFlame(Transform* spine) {
    GameObject* flame = GameObject::Create("Flame", spine);
    flame->transform()->SetLocalRotation(math::Euler(-90, 0, 0));  // emitting upwards
    // The offsets in the table below add to this 0.2: the hip flames sit at 0.2 - 0.32 = -0.12
    // along the spine bone's axis, the head flames at 0.62.
    flame->transform()->SetLocalPosition({0, 0.2f, 0});
    AddFlames(*flame, 0.2f, 40, 0.24f);
    const struct {
        const char* name;
        float up, radius, rate, size;
    } more[] = {{"FlameHips", -0.32f, 0.18f, 30, 0.22f}, {"FlameHead", 0.42f, 0.08f, 16, 0.16f}};
    for (const auto& m : more) {
        GameObject* part = GameObject::Create(m.name, flame->transform());
        // The flame's forward is the body's up; its local z runs along the spine.
        part->transform()->SetLocalPosition({0, 0, m.up});
        AddFlames(*part, m.radius, m.rate, m.size);
    }
    auto* crackle = flame->AddComponent<AudioSource>();
    crackle->clip = FireCrackleSound();
    crackle->loop = true;
    crackle->playOnAwake = true;
    crackle->spatialBlend = 1;
    crackle->maxDistance = 30;
    crackle->volume = 0.8f;
    // Hidden once everything is attached. The two extra flames are children, so showing or hiding
    // this one object governs the whole fire.
    flame->SetActive(false);
    return flame;
}

// The nearest ancestor bone that carries a body part.
Rigidbody* ParentBody(Transform* bone) {
    // The search starts at the parent, so a bone never finds its own body, and it passes over
    // bones that have none, such as the shoulders. The result is null when no ancestor has a body.
    for (Transform* t = bone->parent(); t; t = t->parent())
        if (auto* rb = t->gameObject()->GetComponent<Rigidbody>()) return rb;
    return nullptr;
}

void BuildZombie(GameObject& root, const Kind& k) {
    const int water = LayerMask::NameToLayer("Water");
    auto* zm = root.AddComponent<ZombieManager>();
    auto* senses = root.AddComponent<ZombiePlayMakerAction>();
    zm->kind = k.name;
    zm->health = k.health;

    // Skeleton, skins, animator and agent all go under or on this child; the root keeps the
    // manager, the senses and the compass.
    GameObject* body = GameObject::Create("ZombieBody", root.transform());
    body->layer = water;
    body->transform()->SetLocalScale(Vec3(k.height));
    std::array<Transform*, Avatar::kBoneCount> bones{};
    // Relies on kHumanBones listing a parent before its children, because the parent's transform
    // is looked up while the table is being walked. LastBone as a parent marks the top of the
    // skeleton.
    for (const HumanBoneDef& d : kHumanBones) {
        Transform* p = d.parent == B::LastBone ? body->transform() : bones[size_t(d.parent)];
        GameObject* bone = GameObject::Create(BoneName(d.bone), p);
        bone->layer = water;
        // Width stretches only the sideways offset from the parent bone; the top bone is left as
        // it is. An x offset of 0.1 becomes 0.125 at width 1.25.
        bone->transform()->SetLocalPosition(d.joint * Vec3(d.parent == B::LastBone ? 1 : k.width, 1, 1));
        bones[size_t(d.bone)] = bone->transform();
    }
    // The array's order is kept, so a bone's enum value is also its index for skinning.
    std::vector<Transform*> boneList(bones.begin(), bones.end());

    // Body parts: kinematic while the animation drives them, jointed for the rag doll.
    for (B b : kPartBones) {
        GameObject* part = bones[size_t(b)]->gameObject();
        part->tag = "Enemy";
        Collide c = ColliderOf(b, k);
        switch (c.shape) {
            case SphereS: {
                auto* s = part->AddComponent<SphereCollider>();
                s->radius = c.size.x;
                s->center = c.centre;
                break;
            }
            case CapsuleS: {
                auto* s = part->AddComponent<CapsuleCollider>();
                s->radius = c.size.x;
                s->height = c.size.y;
                s->center = c.centre;
                break;
            }
            case BoxS: {
                auto* s = part->AddComponent<BoxCollider>();
                s->size = c.size;
                s->center = c.centre;
                break;
            }
        }
        auto* rb = part->AddComponent<Rigidbody>();
        rb->SetMass(c.mass);
        rb->SetIsKinematic(true);
        // The limbs of one rag doll pass through each other; its joints keep them apart.
        rb->SetCollisionGroup(root.GetInstanceID());
        // Follows the order of kPartBones, so a position identifies a part: 0 is the head, 9 the
        // chest, 11 the hips.
        zm->bodies.emplace_back(rb);
        part->AddComponent<FirethrowerAttackTrigger>();
    }
    // Needs a loop of its own: the list has the head before the chest, so joining parts while the
    // bodies were still being added would leave ParentBody without the nearer ones.
    for (B b : kPartBones) {
        // The hips are the rag doll's root and hang from nothing.
        if (b == B::Hips) continue;
        Transform* bone = bones[size_t(b)];
        auto* joint = bone->gameObject()->AddComponent<ConfigurableJoint>();
        joint->connectedBody = ParentBody(bone);
        joint->angularXMotion = ConfigurableJointMotion::Limited;
        joint->angularYMotion = ConfigurableJointMotion::Limited;
        joint->angularZMotion = ConfigurableJointMotion::Limited;
        bool knee = b == B::LeftLowerLeg || b == B::RightLowerLeg;
        bool elbow = b == B::LeftLowerArm || b == B::RightLowerArm;
        // Knees and elbows bend in opposite directions, 0 to 120 and -120 to 0 degrees, while
        // other joints swing 60 either way. Together with the 5 degree limits below, this makes
        // knees and elbows near hinges.
        joint->lowAngularXLimit = knee ? 0 : elbow ? -120 : -60;
        joint->highAngularXLimit = knee ? 120 : elbow ? 0 : 60;
        joint->angularYLimit = knee || elbow ? 5 : 30;
        joint->angularZLimit = knee || elbow ? 5 : 30;
    }

    // Skins: the merged body shown while untouched, and the pieces dismemberment needs.
    const KindMeshes& meshes = MeshesOf(k, body->transform(), bones);
    GameObject* full = GameObject::Create("FullSkin", body->transform());
    full->layer = water;
    for (int i = 0; i < kMats; ++i)
        if (meshes.full[i]) AddSkin(full, meshes.full[i], meshes.mats[i], boneList, "FullSkinPart");
    zm->fullSkin = full;
    // FullSkin is only a holder without a renderer, so the detector goes on its first skinned
    // child.
    if (full->transform()->childCount() > 0)
        full->transform()->GetChild(0)->gameObject()->AddComponent<ZVisibilityDetect>();
    GameObject* pieces = GameObject::Create("Pieces", body->transform());
    pieces->layer = water;
    // An object is created for each slot even if it has no mesh, so that bodySkins positions
    // always equal slot numbers.
    for (int s = 0; s < kSlots; ++s) {
        GameObject* slot = GameObject::Create("Skin" + std::to_string(s), pieces->transform());
        slot->layer = water;
        for (int i = 0; i < kMats; ++i) {
            // The material of the first slot's first piece is the tint's source.
            if (meshes.slot[s][i]) AddSkin(slot, meshes.slot[s][i], meshes.mats[i], boneList, "SkinPart");
        }
        zm->bodySkins.emplace_back(slot);
    }
    // The hair sits in the head's slot, so it goes with the head and can go alone.
    GameObject* hair = GameObject::Create("Hair", zm->bodySkins[2]->transform());
    hair->layer = water;
    // For the helmeted kind this adds nothing, and hair_Skin is an empty object rather than null.
    for (int i = 0; i < kMats; ++i)
        if (meshes.slot[kHairSlotPiece][i])
            AddSkin(hair, meshes.slot[kHairSlotPiece][i], meshes.mats[i], boneList, "SkinPart");
    zm->hair_Skin = hair;
    // These materials are shared by the whole kind, so altering one in place would recolour its
    // other zombies too.
    GoreLook look;
    look.width = k.width;
    look.shirt = meshes.mats[Shirt];
    look.trousers = meshes.mats[Trousers];
    look.skin = meshes.mats[Skin];
    // The feet are drawn with the hair material, so loose feet must use it to match.
    look.shoe = meshes.mats[Hair];
    look.wound = meshes.mats[Wound];
    look.guts = meshes.mats[Guts];
    AddGorePieces(*zm, bones, look);

    // Senses, voice and heading.
    GameObject* eyes = GameObject::Create("ForwardSource", bones[size_t(B::Head)]);
    eyes->transform()->SetLocalPosition({0, 0.14f, 0.12f});
    GameObject* sensor = GameObject::Create("ForwardSensor", bones[size_t(B::Chest)]);
    sensor->transform()->SetLocalPosition({0, 0.1f, 0.2f});
    zm->forwardSensor = sensor;
    GameObject* voice = GameObject::Create("HeadForSound", bones[size_t(B::Head)]);
    auto* source = voice->AddComponent<AudioSource>();
    source->playOnAwake = false;
    source->spatialBlend = 1;
    source->maxDistance = 40;
    source->group = AudioGroup::Voices;
    zm->headForSound = voice;
    // Placed under the root rather than the body, so that turning the body does not turn the
    // heading it is meant to follow.
    GameObject* compass = GameObject::Create("NavCompass", root.transform());
    senses->forwardSource = eyes;
    senses->ragdoll_root = body;
    senses->navCompass = compass;
    senses->walkSpeed = k.walkSpeed;
    // For the fat kind this gives 0.25 * 0.96 = 0.24.
    senses->crawlSpeed = 0.25f * k.height;  // the arms' reach grows with the body

    // Blows land from both hands.
    for (B hand : {B::LeftHand, B::RightHand}) {
        GameObject* t = GameObject::Create("AttackTrigger", bones[size_t(hand)]);
        t->layer = LayerMask::NameToLayer("enemyStrike");
        t->transform()->SetLocalPosition({0, -0.08f, 0});
        auto* sphere = t->AddComponent<SphereCollider>();
        sphere->radius = 0.18f;
        // A trigger reports overlaps without pushing, so hands pass through what they strike.
        sphere->isTrigger = true;
        t->AddComponent<ZAttackTrigger>();
    }

    zm->flame = BuildFlame(bones[size_t(B::Spine)]);

    GameObject* shadow = GameObject::Create("BlobShadow", body->transform());
    zm->fs_shadow = shadow->AddComponent<BlobShadow>();

    auto* animator = body->AddComponent<Animator>();
    animator->avatar = PlayerAvatar();
    // Clips only pose the skeleton; travel comes from the NavMeshAgent on the same object.
    animator->applyRootMotion = false;
    animator->SetController(ZombieController());
    zm->animator = animator;
    auto* agent = body->AddComponent<NavMeshAgent>();
    // The same figure is given to the senses above, so a kind's walking speed has one source.
    agent->speed = k.walkSpeed;
    agent->angularSpeed = 240;
    agent->acceleration = 10;
    agent->stoppingDistance = 1.0f;
    agent->radius = 0.35f;
    agent->updateRotation = false;  // the body turns to the compass
    body->AddComponent<RagdollControl_Lite>();

    zm->idleSFX = ZombieIdleSounds();
    zm->pursuitSFX = ZombiePursuitSounds();
    zm->rageSFX = ZombieRageSounds();
    zm->attackSFX = ZombieAttackSounds();
    zm->hurtSFX = ZombieHurtSounds();
    zm->onFireSFX = ZombieOnFireSounds();
    zm->fleshImpact = FleshImpactSounds();
    zm->ammoLut = Prefab{kAmmoLoot};
}

}  // namespace

void RegisterZombieTemplates() {
    RegisterBloodEffects();
    for (const Kind& k : kKinds)
        Resources::Register(std::string(k.name) + "_mob", [&k](GameObject& root) { BuildZombie(root, k); });
}

}  // namespace us::content
