/*
 * Gives each physics test its own engine and world, and builds objects in two stages: a collider
 * first, then a body on the same object when it has to move. Box alone therefore leaves scenery,
 * while Ball goes on through Body. Time advances by physics steps through Steps.
 */
#pragma once
// Small scenes for the physics tests: an engine with physics installed, and builders for
// static boxes, bodies and triggers.
#include <gtest/gtest.h>

#include "engine/core/Core.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

namespace us::test {

class PhysicsScene : public ::testing::Test {
protected:
    Engine engine;
    // Declared after engine because members initialise in that order and Install needs a
    // constructed engine.
    PhysicsWorld& world = Physics::Install(engine);

    GameObject* Box(const char* name, Vec3 pos, Vec3 size, int layer = 0, bool trigger = false) {
        BuildScope scope;
        GameObject* go = GameObject::Create(name);
        go->layer = layer;
        go->transform()->SetPosition(pos);
        auto* box = go->AddComponent<BoxCollider>();
        box->size = size;
        box->isTrigger = trigger;
        return go;
    }
    Rigidbody* Body(GameObject* go, bool kinematic = false, float mass = 1) {
        BuildScope scope;
        auto* rb = go->AddComponent<Rigidbody>();
        rb->SetMass(mass);
        rb->SetIsKinematic(kinematic);
        return rb;
    }
    Rigidbody* Ball(const char* name, Vec3 pos, float radius = 0.5f, bool kinematic = false, int layer = 0) {
        GameObject* go;
        {
            // This scope ends before Body opens its own, so the sphere is complete when the body
            // is added.
            BuildScope scope;
            go = GameObject::Create(name);
            go->layer = layer;
            go->transform()->SetPosition(pos);
            go->AddComponent<SphereCollider>()->radius = radius;
        }
        return Body(go, kinematic);
    }
    // Centre at -0.5 and 1 m thick puts the top at y = 0.
    GameObject* Ground() { return Box("ground", Vec3(0, -0.5f, 0), Vec3(40, 1, 40)); }
    void Steps(int n) {
        int target = engine.physicsStepCount() + n;
        // The cap counts frames, more than one per step: 50 steps of 0.02 s take about 60 frames
        // at 60 a second, within the 102 allowed.
        engine.RunUntil([&] { return engine.physicsStepCount() >= target; }, n * 2 + 2);
    }
};

}  // namespace us::test
