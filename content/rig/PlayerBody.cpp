/*
 * Builds a player's body in code: bone objects, skinned meshes merged from simple shapes, two guns
 * made of boxes, and the arm pose that grips them. BuildPlayerBody's steps lean on each other: the
 * meshes are bound while the bones are at rest, the arms are then posed by IK, the pose is
 * recorded and the guns are mounted in it, and last the arms go back to rest. Materials and the
 * avatar are created once and shared between bodies.
 */
#include "content/rig/PlayerBody.h"

#include <string>

#include "content/rig/HumanSkeleton.h"
#include "engine/animation/TwoBoneIK.h"
#include "engine/physics/CharacterMover.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SkinnedMeshRenderer.h"

namespace us::content {
namespace {

using B = HumanBodyBones;

// The values index mats and kMeshNames in BuildPlayerBody, so the three lists share one order;
// kMats is the count.
enum Mat { Shirt, Trousers, Skin, Dark, kMats };

struct PieceDef {
    B bone;
    Shape shape;
    Vec3 size;  // box size; sphere: x radius; capsule: x radius, y height
    // Offset from the bone's joint, in the bone's own axes.
    Vec3 centre;
    Mat mat;
};

constexpr PieceDef kPieces[] = {
    {B::Hips, BoxS, {0.34f, 0.2f, 0.22f}, {0, 0, 0}, Trousers},
    {B::Hips, BoxS, {0.36f, 0.05f, 0.24f}, {0, 0.09f, 0}, Dark},  // belt
    {B::Spine, BoxS, {0.32f, 0.24f, 0.2f}, {0, 0.1f, 0}, Shirt},
    {B::Chest, BoxS, {0.4f, 0.3f, 0.24f}, {0, 0.12f, 0}, Shirt},
    {B::Chest, BoxS, {0.3f, 0.2f, 0.05f}, {0, 0.1f, 0.13f}, Dark},  // chest rig
    {B::Neck, CapsuleS, {0.055f, 0.12f, 0}, {0, 0.03f, 0}, Skin},
    {B::Head, SphereS, {0.115f, 0, 0}, {0, 0.12f, 0.01f}, Skin},
    {B::Head, BoxS, {0.22f, 0.08f, 0.23f}, {0, 0.2f, -0.01f}, Dark},  // hair
    {B::Head, BoxS, {0.23f, 0.12f, 0.06f}, {0, 0.15f, -0.1f}, Dark},
    {B::Head, BoxS, {0.035f, 0.05f, 0.05f}, {0, 0.1f, 0.12f}, Skin},         // nose
    {B::Head, BoxS, {0.03f, 0.02f, 0.01f}, {-0.045f, 0.14f, 0.115f}, Dark},  // eyes
    {B::Head, BoxS, {0.03f, 0.02f, 0.01f}, {0.045f, 0.14f, 0.115f}, Dark},
    {B::LeftShoulder, SphereS, {0.075f, 0, 0}, {-0.11f, 0, 0}, Shirt},
    {B::RightShoulder, SphereS, {0.075f, 0, 0}, {0.11f, 0, 0}, Shirt},
    {B::LeftUpperArm, CapsuleS, {0.06f, 0.32f, 0}, {0, -0.15f, 0}, Shirt},
    {B::RightUpperArm, CapsuleS, {0.06f, 0.32f, 0}, {0, -0.15f, 0}, Shirt},
    {B::LeftLowerArm, CapsuleS, {0.048f, 0.28f, 0}, {0, -0.13f, 0}, Skin},
    {B::RightLowerArm, CapsuleS, {0.048f, 0.28f, 0}, {0, -0.13f, 0}, Skin},
    {B::LeftHand, BoxS, {0.06f, 0.1f, 0.08f}, {0, -0.05f, 0}, Skin},
    {B::RightHand, BoxS, {0.06f, 0.1f, 0.08f}, {0, -0.05f, 0}, Skin},
    {B::LeftUpperLeg, CapsuleS, {0.08f, 0.47f, 0}, {0, -0.21f, 0}, Trousers},
    {B::RightUpperLeg, CapsuleS, {0.08f, 0.47f, 0}, {0, -0.21f, 0}, Trousers},
    {B::LeftLowerLeg, CapsuleS, {0.065f, 0.44f, 0}, {0, -0.2f, 0}, Trousers},
    {B::RightLowerLeg, CapsuleS, {0.065f, 0.44f, 0}, {0, -0.2f, 0}, Trousers},
    {B::LeftFoot, BoxS, {0.11f, 0.09f, 0.26f}, {0, -0.035f, 0.05f}, Dark},
    {B::RightFoot, BoxS, {0.11f, 0.09f, 0.26f}, {0, -0.035f, 0.05f}, Dark},
};

// Indexed by HumanBodyBones, so the order has to follow that enum; the assert below checks the
// count and wouldn't notice two names swapped. The clips key their bones by these names.
constexpr const char* kBoneNames[] = {
    "Hips",          "Spine",         "Chest",         "Neck",         "Head",
    "LeftShoulder",  "LeftUpperArm",  "LeftLowerArm",  "LeftHand",     "RightShoulder",
    "RightUpperArm", "RightLowerArm", "RightHand",     "LeftUpperLeg", "LeftLowerLeg",
    "LeftFoot",      "RightUpperLeg", "RightLowerLeg", "RightFoot",
};
static_assert(std::size(kBoneNames) == size_t(Avatar::kBoneCount));

// From here on plain Mat means this function, which hides the enum of the same name.
std::shared_ptr<Material> Mat(Color c, const char* name) {
    return std::make_shared<Material>(c, name);
}

// A gun of boxes laid along +z from its grip; `length` is the barrel's reach.
GameObject* BuildGun(const char* name, Transform* parent, float length, bool rifle,
                     const std::shared_ptr<Material>& metal, const std::shared_ptr<Material>& wood) {
    GameObject* gun = GameObject::Create(name, parent);
    auto piece = [&](const char* pieceName, Vec3 size, Vec3 centre, const std::shared_ptr<Material>& m) {
        GameObject* go = GameObject::Create(pieceName, gun->transform());
        go->transform()->SetLocalPosition(centre);
        auto* mr = go->AddComponent<MeshRenderer>();
        mr->mesh = Mesh::Box(size);
        mr->SetSharedMaterial(m);
    };
    // The barrel starts where the receiver ends: the rifle's receiver spans z -0.08 to 0.32 and
    // its barrel 0.32 to 0.62, the pistol's -0.04 to 0.12 and 0.12 to 0.22.
    piece("Receiver", {0.05f, 0.08f, rifle ? 0.4f : 0.16f}, {0, 0.05f, rifle ? 0.12f : 0.04f}, metal);
    piece("Barrel", {0.025f, 0.025f, length}, {0, 0.07f, (rifle ? 0.32f : 0.12f) + length / 2}, metal);
    piece("Grip", {0.04f, 0.1f, 0.05f}, {0, -0.02f, 0}, rifle ? wood : metal);
    if (rifle) {
        piece("Magazine", {0.035f, 0.14f, 0.06f}, {0, -0.03f, 0.14f}, metal);
        piece("Stock", {0.045f, 0.1f, 0.26f}, {0, 0.03f, -0.2f}, wood);
        piece("Handguard", {0.055f, 0.06f, 0.22f}, {0, 0.05f, 0.38f}, wood);
    }
    return gun;
}

}  // namespace

// A value that Avatar::Valid rejects gives an empty name rather than a read past the table.
const char* BoneName(HumanBodyBones bone) {
    return Avatar::Valid(bone) ? kBoneNames[size_t(bone)] : "";
}

std::shared_ptr<const Avatar> PlayerAvatar() {
    static const std::shared_ptr<const Avatar> avatar = [] {
        auto a = std::make_shared<Avatar>();
        for (int i = 0; i < Avatar::kBoneCount; ++i)
            a->Map(HumanBodyBones(i), kBoneNames[i]);
        return std::shared_ptr<const Avatar>(a);
    }();
    return avatar;
}

PlayerBody BuildPlayerBody(Transform* parent, int layer) {
    PlayerBody out;
    GameObject* body = GameObject::Create("Body", parent);
    body->layer = layer;
    out.body = body;
    auto* mover = body->AddComponent<CharacterMover>();
    mover->radius = 0.3f;
    // A height of 1.8 centred at 0.9 reaches from 0 to 1.8, so the body's origin is at the soles.
    mover->height = 1.8f;
    mover->center = {0, 0.9f, 0};
    mover->stepOffset = 0.35f;

    // A parent has to come before its children in kHumanBones, since its transform is read from
    // out.bones here; LastBone as the parent marks a root.
    for (const HumanBoneDef& d : kHumanBones) {
        Transform* p = d.parent == B::LastBone ? body->transform() : out.bones[size_t(d.parent)];
        GameObject* bone = GameObject::Create(kBoneNames[size_t(d.bone)], p);
        bone->layer = layer;
        bone->transform()->SetLocalPosition(d.joint);
        out.bones[size_t(d.bone)] = bone->transform();
    }
    // In enum order, because each mesh part names its bone by int(p.bone), an index into this
    // list.
    std::vector<Transform*> bones(out.bones.begin(), out.bones.end());

    // One skinned mesh per material, all on the same bones.
    static const std::shared_ptr<Material> mats[kMats] = {
        Mat({0.33f, 0.38f, 0.24f, 1}, "PlayerShirt"), Mat({0.2f, 0.22f, 0.27f, 1}, "PlayerTrousers"),
        Mat({0.86f, 0.66f, 0.52f, 1}, "PlayerSkin"), Mat({0.11f, 0.09f, 0.08f, 1}, "PlayerDark")};
    static const char* kMeshNames[kMats] = {"ShirtMesh", "TrousersMesh", "SkinMesh", "DarkMesh"};
    // Takes the body's own place in the world back out, so the vertices end up in body space
    // wherever the parent stands. The shapes are placed by the bones' current matrices, so the
    // meshes have to be made before the arms are posed.
    Mat4 toBody = glm::inverse(body->transform()->localToWorldMatrix());
    for (int m = 0; m < kMats; ++m) {
        std::vector<Mesh::Part> parts;
        // The parts hold raw pointers, so this list keeps the shapes alive until Merge has run.
        std::vector<std::shared_ptr<Mesh>> keep;
        for (const PieceDef& p : kPieces) {
            if (p.mat != m) continue;
            keep.push_back(ShapeMesh(p.shape, p.size, 12, 8));
            Mat4 place =
                out.bones[size_t(p.bone)]->localToWorldMatrix() * glm::translate(Mat4(1.0f), p.centre);
            parts.push_back({keep.back().get(), toBody * place, int(p.bone)});
        }
        GameObject* go = GameObject::Create(kMeshNames[m], body->transform());
        go->layer = layer;
        auto* smr = go->AddComponent<SkinnedMeshRenderer>();
        smr->sharedMesh = Mesh::Merge(parts);
        smr->SetSharedMaterial(mats[m]);
        smr->SetBones(bones);
    }

    // Reach both arms to the rifle held across the chest, keep the local rotations as the
    // hold pose, and put the arms back at rest.
    auto at = [&](B b) { return out.bones[size_t(b)]; };
    Transform* bt = body->transform();
    // Grip points are given in body space and turned into world space for the solver: the right
    // hand 0.3 m ahead, the left further along the barrel.
    Vec3 rightGrip = bt->TransformPoint({0.13f, 1.27f, 0.3f});
    Vec3 leftGrip = bt->TransformPoint({0.08f, 1.32f, 0.45f});
    SolveTwoBoneIK(*at(B::RightUpperArm), *at(B::RightLowerArm), *at(B::RightHand), rightGrip, 1,
                   bt->rotation() * Vec3(1, -1, -0.6f));
    SolveTwoBoneIK(*at(B::LeftUpperArm), *at(B::LeftLowerArm), *at(B::LeftHand), leftGrip, 1,
                   bt->rotation() * Vec3(-1, -1, -0.3f));
    // Palms turned in, so the fingers would close round the grips.
    at(B::RightHand)->SetRotation(bt->rotation() * math::Euler(-90, 0, -80));
    at(B::LeftHand)->SetRotation(bt->rotation() * math::Euler(-90, 0, 80));
    // Local rotations don't depend on where the body stands or faces, which lets one controller
    // serve several players. They must be read after the solver and the hand turns and before the
    // reset at the end.
    out.hold = {at(B::RightUpperArm)->localRotation(), at(B::RightLowerArm)->localRotation(),
                at(B::RightHand)->localRotation(),     at(B::LeftUpperArm)->localRotation(),
                at(B::LeftLowerArm)->localRotation(),  at(B::LeftHand)->localRotation()};

    static const std::shared_ptr<Material> metal = Mat({0.16f, 0.17f, 0.18f, 1}, "GunMetal");
    static const std::shared_ptr<Material> wood = Mat({0.36f, 0.24f, 0.14f, 1}, "GunWood");
    Vec3 handCentre = at(B::RightHand)->TransformPoint({0, -0.06f, 0});
    // The left-hand goal is where the left wrist went when it reached the grip.
    auto mount = [&](GameObject* gun, Vec3 wristGoal, Transform*& grip) {
        // The gun is posed in world space first, its origin in the palm and its barrel along the
        // body's forward, and is then hung on the right hand to follow it.
        gun->transform()->SetPositionAndRotation(handCentre, bt->rotation());
        // A child of the gun, so the left hand's goal moves along with it.
        GameObject* g = GameObject::Create("LHandIK", gun->transform());
        g->transform()->SetPositionAndRotation(wristGoal, at(B::LeftHand)->rotation());
        grip = g->transform();
        gun->transform()->SetParent(at(B::RightHand), true);
    };
    out.rifle = BuildGun("Rifle", bt, 0.3f, true, metal, wood);
    mount(out.rifle, at(B::LeftHand)->position(), out.rifleGrip);
    out.pistol = BuildGun("Pistol", bt, 0.1f, false, metal, wood);
    // The pistol's goal sits beside the right hand, 6 cm to its left and slightly lower, as the
    // short gun has no handguard to reach for.
    mount(out.pistol, handCentre + bt->rotation() * Vec3(-0.06f, -0.02f, 0.02f), out.pistolGrip);
    out.pistol->SetActive(false);

    // The guns hang on the right hand and turn away with it here; they regain their mounted place
    // when the arms take up the recorded hold.
    for (B b :
         {B::RightUpperArm, B::RightLowerArm, B::RightHand, B::LeftUpperArm, B::LeftLowerArm, B::LeftHand})
        at(b)->SetLocalRotation(math::Identity());
    return out;
}

}  // namespace us::content
