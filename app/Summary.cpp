/*
 * Builds the JSON summary of a run by walking a table of named functions, one for each field.
 * LevelSummary and SceneSummary choose the table and Build calls its functions, which take their
 * values from RunFacts or from the live scene, statics and preferences at that moment. The scene
 * must therefore still be loaded for its objects to be reported. Objects that are missing give
 * null or a default instead of an error.
 */
#include "app/Summary.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <utility>
#include <vector>

#include "engine/core/Core.h"
#include "game/data/PrefKeys.h"
#include "game/level/HUDProcessing.h"
#include "game/perks/PerksProcessor.h"
#include "game/player/AttackHandler.h"
#include "game/player/PlayerMovement.h"
#include "game/weapons/WeaponManager.h"
#include "game/zombies/RagdollControl_Lite.h"
#include "game/zombies/ZSpawner.h"
#include "game/zombies/ZombieManager.h"

namespace us::app {

namespace {

using Json = nlohmann::ordered_json;
using Field = std::pair<const char*, std::function<Json(const RunFacts&)>>;

const char* StateName(HUDProcessing::Outcome outcome) {
    switch (outcome) {
        case HUDProcessing::Outcome::Won:
            return "won";
        case HUDProcessing::Outcome::Failed:
            return "failed";
        case HUDProcessing::Outcome::Playing:
            break;
    }
    return "playing";
}

// Looked up afresh on each call and null when the scene has no such object, so callers test the
// result and keep no pointer across scenes.
HUDProcessing* Hud() {
    return FindObjectOfType<HUDProcessing>();
}

Json Player() {
    HUDProcessing* hud = Hud();
    PlayerMovement* rig = FindObjectOfType<PlayerMovement>();
    // Null only when both are missing. With a HUD but no rig the object stops after position
    // (null), health and armour.
    if (!hud && !rig) return nullptr;
    Json p = Json::object();
    if (rig) {
        // The body walks; the rig's root stays where it was made.
        Transform* body = rig->animatorObj ? rig->animatorObj->transform() : rig->transform();
        Vec3 at = body->position();
        p["position"] = {Rounded(at.x), Rounded(at.y), Rounded(at.z)};
    } else {
        p["position"] = nullptr;
    }
    p["health"] = hud ? Json(Rounded(hud->f_health)) : Json(nullptr);
    p["armour"] = hud ? Json(Rounded(hud->f_armor)) : Json(nullptr);
    if (!rig) return p;
    p["grenades"] = rig->grenadeCount;
    p["camera"] = PlayerMovement::CamTypeName(rig->camType);
    p["yaw"] = Rounded(rig->rotationX);
    p["pitch"] = Rounded(rig->rotationY);
    p["sprinting"] = rig->sprinting;
    auto* health = rig->GetComponent<AttackHandler>();
    // Without an AttackHandler this is false, not null, unlike slot and weapon below.
    p["dead"] = health && health->isDead;
    auto* wm = rig->GetComponent<WeaponManager>();
    p["slot"] = wm ? Json(wm->weaponNumber) : Json(nullptr);
    p["weapon"] = wm ? Json(wm->HeldName()) : Json(nullptr);
    p["ammo"] = hud ? Json(hud->i_currentAmmo) : Json(nullptr);
    p["clips"] = hud ? Json(hud->i_currentCartridges) : Json(nullptr);
    return p;
}

Json Perks() {
    PerksProcessor* perks = FindObjectOfType<PerksProcessor>();
    if (!perks) return nullptr;
    return {{"charge", Rounded(perks->charge())}, {"armed", perks->perkArmed}, {"used", perks->used()}};
}

Json Zombies() {
    // A dead zombie counts as a corpse until its ragdoll control is marked cleared; one with no
    // ragdoll control stays a corpse. Three living and two dead, one of those cleared, give alive
    // 3 and corpses 1.
    int alive = 0, corpses = 0;
    for (ZombieManager* zm : FindObjectsOfType<ZombieManager>()) {
        if (!zm->isDead) {
            ++alive;
        } else if (!zm->ragdollControl || !zm->ragdollControl->cleared) {
            ++corpses;
        }
    }
    return {{"spawned", ZSpawner::zSpawned},
            {"on_scene", ZSpawner::zombiesTotalOnScene},
            {"on_scene_max", ZSpawner::zombiesOnSceneMax},
            {"alive", alive},
            {"corpses", corpses}};
}

// In the order they are printed.
const std::vector<Field>& LevelFields() {
    // Built on the first call and reused; the functions inside read the state anew each time.
    // Without a HUD kills is 0 and state is "playing", while health is null.
    static const std::vector<Field> fields = {
        {"map", [](const RunFacts& r) { return Json(r.map); }},
        {"zone", [](const RunFacts& r) { return Json(r.zone); }},
        {"seed", [](const RunFacts& r) { return Json(r.seed); }},
        {"goal", [](const RunFacts&) { return Json(ZSpawner::zombiesGoal); }},
        {"kills", [](const RunFacts&) { return Json(Hud() ? Hud()->i_frags : 0); }},
        {"health", [](const RunFacts&) { return Hud() ? Json(Rounded(Hud()->f_health)) : Json(nullptr); }},
        {"state", [](const RunFacts&) { return Json(Hud() ? StateName(Hud()->outcome) : "playing"); }},
        {"stored_result", [](const RunFacts&) { return Json(prefs::kCurrentLocationResult.Get()); }},
        {"time_scale", [](const RunFacts&) { return Json(Rounded(Time::timeScale)); }},
        {"player", [](const RunFacts&) { return Player(); }},
        {"zombies", [](const RunFacts&) { return Zombies(); }},
        {"frag_stat", [](const RunFacts&) { return Json(HUDProcessing::fragStat()); }},
        {"perks", [](const RunFacts&) { return Perks(); }},
        {"frames", [](const RunFacts& r) { return Json(r.frames); }},
    };
    return fields;
}

const std::vector<Field>& SceneFields() {
    static const std::vector<Field> fields = {
        {"scene", [](const RunFacts&) { return Json(SceneManager::GetActiveScene().name()); }},
        {"seed", [](const RunFacts& r) { return Json(r.seed); }},
        {"frames", [](const RunFacts& r) { return Json(r.frames); }},
        {"time", [](const RunFacts&) { return Json(Rounded(Time::time())); }},
    };
    return fields;
}

Json Build(const std::vector<Field>& fields, const RunFacts& run) {
    Json out = Json::object();
    // ordered_json keeps keys in the order they are added, which is what carries the table's order
    // into the output.
    for (const auto& [name, value] : fields)
        out[name] = value(run);
    return out;
}

}  // namespace

double Rounded(double v) {
    // The pause's time scale (0.00001) must not round to 0.
    if (v != 0 && std::abs(v) < 0.001) {
        char text[32];
        // Six significant digits: 0.00001 becomes "1e-05" and reads back as 0.00001, and
        // 0.00012345678 becomes 0.000123457.
        std::snprintf(text, sizeof text, "%.6g", v);
        return std::strtod(text, nullptr);
    }
    // 1.23456 becomes 1234.56, then 1235, then 1.235; halves round away from zero.
    return std::round(v * 1000.0) / 1000.0;
}

Json LevelSummary(const RunFacts& run) {
    return Build(LevelFields(), run);
}
Json SceneSummary(const RunFacts& run) {
    return Build(SceneFields(), run);
}

}  // namespace us::app
