#pragma once
// The player's rig from its real template on a small scene: a floor (its top at y = 0), and
// on demand a raised deck with a ledge and a wall. Frames are stepped by hand and the tests
// look at what a player could see: where the body went, the camera, the log and the events.
#include <string>

#include "content/rig/PlayerRig.h"
#include "engine/animation/Animator.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Camera.h"
#include "game/MessageNames.h"
#include "game/data/PrefKeys.h"
#include "game/level/GameEvents.h"
#include "game/level/HUDProcessing.h"
#include "game/zombies/ZSpawner.h"
#include "game/player/AttackHandler.h"
#include "game/player/PlayerMovement.h"
#include "game/player/ZPlayerInput.h"
#include "tests/game/GameFixture.h"

namespace us::test {

struct PlayerFixture : GameFixture {
    GameObject* rig = nullptr;
    PlayerMovement* pm = nullptr;
    ZPlayerInput* zi = nullptr;
    AttackHandler* health = nullptr;

    explicit PlayerFixture(bool spawn = true) {
        content::RegisterPlayerRig();
        // A level still being played: zombies left to kill (no goal would be won at once)
        // and a store that has seen a level before (no help opening at the start).
        ZSpawner::zombiesGoal = 10;
        prefs::kFirstTimeLaunch.Set(1);
        Block("Floor", {0, -0.5f, 0}, {80, 1, 80});
        if (spawn) Spawn({0, 0, 0});
    }

    static GameObject* Block(const char* name, Vec3 centre, Vec3 size, int layer = 0) {
        BuildScope scope;
        GameObject* go = GameObject::Create(name);
        go->layer = layer;
        go->transform()->SetPosition(centre);
        go->AddComponent<BoxCollider>()->size = size;
        return go;
    }

    void Spawn(Vec3 at) {
        rig = Resources::Instantiate("Mult_MainPlayerLocal_S", at, math::Identity());
        pm = rig->GetComponent<PlayerMovement>();
        zi = rig->GetComponent<ZPlayerInput>();
        health = rig->GetComponent<AttackHandler>();
        engine.Frame();
        // Play on as if the level's opening objective had been dismissed: an open panel holds
        // the guns and frees the pointer, which is not what these tests are about.
        if (auto* hud = rig->GetComponentInChildren<HUDProcessing>()) hud->CancelInvoke(msg::kShowObjective);
    }

    Transform* Body() const { return pm->animatorObj->transform(); }
    Vec3 Feet() const { return Body()->position(); }
    Animator* Anim() const { return pm->anim.get(); }
    Camera* Cam() const { return pm->mainCamera.get(); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            engine.Frame();
    }
    void Seconds(double s) { engine.RunSeconds(s); }
    int Logged(std::string_view text) const {
        int n = 0;
        for (const auto& l : logs.Lines())
            n += l.text == text;
        return n;
    }
    static int Events(const std::string& type) { return int(GameEvents::OfType(type).size()); }
};

}  // namespace us::test
