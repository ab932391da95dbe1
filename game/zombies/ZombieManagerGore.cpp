// How a zombie's damage looks: which skin pieces hide, which loose pieces fall in their place,
// the joints that hold them until they let go, and the blood. Nothing here changes health or
// decides death, and the random draws happen whatever the gore level, so the rules and their
// statistics never depend on what is shown.
#include <algorithm>
#include <cmath>

#include "engine/animation/Animator.h"
#include "engine/physics/ConfigurableJoint.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "game/level/GameEvents.h"
#include "game/zombies/BloodAndGore.h"
#include "game/zombies/BloodPool.h"
#include "game/zombies/ZombieManager.h"

namespace us {
namespace {

constexpr Vec3 kLeft{-1, 0, 0};

// Looks along `v` with the world's up as up.
Quat Along(Vec3 v) {
    return math::LookRotation(v, math::kUp);
}

// Null counts as not shown. For the loose limb pieces this flag is also the record that a limb is
// gone, so it must stay false until the limb comes off.
bool Shown(const GameObject* go) {
    return go && go->activeSelf();
}

void SetShown(GameObject* go, bool on) {
    if (go) go->SetActive(on);
}

ConfigurableJoint* JointOf(GameObject* go) {
    return go ? go->GetComponent<ConfigurableJoint>() : nullptr;
}

}  // namespace

// Returns null at the level "off", for an index outside `bloods` and for an empty slot, so a
// caller that poses the effect must test the result first. A `life` of 0 sets no timed removal.
GameObject* ZombieManager::SpawnBlood(int index, Vec3 at, Quat rotation, Transform* parent, float life) {
    BloodAndGore::Level level = BloodAndGore::Current();
    if (level == BloodAndGore::Off) return nullptr;
    if (index < 0 || index >= int(bloods.size()) || !bloods[size_t(index)]) return nullptr;
    GameObject* fx = Resources::Instantiate(bloods[size_t(index)], at, rotation, parent);
    if (!fx) return nullptr;
    if (level == BloodAndGore::Reduced) {
        // Rates shrink by the share, but a burst keeps at least one particle: at a share of 0.1 a
        // burst of 30 becomes 3, while a burst of 4 rounds to 0 and is raised to 1.
        float share = BloodAndGore::BloodShare(level);
        for (ParticleSystem* ps : fx->GetComponentsInChildren<ParticleSystem>(true)) {
            ps->emission.rateOverTime *= share;
            for (auto& burst : ps->emission.bursts)
                burst.count = std::max(1, int(std::lround(float(burst.count) * share)));
        }
        // Area grows with the square of the size, so the size takes the root: a share of 0.1
        // scales it by about 0.316, and 0.316 squared is about 0.1.
        for (BloodPool* pool : fx->GetComponentsInChildren<BloodPool>(true))
            pool->size *= std::sqrt(share);  // a tenth of the area
    }
    if (life > 0) Destroy(fx, life);
    return fx;
}

void ZombieManager::OmniSpurtLimited(Vec3 hitPoint, Vec3 hitDir) {
    // Real time keeps the one-second gap even when game time is slowed or paused. The stamp is per
    // zombie and is written even if no effect was created.
    float now = float(Time::realtimeSinceStartup());
    if (now - omniSpurtLastTime < 1) return;
    SpawnBlood(4, hitPoint, Along(hitDir));
    omniSpurtLastTime = now;
}

void ZombieManager::TorsoHitSpurt(Vec3 hitPoint, Vec3 hitDir) {
    int k = Random::Range(0, 10);
    // Draws above 4 spray back against `hitDir` with an upward tilt of up to 0.5; the rest go on
    // along `hitDir` with a downward tilt of up to 0.5.
    if (k > 4) {
        // Drawn into locals one at a time: C++ fixes no evaluation order for the operands of a
        // sum, so draws made inside the expression could swap.
        float up = Random::Range(0.0f, 0.5f);
        float side = Random::Range(-0.3f, 0.3f);
        SpawnBlood(2, hitPoint, Along(-hitDir + up * math::kUp + side * glm::cross(math::kUp, hitDir)), nullptr, 1.5f);
    } else {
        float up = Random::Range(-0.5f, 0.0f);
        float side = Random::Range(-0.3f, 0.3f);
        SpawnBlood(0, hitPoint, Along(hitDir + up * math::kUp + side * glm::cross(hitDir, math::kUp)), nullptr, 1.5f);
    }
}

void ZombieManager::LiteHit(Vec3 hitPoint, Vec3 hitDir) {
    float up = Random::Range(-0.5f, 0.5f);
    float side = Random::Range(-1.0f, 1.0f);
    SpawnBlood(6, hitPoint, Along(hitDir + up * math::kUp + side * glm::cross(math::kUp, hitDir)), nullptr, 1.5f);
}

// The spurt goes back against the hit. `s` serves twice, as the spurt's sideways lean and as the
// flow's x direction.
void ZombieManager::LegAndShoulderSpurt(Vec3 hitPoint, Vec3 hitDir, GameObject* bodyPart, bool isFlow) {
    float u = Random::Range(-0.5f, 0.5f);
    float s = Random::Range(-1.0f, 1.0f);
    float t = Random::Range(-1.0f, 1.0f);
    SpawnBlood(6, hitPoint, Along(-hitDir + u * math::kUp + s * glm::cross(math::kUp, hitDir)), nullptr, 1.5f);
    // The roll is made only when `isFlow` is set, and only a draw above 90 adds the flow. It hangs
    // on `bodyPart` so that it moves with the limb, and it gets no timed removal.
    if (isFlow && Random::Range(0, 100) > 90)
        SpawnBlood(5, hitPoint, Along(s * kLeft + t * math::kForward), bodyPart ? bodyPart->transform() : nullptr);
}

void ZombieManager::HeadSpurt(Vec3 hitPoint) {
    Vec3 v = Random::onUnitSphere();
    // Dropping y leaves a level direction with a random heading.
    SpawnBlood(1, hitPoint, Along({v.x, 0, v.z}));
}

void ZombieManager::HeadWound(Vec3 hitPoint) {
    float x = Random::Range(-1.0f, 1.0f);
    float z = Random::Range(-1.0f, 1.0f);
    // Parenting to the head's body makes the flow follow the head as it moves; without that body
    // the effect stays where it was created.
    Rigidbody* head = BodyAt(kHead);
    SpawnBlood(5, hitPoint - 0.1f * math::kUp, Along(x * kLeft + z * math::kForward),
               head ? head->transform() : nullptr);
}

// Swaps the skin at position 11 for the one at 12, then brings out the gut pieces. The positions
// are fixed, so reordering `bodySkins` or `liver` in the template changes what is swapped and what
// flies.
void ZombieManager::GutSpill(Vec3 hitPoint) {
    if (bodySkins.size() > 11 && bodySkins[11]) bodySkins[11]->SetActive(false);
    if (bodySkins.size() > 12 && bodySkins[12]) bodySkins[12]->SetActive(true);
    for (size_t i = 0; i < liver.size(); ++i) {
        GameObject* piece = liver[i].get();
        if (!piece) continue;
        // The first three pieces are only switched on where they hang. With five pieces, 0 to 2
        // stay on the body and 3 and 4 are thrown.
        if (i < 3) {
            piece->SetActive(true);
            continue;
        }
        // Must come before the push: ShowLoose ends the kinematic state, and a kinematic body does
        // not react to forces.
        ShowLoose(piece);
        piece->transform()->SetParent(transform()->root());
        // The blast centre lies one unit from the hit in a random direction, so each piece is
        // thrown its own way.
        Vec3 centre = hitPoint + Random::onUnitSphere();
        if (auto* rb = piece->GetComponent<Rigidbody>()) rb->AddExplosionForce(20, centre, 2, 1, ForceMode::Impulse);
        SpawnBlood(8, piece->transform()->position(), Random::rotation(), piece->transform());
    }
    // Below the full level the pieces are still activated and pushed, but the event reports 0
    // because none of them is drawn.
    GoreEvent("belly", goreShown_ ? int(liver.size()) : 0);
}

void ZombieManager::ShoulderDestruction(GameObject* armSkin, GameObject* shoulderSkin, GameObject* elbowSkin,
                                        GameObject* palmSkin, GameObject* elbowPhys, GameObject* palmPhys,
                                        Rigidbody* handBody) {
    // A shown elbow piece means the arm is already off. Leaving here keeps a second hit from
    // starting another joint routine and more blood.
    if (!elbowPhys || Shown(elbowPhys)) return;
    for (GameObject* skin : {armSkin, shoulderSkin, elbowSkin, palmSkin})
        SetShown(skin, false);
    ShowLoose(elbowPhys);
    if (ConfigurableJoint* joint = JointOf(elbowPhys)) StartRoutine(SetJointLimit(joint, 400, 300));
    SpawnBlood(5, elbowPhys->transform()->position(), Random::rotation(), elbowPhys->transform());
    // The rag doll keeps this body after its skin is hidden, so it changes layer instead of being
    // removed.
    if (handBody) handBody->gameObject()->layer = LayerMask::NameToLayer("noCollision");
    elbowPhys->transform()->SetParent(elbowPhys->transform()->root());
    ConfigurableJoint* palmJoint = JointOf(palmPhys);
    if (!palmJoint) return;
    auto* elbowBody = elbowPhys->GetComponent<Rigidbody>();
    // The palm may have come off earlier through PalmHalfDestruction. Then it stays where it lies,
    // the elbow piece's child at position 1 is hidden and only the joint is tied to the elbow.
    // Otherwise the palm is still hidden and has to be placed on the elbow piece first.
    if (Shown(palmPhys)) {
        if (elbowPhys->transform()->childCount() > 1)
            elbowPhys->transform()->GetChild(1)->gameObject()->SetActive(false);
        palmJoint->SetConnectedBody(elbowBody);
    } else {
        // The false discards the old world pose, since the next two lines set the pose relative to
        // the elbow. Showing the palm comes last, so it starts to fall already placed and joined.
        palmPhys->transform()->SetParent(elbowPhys->transform(), false);
        palmPhys->transform()->SetLocalPosition({0.2622f, 0.0012f, 0.015f});
        palmPhys->transform()->SetLocalEulerAngles({90, -2, -2});
        palmJoint->connectedBody = elbowBody;
        ShowLoose(palmPhys);
    }
}

// The smaller arm loss: the shoulder and elbow skins stay, so ShoulderDestruction can still take
// the rest of the arm later.
void ZombieManager::PalmHalfDestruction(GameObject* armSkin, GameObject* palmSkin, GameObject* palmPhys,
                                        Rigidbody* handBody) {
    if (!palmPhys || Shown(palmPhys)) return;
    SetShown(armSkin, false);
    SetShown(palmSkin, false);
    if (ConfigurableJoint* joint = JointOf(palmPhys)) {
        // Rotation is freed at once so the palm can dangle; the break limits follow from
        // SetJointLimit.
        joint->angularXMotion = joint->angularYMotion = joint->angularZMotion = ConfigurableJointMotion::Free;
        StartRoutine(SetJointLimit(joint, 200, 200));
    }
    if (handBody) handBody->gameObject()->layer = LayerMask::NameToLayer("noCollision");
    Transform* top = armSkin ? armSkin->transform()->root() : transform()->root();
    palmPhys->transform()->SetParent(top);
    ShowLoose(palmPhys);
    SpawnBlood(5, palmPhys->transform()->position(), Random::rotation(), palmPhys->transform());
}

// Only a wound: it hides one skin piece and adds a flow, with no loose piece. DownLegDestruction
// reuses it for the lower leg by passing that leg's skin.
void ZombieManager::UpLegDestruction(GameObject* hitTarget, GameObject* uplegSkin, float sign, bool fatal) {
    if (fatal) return;
    SetShown(uplegSkin, false);
    if (!hitTarget) return;
    if (GameObject* flow = SpawnBlood(5, hitTarget->transform()->position(), Quat(1, 0, 0, 0), hitTarget->transform())) {
        // These local values replace the pose given at creation. Left (-1) gives x = -0.25 turned
        // 180 degrees about x; right (+1) gives x = 0.25 with no turn.
        flow->transform()->SetLocalRotation(math::Euler(sign < 0 ? 180.0f : 0.0f, 0, 0));
        flow->transform()->SetLocalPosition({0.25f * sign, 0, 0});
    }
}

void ZombieManager::DownLegDestruction(GameObject* hitTarget, GameObject* downlegSkin, GameObject* footSkin,
                                       GameObject* downlegPhys, float sign, bool fatal) {
    if (!fatal) {
        UpLegDestruction(hitTarget, downlegSkin, sign, false);
        return;
    }
    // A leg already lost stays lost: later hits on the stump would otherwise drop the same
    // leg again, with fresh gore each time.
    if (Shown(downlegPhys)) return;
    if (hitTarget) hitTarget->layer = LayerMask::NameToLayer("noCollision");
    SetShown(footSkin, false);
    // The wound's hiding of the lower leg is undone when the merged skin is given up after
    // it; a lost leg must not stay on the body beside its loose piece.
    SetShown(downlegSkin, false);
    if (downlegPhys) {
        downlegPhys->transform()->SetParent(downlegPhys->transform()->root());
        ShowLoose(downlegPhys);
        SpawnBlood(8, downlegPhys->transform()->position(), Quat(1, 0, 0, 0), downlegPhys->transform());
    }
    // Stays set from here on in this code; ZombiePlayMakerAction::Update reads it and drops the
    // agent to its crawling speed.
    if (animator) animator->SetBool("crowing", true);
}

// The limits are set one physics step after the piece is shown, and the joint can be gone by then,
// hence the second test. Until a load exceeds a limit the joint holds; past it, the piece lets go
// by itself.
Routine ZombieManager::SetJointLimit(Ref<ConfigurableJoint> joint, float torque, float force) {
    co_await WaitForFixedUpdate();
    if (!joint) co_return;
    joint->breakTorque = torque;
    joint->breakForce = force;
}

// Parts without a case, such as the lower legs, do nothing here.
void ZombieManager::Dismember(int part) {
    // Each limb comes off once; a piece already shown means the limb is gone.
    auto once = [&](GameObject* piece, auto&& destroy) {
        // Comparing before and after reports "lost" only on the change from hidden to shown. A
        // missing piece never counts as shown, so it sends no event.
        bool before = Shown(piece);
        destroy();
        if (!before && Shown(piece)) LimbEvent(part, "lost");
    };
    switch (part) {
        case kLeftShoulder:
            once(LeftElbow_Phys.get(), [&] {
                ShoulderDestruction(LeftArm_Skin.get(), LeftShoulder_Skin.get(), LeftElbow_Skin.get(),
                                    LeftPalm_Skin.get(), LeftElbow_Phys.get(), LeftPalm_Phys.get(),
                                    BodyAt(kLeftShoulder));
            });
            break;
        case kRightShoulder:
            once(RightElbow_Phys.get(), [&] {
                ShoulderDestruction(RightArm_Skin.get(), RightShoulder_Skin.get(), RightElbow_Skin.get(),
                                    RightPalm_Skin.get(), RightElbow_Phys.get(), RightPalm_Phys.get(),
                                    BodyAt(kRightShoulder));
            });
            break;
        case kLeftArm:
            once(LeftPalm_Phys.get(), [&] {
                PalmHalfDestruction(LeftArm_Skin.get(), LeftPalm_Skin.get(), LeftPalm_Phys.get(), BodyAt(kLeftArm));
            });
            break;
        case kRightArm:
            once(RightPalm_Phys.get(), [&] {
                PalmHalfDestruction(RightArm_Skin.get(), RightPalm_Skin.get(), RightPalm_Phys.get(),
                                    BodyAt(kRightArm));
            });
            break;
        case kLeftUpLeg:
        case kRightUpLeg: {
            Rigidbody* rb = BodyAt(part);
            UpLegDestruction(rb ? rb->gameObject() : nullptr,
                             part == kLeftUpLeg ? LeftUpLeg_Skin.get() : RightUpLeg_Skin.get(),
                             part == kLeftUpLeg ? -1.0f : 1.0f, false);
            // Upper legs have no loose piece to mark them as done, so this event goes out on every
            // call, unlike "lost".
            LimbEvent(part, "wounded");
            break;
        }
        default:
            break;
    }
}

void ZombieManager::ShowLoose(GameObject* piece) {
    if (!piece) return;
    piece->SetActive(true);
    // The rag doll's first frame made every body under the zombie kinematic; a loose piece
    // falls on its own.
    if (auto* rb = piece->GetComponent<Rigidbody>()) {
        rb->SetIsKinematic(false);
        rb->WakeUp();
    }
}

void ZombieManager::HideGoreFromView() {
    // The answer is stored because GutSpill reads it later when it counts the pieces it reports.
    goreShown_ = BloodAndGore::Current() == BloodAndGore::Full;
    if (goreShown_) return;
    auto hide = [](GameObject* root) {
        if (!root) return;
        // Renderers are switched off rather than objects, so the active flags that mark lost
        // limbs, the physics and the events work as at the full level. The true includes inactive
        // objects, which the loose pieces still are before they come off.
        for (Renderer* r : root->GetComponentsInChildren<Renderer>(true))
            r->SetEnabled(false);
    };
    for (auto& skin : bodySkins)
        hide(skin.get());
    for (auto* piece : {RightElbow_Phys.get(), RightPalm_Phys.get(), LeftElbow_Phys.get(), LeftPalm_Phys.get(),
                        RightDownLeg_Phys.get(), LeftDownLeg_Phys.get()})
        hide(piece);
    for (auto& piece : liver)
        hide(piece.get());
}

void ZombieManager::LimbEvent(int part, const char* state) {
    GameEvents::Emit("limb", {{"id", id}, {"part", BodyPartName(part)}, {"state", state}});
}

void ZombieManager::GoreEvent(const char* what, int pieces) {
    GameEvents::Emit("gore", {{"id", id},
                              {"what", what},
                              {"pieces", pieces},
                              {"level", BloodAndGore::Name(BloodAndGore::Current())}});
}

}  // namespace us
