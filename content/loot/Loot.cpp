/*
 * Registers a builder under a template name for each kind of pickup, so that level code can place
 * one by instantiating that name. A builder receives an empty root, has Base hang the trigger
 * child on it, sets the fields of the returned LutWeapon that tell what is picked up, then adds
 * boxes under that child. RegisterLoot has to run before a level places its loot.
 */
#include "content/loot/Loot.h"

#include <memory>

#include "engine/core/Core.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "game/data/WeaponsClass.h"
#include "game/weapons/LutWeapon.h"

namespace us::content {

namespace {

// The emission is 40% of the base colour, so a red of 0.85 emits 0.34.
std::shared_ptr<Material> Glow(Color c, const char* name) {
    auto m = std::make_shared<Material>(c, name);
    m->SetColor("_EmissionColor", {c.r * 0.4f, c.g * 0.4f, c.b * 0.4f, 1});
    return m;
}

void Piece(Transform* parent, Vec3 size, Vec3 at, const std::shared_ptr<Material>& m) {
    GameObject* go = GameObject::Create("Shape", parent);
    go->transform()->SetLocalPosition(at);
    auto* mr = go->AddComponent<MeshRenderer>();
    mr->mesh = Mesh::Box(size);
    mr->SetSharedMaterial(m);
}

// The root lies where the loot is placed; its child carries the trigger, the tag and the
// turn, with the shape above the ground.
LutWeapon& Base(GameObject& root) {
    // Pieces are parented to this child, not the root, so they move with its turn while the root
    // keeps the placed position.
    GameObject* lut = GameObject::Create("Lut", root.transform());
    lut->tag = LutWeapon::kTag;
    lut->layer = LayerMask::NameToLayer("Ignore Raycast");
    lut->transform()->SetLocalPosition({0, 0.5f, 0});
    auto* trigger = lut->AddComponent<SphereCollider>();
    // Centred 0.5 up, the sphere spans -0.1 to 1.1 in height and so dips just below the root.
    trigger->radius = 0.6f;
    trigger->isTrigger = true;
    return *lut->AddComponent<LutWeapon>();
}

void BuildAmmo(GameObject& g) {
    // Static, so all ammunition boxes share one material created on the first build.
    static const auto green = Glow({0.25f, 0.45f, 0.2f, 1}, "AmmoBox");
    static const auto brass = Glow({0.85f, 0.65f, 0.2f, 1}, "Brass");
    LutWeapon& l = Base(g);
    l.lutType = LutWeapon::kAmmo;
    Piece(l.transform(), {0.4f, 0.22f, 0.25f}, {0, 0, 0}, green);
    // Rounds stand at x -0.1, 0 and 0.1; centred at 0.17 and 0.12 tall, they start at 0.11, the
    // top of the box.
    for (int i = 0; i < 3; ++i)
        Piece(l.transform(), {0.04f, 0.12f, 0.04f}, {-0.1f + 0.1f * float(i), 0.17f, 0}, brass);
}

void BuildMedical(GameObject& g) {
    static const auto white = Glow({0.92f, 0.92f, 0.9f, 1}, "MedKit");
    static const auto red = Glow({0.8f, 0.08f, 0.08f, 1}, "MedCross");
    LutWeapon& l = Base(g);
    l.lutType = LutWeapon::kMedical;
    Piece(l.transform(), {0.4f, 0.28f, 0.14f}, {0, 0, 0}, white);
    // The cross is 0.16 deep against the case's 0.14, so it stands out 0.01 on both faces instead
    // of coinciding with them.
    Piece(l.transform(), {0.22f, 0.06f, 0.16f}, {0, 0, 0}, red);
    Piece(l.transform(), {0.06f, 0.22f, 0.16f}, {0, 0, 0}, red);
}

void BuildArmor(GameObject& g) {
    static const auto blue = Glow({0.2f, 0.3f, 0.55f, 1}, "Vest");
    LutWeapon& l = Base(g);
    l.lutType = LutWeapon::kArmor;
    Piece(l.transform(), {0.36f, 0.42f, 0.12f}, {0, 0, 0}, blue);
    Piece(l.transform(), {0.1f, 0.12f, 0.12f}, {-0.12f, 0.26f, 0}, blue);
    Piece(l.transform(), {0.1f, 0.12f, 0.12f}, {0.12f, 0.26f, 0}, blue);
}

void BuildWeaponLoot(GameObject& g, int index, const std::string& name) {
    static const auto metal = Glow({0.35f, 0.36f, 0.38f, 1}, "LootGun");
    static const auto wood = Glow({0.45f, 0.3f, 0.16f, 1}, "LootWood");
    LutWeapon& l = Base(g);
    l.lutType = LutWeapon::kWeapon;
    l.weaponName = name;
    // This is the catalogue index, not the catalogue entry's own slot, which only picks the shape
    // below.
    l.slot = index;
    bool longGun = WeaponsClass().wConf[size_t(index)].slot != 0;
    float length = longGun ? 0.8f : 0.3f;
    Piece(l.transform(), {length, 0.08f, 0.06f}, {0, 0.03f, 0}, metal);
    Piece(l.transform(), {0.06f, 0.14f, 0.05f}, {-length * 0.25f, -0.07f, 0}, longGun ? wood : metal);
}

}  // namespace

std::string WeaponLoot(const std::string& weaponName) {
    return "Lut_" + weaponName;
}

void RegisterLoot() {
    Resources::Register(kAmmoLoot, BuildAmmo);
    Resources::Register(kMedicalLoot, BuildMedical);
    Resources::Register(kArmorLoot, BuildArmor);
    const WeaponsClass catalogue;
    for (int i = 0; i < WeaponsClass::kCount; ++i) {
        std::string name = catalogue.wConf[size_t(i)].name;
        // Captures by value, because the builder runs after the loop and the local catalogue are
        // gone.
        Resources::Register(WeaponLoot(name), [i, name](GameObject& g) { BuildWeaponLoot(g, i, name); });
    }
}

}  // namespace us::content
