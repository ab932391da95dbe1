/*
 * Covers calling component methods by name: on one object, up or down the object tree, and after a
 * delay. A component type lists its receivers in a static Messages function that fills a
 * MessageTable, and senders use the names given there. SendMessage and its relatives run the
 * receivers before they return, while Invoke and InvokeRepeating need engine frames to pass. The
 * receivers write to got, which the tests then compare.
 */
#include <gtest/gtest.h>

#include "engine/core/Core.h"

namespace us::test {
namespace {

// Each receiver adds a tag with the data worth checking: the object's name, the argument cut to a
// whole number, or the frame number. Entries stand in the order of the calls.
class Receiver : public Component {
public:
    std::vector<std::string> got;
    static void Messages(MessageTable& m) {
        m.On("Ping", &Receiver::Ping);
        // The name senders use is independent of the method's own name: GrenadeExplosion runs
        // Blast.
        m.On("GrenadeExplosion", &Receiver::Blast);
        m.On("SetDead", &Receiver::SetDead);
        m.On("Count", &Receiver::Count);
    }
    void Ping() { got.push_back("Ping:" + name()); }
    void Blast(Vec3 at) { got.push_back("Blast:" + std::to_string(int(at.x))); }
    void SetDead() { got.push_back("SetDead@" + std::to_string(Time::frameCount())); }
    void Count(float f) { got.push_back("Count:" + std::to_string(int(f))); }
};

// A derived receiver keeps its base's receivers.
class LoudReceiver : public Receiver {};

// Create it after an Engine, as the test below does, since its constructor makes game objects.
struct Tree {
    // root - mid - leaf, plus an inactive child of mid.
    Receiver *root, *mid, *leaf, *hidden;
    Tree() {
        root = GameObject::Create("root")->AddComponent<Receiver>();
        // LoudReceiver has no Messages of its own, so the cases that reach mid also prove that
        // receivers are inherited.
        mid = GameObject::Create("mid", root->transform())->AddComponent<LoudReceiver>();
        leaf = GameObject::Create("leaf", mid->transform())->AddComponent<Receiver>();
        hidden = GameObject::Create("hidden", mid->transform())->AddComponent<Receiver>();
        hidden->gameObject()->SetActive(false);
    }
    // Names come in the fixed order root, mid, leaf, hidden, not in the order of the calls, and
    // each is followed by a space. Expected strings must match both, as in "root mid leaf " for a
    // message that starts at leaf.
    std::string Who() const {
        std::string s;
        for (auto* r : {root, mid, leaf, hidden})
            if (!r->got.empty()) s += r->name() + " ";
        return s;
    }
};

TEST(Messages, SendUpwardsAndBroadcastReachExactlyTheRightComponents) {
    struct Case {
        const char* how;
        std::function<int(Tree&)> send;
        std::string reached;
    };
    std::vector<Case> cases = {
        {"send", [](Tree& t) { return t.mid->gameObject()->SendMessage("Ping"); }, "mid "},
        {"upwards", [](Tree& t) { return t.leaf->gameObject()->SendMessageUpwards("Ping"); },
         "root mid leaf "},
        {"broadcast", [](Tree& t) { return t.mid->gameObject()->BroadcastMessage("Ping"); }, "mid leaf "},
        {"inactive target",
         [](Tree& t) {
             return t.hidden->gameObject()->SendMessage("Ping", {}, SendMessageOptions::DontRequireReceiver);
         },
         ""},
    };
    for (auto& c : cases) {
        // A new engine and tree for each case means got starts empty, so one case cannot leave
        // names behind for the next.
        Engine engine;
        Tree t;
        c.send(t);
        EXPECT_EQ(t.Who(), c.reached) << c.how;
    }
}

// A subclass with a table of its own: it includes its base's, replaces one receiver and
// adds another; the base class's own table is left as it was.
class ArmouredReceiver : public Receiver {
public:
    static void Messages(MessageTable& m) {
        // The base's entries go in first so that the later Ping replaces the inherited one. In the
        // opposite order the base's Ping would take its place again.
        Receiver::Messages(m);
        m.On("Ping", &ArmouredReceiver::Shrug);
        m.On("Armour", &ArmouredReceiver::Shrug);
    }
    void Shrug() { got.push_back("Shrug"); }
};

TEST(Messages, ASubclassTableIncludesItsBasesAndMayReplaceAReceiver) {
    Engine engine;
    auto* armoured = GameObject::Create("a")->AddComponent<ArmouredReceiver>();
    auto* plain = GameObject::Create("p")->AddComponent<Receiver>();
    for (GameObject* go : {armoured->gameObject(), plain->gameObject()}) {
        go->SendMessage("Ping");
        go->SendMessage("GrenadeExplosion", Vec3(2, 0, 0));
        // Only the armoured object has this receiver, so the message is optional; for the plain
        // one a required message would log an error. The armoured object thus records Shrug, the
        // inherited Blast:2, and Shrug again.
        go->SendMessage("Armour", {}, SendMessageOptions::DontRequireReceiver);
    }
    EXPECT_EQ(armoured->got, (std::vector<std::string>{"Shrug", "Blast:2", "Shrug"}));
    EXPECT_EQ(plain->got, (std::vector<std::string>{"Ping:p", "Blast:2"}));
}

TEST(Messages, MissingRequiredReceiverIsAnErrorAndOptionalIsSilent) {
    LogCapture logs;
    Engine engine;
    GameObject* go = GameObject::Create("plain");
    // The optional message goes first, because the check for zero errors would fail once the
    // required one has logged its own.
    EXPECT_EQ(go->SendMessage("Nobody", {}, SendMessageOptions::DontRequireReceiver), 0);
    EXPECT_EQ(logs.Count(LogLevel::Error), 0);
    // Without options a receiver is required. The error text says SendMessage even for a
    // broadcast.
    EXPECT_EQ(go->BroadcastMessage("Nobody"), 0);
    EXPECT_TRUE(logs.Contains("SendMessage Nobody has no receiver!", LogLevel::Error));
}

TEST(Messages, ArgumentsReachTheirReceiversAndWrongKindsAreRefused) {
    LogCapture logs;
    Engine engine;
    auto* r = GameObject::Create("r")->AddComponent<Receiver>();
    r->gameObject()->SendMessage("GrenadeExplosion", Vec3(4, 0, 0));
    r->gameObject()->SendMessage("Count", 3);  // an int widens to a float receiver
    EXPECT_EQ(r->got, (std::vector<std::string>{"Blast:4", "Count:3"}));
    // A string cannot become a Vec3, so the receiver is not run and the call returns 0.
    EXPECT_EQ(r->gameObject()->SendMessage("GrenadeExplosion", std::string("x")), 0);
    EXPECT_TRUE(logs.Contains("wrong type", LogLevel::Error));
}

TEST(Messages, InvokeFiresAfterItsScaledDelayAndNotWhenCancelled) {
    Engine engine;
    auto* r = GameObject::Create("r")->AddComponent<Receiver>();
    Time::timeScale = 0.5f;
    r->Invoke("SetDead", 0.5f);  // one real second at half speed
    EXPECT_TRUE(r->IsInvoking("SetDead"));
    // A frame adds 1/60 s at half speed, or 1/120 s of scaled time, so 0.5 s is reached on frame
    // 60. After 59 frames nothing may have fired; the next two include the frame on which it does.
    engine.RunFrames(59);
    EXPECT_TRUE(r->got.empty());
    engine.RunFrames(2);
    EXPECT_EQ(r->got, (std::vector<std::string>{"SetDead@60"}));
    EXPECT_FALSE(r->IsInvoking("SetDead"));

    r->got.clear();
    r->Invoke("SetDead", 0.1f);
    r->CancelInvoke("SetDead");
    // The delay of 0.1 scaled seconds would be over after about 12 frames, so 60 leave ample time
    // for a call that was not cancelled to show up.
    engine.RunFrames(60);
    EXPECT_TRUE(r->got.empty());
}

TEST(Messages, InvokeRepeatingAndDestructionEndDelayedCalls) {
    LogCapture logs;
    Engine engine;
    auto* r = GameObject::Create("r")->AddComponent<Receiver>();
    r->InvokeRepeating("Ping", 0.0f, 0.25f);
    engine.RunSeconds(1.0);
    EXPECT_EQ(r->got.size(), 5u);  // at 0, 0.25, 0.5, 0.75 and 1.0
    Destroy(r->gameObject());
    // Calls would still fall due every quarter second here. A silent log shows that the repeat
    // ended with its object; r itself must not be read after the destruction.
    engine.RunSeconds(1.0);
    EXPECT_EQ(logs.Count(LogLevel::Error), 0);
}

TEST(Messages, InvokeOfAnUnknownMethodIsReported) {
    LogCapture logs;
    Engine engine;
    auto* r = GameObject::Create("r")->AddComponent<Receiver>();
    r->Invoke("Missing", 0);
    // Even a delay of 0 is given a frame to come due. The message then names both the object and
    // the method, as r.Missing.
    engine.Frame();
    EXPECT_TRUE(logs.Contains("Trying to Invoke method: r.Missing couldn't be called.", LogLevel::Error));
}

}  // namespace
}  // namespace us::test
