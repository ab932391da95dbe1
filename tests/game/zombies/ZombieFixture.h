#pragma once
// A flat ground with its navigation mesh, the real zombie templates, and a stand-in player:
// a body-sized box tagged "Player" on the player's layer. Frames are stepped by hand and the
// tests look at what a player could see: where zombies go, how they fall, the events.
#include <string>
#include <vector>

#include "content/zombies/ZombieTemplates.h"
#include "engine/animation/Animator.h"
#include "engine/navigation/NavigationSystem.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "game/level/GameEvents.h"
#include "game/zombies/RagdollControl_Lite.h"
#include "game/zombies/ZombieManager.h"
#include "game/zombies/ZombiePlayMakerAction.h"
#include "tests/game/GameFixture.h"

namespace us::test {

struct ZombieFixture : GameFixture {
    explicit ZombieFixture(float ground = 160) {
        content::RegisterZombieTemplates();
        Block("Ground", {0, -0.5f, 0}, {ground, 1, ground});
        NavigationSystem::Current()->Build();
        start = Time::time();
        GameEvents::LevelStarted("test", 0);
    }
    double start = 0;  // engine time of the events' zero

    static GameObject* Block(const char* name, Vec3 centre, Vec3 size, int layer = 0) {
        BuildScope scope;
        GameObject* go = GameObject::Create(name);
        go->layer = layer;
        go->transform()->SetPosition(centre);
        go->AddComponent<BoxCollider>()->size = size;
        return go;
    }

    // Something to chase: stands where it is put, seen and struck like a player's body.
    GameObject* Target(Vec3 at) {
        GameObject* go = Block("Target", at, {0.6f, 1.8f, 0.6f}, LayerMask::NameToLayer("Player"));
        go->GetComponent<BoxCollider>()->center = {0, 0.9f, 0};
        go->transform()->SetPosition(at);
        go->tag = "Player";
        return go;
    }

    ZombieManager* Zombie(Vec3 at, float yawDegrees = 0, const std::string& kind = "ZMan_mult") {
        GameObject* z = Resources::Instantiate(kind + "_mob", at, math::Euler(0, yawDegrees, 0));
        return z ? z->GetComponent<ZombieManager>() : nullptr;
    }

    static GameObject* Part(ZombieManager* zm, int part) { return zm->bodies[size_t(part)]->gameObject(); }
    static ZombiePlayMakerAction* Senses(ZombieManager* zm) {
        return zm->GetComponent<ZombiePlayMakerAction>();
    }
    static Vec3 Feet(ZombieManager* zm) { return Senses(zm)->ragdoll_root->transform()->position(); }

    // A shot from straight ahead of the zombie, 5 m off, at the part's centre.
    static void Shoot(ZombieManager* zm, int part, int code) {
        GameObject* p = Part(zm, part);
        Vec3 at = p->GetComponent<Rigidbody>()->worldCenterOfMass();
        Vec3 from = at + zm->forwardSensor->transform()->forward() * 5.0f;
        zm->BulletImpact(from, at, p, code, math::Normalize(from - at));
    }

    void Seconds(double s) { engine.RunSeconds(s); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            engine.Frame();
    }
    static int Events(const std::string& type) { return int(GameEvents::OfType(type).size()); }
    // This zombie's events of a type.
    static std::vector<GameEvent> EventsOf(const ZombieManager* zm, const std::string& type) {
        std::vector<GameEvent> out;
        for (const GameEvent& e : GameEvents::OfType(type))
            if (e.fields.value("id", -1) == zm->id) out.push_back(e);
        return out;
    }
    // Engine time of the first event of this type, or -1.
    double FirstTime(const std::string& type) const {
        auto e = GameEvents::OfType(type);
        return e.empty() ? -1 : e.front().t + start;
    }
};

}  // namespace us::test
