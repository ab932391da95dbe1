/*
 * Builds a walking figure from a table of 16 boxes and animates it in code. BuildRig first makes
 * one bone object per table row, then hangs the visible shapes on the bones in one of two ways,
 * and last adds the component and hands it the bone list. Each frame Update moves the root along
 * its circle and poses the limbs by bone index, so the row order of the table, the part indexes of
 * the skinned mesh and the numbers in Update must change together.
 */
#include "content/demo/DemoRig.h"

#include <cmath>
#include <memory>

#include "engine/core/Core.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SkinnedMeshRenderer.h"

namespace us::content::demo {
namespace {

// Rows name their parent by row number, and a parent must stand above its children, because
// BuildRig looks it up among the bones it has already made.
struct PieceDef {
    const char* name;
    int parent;       // index of the parent bone, -1 for the rig root
    Vec3 joint;       // bone origin in the parent bone's space
    Vec3 size;        // box size
    Vec3 centre;      // box centre in the bone's space
    bool skinColour;  // head and hands
};

// Pelvis, torso, neck, head; arms; legs.
const PieceDef kPieces[16] = {
    {"Pelvis", -1, {0, 1.0f, 0}, {0.36f, 0.2f, 0.22f}, {0, 0, 0}, false},
    {"Torso", 0, {0, 0.1f, 0}, {0.42f, 0.5f, 0.24f}, {0, 0.25f, 0}, false},
    {"Neck", 1, {0, 0.5f, 0}, {0.1f, 0.08f, 0.1f}, {0, 0.04f, 0}, true},
    {"Head", 2, {0, 0.08f, 0}, {0.24f, 0.26f, 0.24f}, {0, 0.13f, 0}, true},
    {"UpperArm_L", 1, {-0.27f, 0.46f, 0}, {0.11f, 0.3f, 0.11f}, {0, -0.15f, 0}, false},
    {"ForeArm_L", 4, {0, -0.3f, 0}, {0.09f, 0.26f, 0.09f}, {0, -0.13f, 0}, false},
    {"Hand_L", 5, {0, -0.26f, 0}, {0.08f, 0.1f, 0.08f}, {0, -0.05f, 0}, true},
    {"UpperArm_R", 1, {0.27f, 0.46f, 0}, {0.11f, 0.3f, 0.11f}, {0, -0.15f, 0}, false},
    {"ForeArm_R", 7, {0, -0.3f, 0}, {0.09f, 0.26f, 0.09f}, {0, -0.13f, 0}, false},
    {"Hand_R", 8, {0, -0.26f, 0}, {0.08f, 0.1f, 0.08f}, {0, -0.05f, 0}, true},
    {"Thigh_L", 0, {-0.11f, -0.08f, 0}, {0.14f, 0.42f, 0.14f}, {0, -0.21f, 0}, false},
    {"Shin_L", 10, {0, -0.42f, 0}, {0.12f, 0.4f, 0.12f}, {0, -0.2f, 0}, false},
    {"Foot_L", 11, {0, -0.4f, 0}, {0.12f, 0.08f, 0.24f}, {0, -0.04f, 0.05f}, false},
    {"Thigh_R", 0, {0.11f, -0.08f, 0}, {0.14f, 0.42f, 0.14f}, {0, -0.21f, 0}, false},
    {"Shin_R", 13, {0, -0.42f, 0}, {0.12f, 0.4f, 0.12f}, {0, -0.2f, 0}, false},
    {"Foot_R", 14, {0, -0.4f, 0}, {0.12f, 0.08f, 0.24f}, {0, -0.04f, 0.05f}, false},
};

}  // namespace

DemoRig* BuildRig(GameObject& root, bool skinned, Color body, Color skin) {
    auto bodyMat = std::make_shared<Material>(body, "RigBody");
    auto skinMat = std::make_shared<Material>(skin, "RigSkin");
    std::vector<Transform*> bones;
    for (const PieceDef& p : kPieces) {
        Transform* parent = p.parent < 0 ? root.transform() : bones[size_t(p.parent)];
        GameObject* bone = GameObject::Create(p.name, parent);
        bone->transform()->SetLocalPosition(p.joint);
        bones.push_back(bone->transform());
    }
    if (skinned) {
        // One mesh for the whole body; each piece's vertices follow its bone.
        std::vector<Mesh::Part> parts;
        // Mesh::Part takes a raw pointer, so this list owns the boxes until Merge has read them.
        std::vector<std::shared_ptr<Mesh>> keep;
        for (int i = 0; i < 16; ++i) {
            keep.push_back(Mesh::Box(kPieces[i].size));
            Mat4 place =
                bones[size_t(i)]->localToWorldMatrix() * glm::translate(Mat4(1.0f), kPieces[i].centre);
            // Takes the piece's world placement back into the root's space, so the mesh comes out
            // the same wherever the root stands. The torso's centre lands at y = 1.0 + 0.1 + 0.25
            // = 1.35.
            Mat4 toRoot = glm::inverse(root.transform()->localToWorldMatrix()) * place;
            parts.push_back({keep.back().get(), toRoot, i});
        }
        auto* smr = root.AddComponent<SkinnedMeshRenderer>();
        smr->sharedMesh = Mesh::Merge(parts);
        smr->SetSharedMaterial(bodyMat);
        smr->SetBones(bones);
    } else {
        for (int i = 0; i < 16; ++i) {
            GameObject* piece = GameObject::Create(std::string(kPieces[i].name) + "_Mesh", bones[size_t(i)]);
            piece->transform()->SetLocalPosition(kPieces[i].centre);
            // The size goes on this child and not on the bone, since a scaled bone would also
            // stretch the bones below it.
            piece->transform()->SetLocalScale(kPieces[i].size);
            auto* mr = piece->AddComponent<MeshRenderer>();
            static const std::shared_ptr<Mesh> unit = Mesh::Box();
            mr->mesh = unit;
            mr->SetSharedMaterial(kPieces[i].skinColour ? skinMat : bodyMat);
        }
    }
    auto* rig = root.AddComponent<DemoRig>();
    rig->bones = bones;
    return rig;
}

void DemoRig::Update() {
    phase += speed * Time::deltaTime();
    float a = phase * math::kDeg2Rad;
    transform()->SetPosition({radius * std::cos(a), 0, radius * std::sin(a)});
    // Walking anticlockwise seen from above: forward is the tangent.
    transform()->SetRotation(math::LookRotation({-std::sin(a), 0, std::cos(a)}));
    // BuildRig fills the list after adding the component; with a short list the figure still
    // circles but keeps its pose.
    if (bones.size() < 16) return;
    // Runs from -1 to 1 and back about once a second (2 pi / 6 = 1.05 s).
    float stride = std::sin(float(Time::time()) * 6.0f);
    bones[4]->SetLocalRotation(math::Euler(35 * stride, 0, 0));
    bones[7]->SetLocalRotation(math::Euler(-35 * stride, 0, 0));
    bones[5]->SetLocalRotation(math::Euler(-20 - 10 * stride, 0, 0));
    bones[8]->SetLocalRotation(math::Euler(-20 + 10 * stride, 0, 0));
    // Each thigh swings against the arm on its own side, as in a natural walk.
    bones[10]->SetLocalRotation(math::Euler(-30 * stride, 0, 0));
    bones[13]->SetLocalRotation(math::Euler(30 * stride, 0, 0));
    // Stays between 0 and 30 degrees, so a knee bends one way only.
    bones[11]->SetLocalRotation(math::Euler(15 + 15 * stride, 0, 0));
    bones[14]->SetLocalRotation(math::Euler(15 - 15 * stride, 0, 0));
    // The absolute value lifts the pelvis twice per stride cycle, from 1.0 to 1.03; the 1.0
    // repeats the pelvis joint height in the table.
    bones[0]->SetLocalPosition({0, 1.0f + 0.03f * std::fabs(stride), 0});
}

}  // namespace us::content::demo
