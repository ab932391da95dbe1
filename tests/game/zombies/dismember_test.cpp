/*
 * Shoots a zombie in scripted ways and checks what comes off it, what stays drawn and what gets
 * counted. Small helpers turn the zombie's state and the global event log into plain lists that
 * the tests compare whole, so the order within those lists matters. The table-driven test replays
 * prior hits, takes a baseline, fires one more hit and judges that hit against the baseline.
 * Single tests cover crawling, joints, the limit on bursts and the end of effects, and the last
 * group repeats one seeded fight at two gore levels and compares the outcomes.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/physics/ConfigurableJoint.h"
#include "engine/render/BloodOverlay.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "game/data/PrefKeys.h"
#include "game/level/HUDProcessing.h"
#include "game/zombies/BloodAndGore.h"
#include "tests/CaseNames.h"
#include "tests/game/zombies/ZombieFixture.h"

namespace us::test {
namespace {

// The part is the same index that the tests use into zm->bodies. The code goes to
// ZombieFixture::Shoot as it is and decides how much the hit does: in the cases below one 1000
// after another takes a lower leg, while 556 needs five.
struct Hit {
    int part;
    int code;
};

// The loose pieces by name, as the zombie holds them.
GameObject* Loose(ZombieManager* zm, const std::string& name) {
    // Built afresh at each call, because the pointers belong to the zombie passed in. A misspelt
    // name makes at() throw instead of handing back null.
    std::map<std::string, GameObject*> all = {
        {"LeftElbow_Phys", zm->LeftElbow_Phys.get()},     {"RightElbow_Phys", zm->RightElbow_Phys.get()},
        {"LeftPalm_Phys", zm->LeftPalm_Phys.get()},       {"RightPalm_Phys", zm->RightPalm_Phys.get()},
        {"LeftDownLeg_Phys", zm->LeftDownLeg_Phys.get()}, {"RightDownLeg_Phys", zm->RightDownLeg_Phys.get()}};
    return all.at(name);
}

// The result follows the order of this list, elbows, palms, lower legs, left before right, and
// expected values must be written in that order. It reads each piece's own active flag, so a hand
// hanging on an arm is judged apart from that arm.
std::vector<std::string> ShownLoose(ZombieManager* zm) {
    std::vector<std::string> out;
    for (const char* n : {"LeftElbow_Phys", "RightElbow_Phys", "LeftPalm_Phys", "RightPalm_Phys", "LeftDownLeg_Phys",
                          "RightDownLeg_Phys"})
        if (Loose(zm, n)->activeSelf()) out.push_back(n);
    return out;
}

// Positions come out ascending, so an expected list must be sorted too.
std::vector<int> HiddenSkins(ZombieManager* zm) {
    std::vector<int> out;
    for (size_t i = 0; i < zm->bodySkins.size(); ++i)
        if (!zm->bodySkins[i]->activeSelf()) out.push_back(int(i));
    return out;
}

// Joins two fields into strings such as "leftArm lost", in the order the log gives them. Nothing
// filters by zombie, so a test with two zombies gets the limbs of both.
std::vector<std::string> LimbEvents() {
    std::vector<std::string> out;
    for (const GameEvent& e : GameEvents::OfType("limb"))
        out.push_back(e.fields["part"].get<std::string>() + " " + e.fields["state"].get<std::string>());
    return out;
}

// Blood effects the zombie made, by position, counted through stand-in templates.
struct BloodCount {
    // Reading a position that was not made yet inserts a zero, so a baseline can be read before
    // the first effect.
    std::map<int, int> made;
    // Points each filled slot at a template of its own whose callback counts under the slot's
    // position. The callback keeps a pointer to this object, which must therefore neither move nor
    // go away while the zombie can still bleed. Call it before the first shot, or the effects made
    // earlier are missed.
    void Install(ZombieManager* zm) {
        for (int i = 0; i < int(zm->bloods.size()); ++i) {
            // An empty slot stays empty, so the zombie gains no effect that it did not have.
            if (!zm->bloods[size_t(i)]) continue;
            std::string name = "CountedBlood" + std::to_string(i);
            Resources::Register(name, [this, i](GameObject&) { ++made[i]; });
            zm->bloods[size_t(i)] = Prefab{name};
        }
    }
};

// The limb events and gore pieces are differences over the last hit, but the shown pieces, hidden
// skins and statistics are totals that include what the prior hits did.
struct DismemberCase {
    const char* name;
    std::vector<Hit> before;  // the prior state
    Hit hit;
    std::vector<std::string> shown;  // loose pieces shown after the hit
    std::vector<int> hidden;         // skin positions hidden after the hit
    std::vector<std::string> limbs;  // limb events of the hit alone
    int goreBits;                    // gore pieces (effect 8) of the hit alone
    std::map<std::string, int> stats;
};

// GoogleTest finds this by the argument's namespace and prints the name instead of the raw bytes
// of the case.
void PrintTo(const DismemberCase& c, std::ostream* os) {
    *os << c.name;
}

class Dismemberment : public ::testing::TestWithParam<DismemberCase> {};

TEST_P(Dismemberment, ShowsAndHidesItsPiecesAndCountsItsStatistics) {
    const DismemberCase& c = GetParam();
    ZombieFixture f;
    ZombieManager* zm = f.Zombie({0, 0, 0});
    BloodCount blood;
    blood.Install(zm);
    f.Frames(2);
    for (const Hit& h : c.before) {
        ZombieFixture::Shoot(zm, h.part, h.code);
        // Longer than the second within which a further hit makes no burst of its own, so the
        // prior hits do not run into each other or into the hit under test.
        f.Seconds(1.1);
    }
    // The baseline must be read after the last prior hit and before the tested one. For the second
    // fatal hit on a lower leg, the wound from the first lies before this mark and only "rightLeg
    // lost" is left after it.
    size_t limbsBefore = LimbEvents().size();
    int goreBefore = blood.made[8];
    ZombieFixture::Shoot(zm, c.hit.part, c.hit.code);
    f.Seconds(2);  // past a headshot's delayed death, short of a torn belly's

    EXPECT_EQ(ShownLoose(zm), c.shown);
    EXPECT_EQ(HiddenSkins(zm), c.hidden);
    // Looks at the tested hit alone, which is enough as long as no case puts a head hit among its
    // prior ones.
    EXPECT_EQ(zm->hair_Skin->activeSelf(), c.hit.part != kHead);
    std::vector<std::string> limbs = LimbEvents();
    EXPECT_EQ(std::vector<std::string>(limbs.begin() + long(limbsBefore), limbs.end()), c.limbs);
    EXPECT_EQ(blood.made[8] - goreBefore, c.goreBits);
    // Together with the 2 s above, a belly gets 13 s to kill and other cases 2.5 s. Without the
    // longer wait its frag would not be counted yet.
    f.Seconds(c.hit.part == kLowTorso ? 11 : 0.5);  // a torn belly kills later
    std::map<std::string, int> stats;
    // Counters at zero are dropped, so an empty expected map means that nothing was counted,
    // whether or not the keys exist.
    for (auto& [k, v] : HUDProcessing::fragStat())
        if (v) stats[k] = v;
    EXPECT_EQ(stats, c.stats);
}

// A hit on this part takes off the palm piece, hence the name. The arm as a whole goes with the
// shoulder part below.
constexpr Hit kLeftHand{kLeftArm, 556};
// A wound alone keeps the merged skin: every piece stays hidden.
const std::vector<int> kEverySkin = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21};
constexpr Hit kLeftArmOff{kLeftShoulder, 556};

// Where a limb comes off or a thigh opens, positions 1, 12 and 21 are hidden and the limb adds its
// own: 5 and 6 for the left hand, 3 to 6 for the left arm, 13 and 15 for the left lower leg. A
// belly hides 11 but keeps 12, and a head hides 2 and 12 but keeps 1 and 21. A lower leg that is
// only wounded leaves all 22 hidden.
INSTANTIATE_TEST_SUITE_P(
    Zombie, Dismemberment,
    ::testing::Values(
        DismemberCase{"a forearm hit loses the hand",
                      {},
                      {kLeftArm, 44},
                      {"LeftPalm_Phys"},
                      {1, 5, 6, 12, 21},
                      {"leftArm lost"},
                      0,
                      {}},
        DismemberCase{"a shoulder hit loses the arm with its hand",
                      {},
                      {kRightShoulder, 556},
                      {"RightElbow_Phys", "RightPalm_Phys"},
                      {1, 7, 8, 9, 10, 12, 21},
                      {"rightShoulder lost"},
                      0,
                      {}},
        DismemberCase{"the shoulder after the hand",
                      {kLeftHand},
                      kLeftArmOff,
                      {"LeftElbow_Phys", "LeftPalm_Phys"},
                      {1, 3, 4, 5, 6, 12, 21},
                      {"leftShoulder lost"},
                      0,
                      {}},
        DismemberCase{"the hand after the shoulder changes nothing",
                      {kLeftArmOff},
                      kLeftHand,
                      {"LeftElbow_Phys", "LeftPalm_Phys"},
                      {1, 3, 4, 5, 6, 12, 21},
                      {},
                      0,
                      {}},
        DismemberCase{"a broken shoulder hit again changes nothing",
                      {kLeftArmOff},
                      kLeftArmOff,
                      {"LeftElbow_Phys", "LeftPalm_Phys"},
                      {1, 3, 4, 5, 6, 12, 21},
                      {},
                      0,
                      {}},
        DismemberCase{"a thigh hit opens a wound", {}, {kRightUpLeg, 38}, {}, {1, 12, 20, 21}, {"rightUpLeg wounded"}, 0, {}},
        DismemberCase{"the first hit on a lower leg wounds it",
                      {},
                      {kLeftLeg, 556},
                      {},
                      kEverySkin,
                      {"leftLeg wounded"},
                      0,
                      {}},
        DismemberCase{"a second fatal hit loses the lower leg",
                      {{kRightLeg, 1000}},
                      {kRightLeg, 1000},
                      {"RightDownLeg_Phys"},
                      {1, 12, 17, 19, 21},
                      {"rightLeg lost"},
                      1,
                      {}},
        DismemberCase{"the fifth ordinary hit loses the lower leg",
                      {{kLeftLeg, 556}, {kLeftLeg, 556}, {kLeftLeg, 556}, {kLeftLeg, 556}},
                      {kLeftLeg, 556},
                      {"LeftDownLeg_Phys"},
                      {1, 12, 13, 15, 21},
                      {"leftLeg lost"},
                      1,
                      {}},
        DismemberCase{"a lost lower leg is not lost again",
                      {{kLeftLeg, 1000}, {kLeftLeg, 1000}},
                      {kLeftLeg, 1000},
                      {"LeftDownLeg_Phys"},
                      {1, 12, 13, 15, 21},
                      {},
                      0,
                      {}},
        DismemberCase{"a torn belly spills the guts and kills later",
                      {},
                      {kLowTorso, 1000},
                      {},
                      {1, 11, 21},
                      {},
                      3,
                      {{"frags", 1}}},
        DismemberCase{"a headshot takes the head and its hair",
                      {},
                      {kHead, 442},
                      {},
                      {2, 12},
                      {},
                      0,
                      {{"frags", 1}, {"frags_shotgun", 1}, {"headshots", 1}}}),
    PrintedCaseName());

TEST(ZombieGore, ALostLegMakesTheZombieCrawlAndStopsItsHitReactions) {
    ZombieFixture f;
    ZombieManager* zm = f.Zombie({0, 0, 0});
    f.Frames(2);
    // The same hit is fired twice: the first only wounds the leg, the second takes it off, and the
    // flag must change between the two. No frame runs in between, so the change has to happen
    // within the hit itself.
    ZombieFixture::Shoot(zm, kLeftLeg, 1000);
    EXPECT_FALSE(zm->animator->GetBool("crowing")) << "a wound does not";
    ZombieFixture::Shoot(zm, kLeftLeg, 1000);
    EXPECT_TRUE(zm->animator->GetBool("crowing"));
    EXPECT_EQ(zm->bodies[kLeftLeg]->gameObject()->layer, LayerMask::NameToLayer("noCollision"));
    // Time must move on before the next hit, or a reaction that stamped the current time could
    // leave the value equal and go unnoticed.
    f.Seconds(1);
    float last = zm->lastHitTime;
    ZombieFixture::Shoot(zm, kHips, 38);
    EXPECT_EQ(zm->lastHitTime, last) << "no hit reaction while crawling";
}

// Chasing a player straight ahead, with or without a lower leg: the crawler's pace is what its
// hands pull, each hand once a cycle over its reach along the heading, not the walker's.
TEST(ZombieGore, ACrawlerChasesAtThePaceItsHandsPull) {
    // Two independent measures of the same pace: how far the body really went, and how far its
    // hands reached.
    struct Run {
        float speed = 0;
        float pulled = 0;  // metres a second the two hands' strokes account for
    };
    // Each run builds its own fixture, so the walker and the crawler start from the same place
    // with nothing left over from the run before.
    auto chase = [](bool legLost, const std::string& kind) {
        ZombieFixture f;
        // Far enough ahead that the zombie is still on its way while it is measured.
        f.Target({0, 0, 40});
        ZombieManager* zm = f.Zombie({0, 0, 0}, 0, kind);
        f.Frames(2);
        if (legLost)
            for (int i = 0; i < 2; ++i)
                ZombieFixture::Shoot(zm, kLeftLeg, 1000);
        f.Seconds(5);  // under way, past the first sight check
        EXPECT_EQ(ZombieFixture::Senses(zm)->mode, ZombiePlayMakerAction::Mode::chase);
        const AnimatorStateInfo state = zm->animator->GetCurrentAnimatorStateInfo(0);
        // The cycle below comes from the current state, so a crawler in another state would be
        // measured over the wrong clip.
        EXPECT_EQ(state.IsName("Crawl"), legLost);
        // Real seconds for one pass of the clip. A clip of 2 s in a state at speed 1 with the
        // animator at 0.8 takes 2 / 0.8 = 2.5 s. The animator's speed has to be in it because it
        // differs from zombie to zombie.
        const double cycle = state.length / (state.speed * zm->animator->speed);
        Transform* body = ZombieFixture::Senses(zm)->ragdoll_root->transform();
        const Vec3 from = body->position();
        const double t0 = Time::time();
        // Starts inside out, so the first sample sets both ends.
        float lo[2] = {1e9f, 1e9f}, hi[2] = {-1e9f, -1e9f};
        while (Time::time() - t0 < cycle) {
            f.engine.Frame();
            // Taken anew each frame and flattened, so neither a turn nor the body's tilt counts as
            // reach.
            const Vec3 ahead = math::Normalize(Vec3(body->forward().x, 0, body->forward().z));
            for (int h = 0; h < 2; ++h) {
                const Vec3 hand = zm->bodies[size_t(h ? kRightPalm : kLeftPalm)]->transform()->position();
                // Measured from the body, so the body's own travel cancels out and only the hand's
                // stroke along the heading is left.
                const float reach = glm::dot(hand - body->position(), ahead);
                lo[h] = std::min(lo[h], reach);
                hi[h] = std::max(hi[h], reach);
            }
        }
        const Vec3 moved = body->position() - from;
        Run r;
        // The loop ends on a whole frame, slightly past the cycle, so the distance is divided by
        // the time that really passed. The strokes below come once a cycle and are divided by the
        // cycle.
        r.speed = glm::length(Vec3(moved.x, 0, moved.z)) / float(Time::time() - t0);
        // If each hand swings from -0.1 to 0.5 over a cycle of 2.5 s, this gives (0.6 + 0.6) / 2.5
        // = 0.48 metres a second.
        r.pulled = float(((hi[0] - lo[0]) + (hi[1] - lo[1])) / cycle);
        return r;
    };
    for (const char* kind : {"ZMan_mult", "ZFat_mult"}) {
        SCOPED_TRACE(kind);
        const Run walker = chase(false, kind), crawler = chase(true, kind);
        EXPECT_GT(walker.speed, 0.8f);
        EXPECT_LT(crawler.speed, walker.speed / 3) << "a crawl is no walk";
        // The margin is 30 % of the pull: for 0.48 the body may move at 0.336 to 0.624.
        EXPECT_NEAR(crawler.speed, crawler.pulled, 0.3f * crawler.pulled)
            << "hands that neither skate nor slip";
    }
}

TEST(ZombieGore, JointsTakeTheirLimitsAtTheNextStepAndALooseArmPulledHardLetsGo) {
    ZombieFixture f;
    ZombieManager* zm = f.Zombie({0, 0, 0});
    f.Frames(2);
    ZombieFixture::Shoot(zm, kRightArm, 556);
    ZombieFixture::Shoot(zm, kLeftShoulder, 556);
    auto* hand = zm->RightPalm_Phys->GetComponent<ConfigurableJoint>();
    auto* arm = zm->LeftElbow_Phys->GetComponent<ConfigurableJoint>();
    ASSERT_TRUE(hand && arm);
    // Right after the hit the joint turns freely. The break limits are read only after some
    // frames, since they come with a later physics step.
    EXPECT_EQ(hand->angularXMotion, ConfigurableJointMotion::Free);
    f.Frames(3);
    // The hand and the arm have limits of their own, and the arm's differ between torque and
    // force, so mixed-up values would show.
    EXPECT_EQ(hand->breakTorque, 200);
    EXPECT_EQ(hand->breakForce, 200);
    EXPECT_EQ(arm->breakTorque, 400);
    EXPECT_EQ(arm->breakForce, 300);
    EXPECT_EQ(zm->LeftPalm_Phys->transform()->parent(), zm->LeftElbow_Phys->transform()) << "the arm carries its hand";
    EXPECT_EQ(zm->LeftElbow_Phys->transform()->parent(), zm->transform()) << "the arm left the bones";
    EXPECT_EQ(zm->bodies[kLeftShoulder]->gameObject()->layer, LayerMask::NameToLayer("noCollision"));

    // A broken joint is destroyed and the raw pointer would dangle. The reference turns false
    // instead, and it must be taken before the pull.
    Ref<ConfigurableJoint> held(arm);
    // A velocity change ignores mass, so the jerk is the same however heavy the arm is.
    zm->LeftElbow_Phys->GetComponent<Rigidbody>()->AddForce({0, 0, 400}, ForceMode::VelocityChange);
    f.Frames(4);
    EXPECT_FALSE(held) << "the joint broke";
}

// The hits fall at 1.0, 1.5 and 2.1 s. The second comes 0.5 s after the burst and adds none. The
// third comes 0.6 s after the second hit but 1.1 s after the burst and makes one, so the limit
// runs from the last burst made, not from the last hit.
TEST(ZombieGore, TwoHitsWithinASecondMakeOneLimitedBurst) {
    ZombieFixture f;
    ZombieManager* zm = f.Zombie({0, 0, 0});
    BloodCount blood;
    blood.Install(zm);
    f.Seconds(1);  // the first burst may come a second after the start
    ZombieFixture::Shoot(zm, kLeftArm, 556);
    f.Seconds(0.5);
    ZombieFixture::Shoot(zm, kRightArm, 556);
    EXPECT_EQ(blood.made[4], 1);
    f.Seconds(0.6);
    ZombieFixture::Shoot(zm, kLeftShoulder, 556);
    EXPECT_EQ(blood.made[4], 2);
}

// Every blood effect and pool that a fight on one zombie leaves ends by itself.
TEST(ZombieGore, EveryBloodEffectEndsItself) {
    ZombieFixture f;
    ZombieManager* zm = f.Zombie({0, 0, 0});
    f.Frames(2);
    // Effects are recognised in the scene by their template's name. The pool is not among the
    // zombie's templates and is added by hand.
    std::set<std::string> names;
    for (const Prefab& p : zm->bloods)
        if (p) names.insert(p.name);
    names.insert("BloodPool");
    // Objects already asked to be destroyed are left out, as they may stay in the scene's list for
    // a while.
    auto count = [&] {
        int n = 0;
        for (const auto& go : SceneManager::GetActiveScene().objects())
            if (go && !go->DestroyRequested() && names.count(go->name)) ++n;
        return n;
    };
    // Flows come at random on thigh hits; enough of them make sure some do.
    for (int i = 0; i < 40; ++i)
        ZombieFixture::Shoot(zm, i % 2 ? kLeftUpLeg : kRightUpLeg, 38);
    // The left lower leg stands here twice because the first hit only wounds it.
    for (int part : {kLeftArm, kRightShoulder, kUpTorso, kLeftLeg, kLeftLeg, kHead, kLowTorso})
        ZombieFixture::Shoot(zm, part, 1000);
    f.Frames(3);
    EXPECT_GT(count(), 10);
    // Inactive systems are searched too. A looping one would go on emitting and could not run out
    // by itself.
    for (ParticleSystem* ps : FindObjectsOfType<ParticleSystem>(true))
        EXPECT_FALSE(ps->main.loop) << ps->gameObject()->name;
    f.Seconds(25);
    EXPECT_EQ(count(), 0);
}

// The same hits, the same seed: the same rules and statistics at each level, only less shown.
struct LevelCase {
    const char* name;
    BloodAndGore::Level level;
    bool piecesDrawn;
    bool bloodShown;
};

void PrintTo(const LevelCase& c, std::ostream* os) {
    *os << c.name;
}

class GoreLevels : public ::testing::TestWithParam<LevelCase> {};

// Pieces, particles and drawn skins are read two frames after the hits, while the effects are
// alive. Statistics and events are read 12 s later, when the delayed deaths are in.
struct Outcome {
    std::map<std::string, int> stats;
    std::vector<std::string> limbs;
    std::vector<std::string> pieces;
    int piecesDrawn = 0;
    int particles = 0;
    // True if at least one renderer of the merged body is drawn as more than a shadow.
    bool fullSkinSeen = false;
    int stored = -1;
    bool overlayShown = false;
    std::vector<int> gutsDrawn;  // per gore event of a belly
};

Outcome Fight(BloodAndGore::Level level) {
    ZombieFixture f;
    // The level and the seed are set before the zombies exist, so their making already runs under
    // both. With the same seed, two runs can be compared value by value.
    BloodAndGore::Set(level);
    Random::InitState(7);
    Outcome o;
    o.stored = prefs::kBloodAndGore.Get();
    o.overlayShown = BloodOverlay::shown;
    ZombieManager* zm = f.Zombie({0, 0, 0});
    ZombieManager* other = f.Zombie({3, 0, 0});
    f.Frames(2);
    for (Hit h : {Hit{kLeftArm, 556}, Hit{kRightShoulder, 38}, Hit{kLeftLeg, 1000}, Hit{kLeftLeg, 1000},
                  Hit{kRightUpLeg, 556}, Hit{kLowTorso, 442}, Hit{kHead, 556}})
        ZombieFixture::Shoot(zm, h.part, h.code);
    ZombieFixture::Shoot(other, kHead, 556);
    ZombieFixture::Shoot(other, kUpTorso, 556);
    f.Frames(2);
    for (ParticleSystem* ps : FindObjectsOfType<ParticleSystem>())
        o.particles += ps->particleCount();
    o.pieces = ShownLoose(zm);
    // These are the pieces that the hits above take off: the forearm hit the palm, the shoulder
    // hit the elbow, the two leg hits the lower leg.
    for (const char* n : {"LeftPalm_Phys", "RightElbow_Phys", "LeftDownLeg_Phys"})
        for (SkinnedMeshRenderer* r : Loose(zm, n)->GetComponentsInChildren<SkinnedMeshRenderer>())
            o.piecesDrawn += r->enabled();
    for (SkinnedMeshRenderer* r : zm->fullSkin->GetComponentsInChildren<SkinnedMeshRenderer>())
        o.fullSkinSeen = o.fullSkinSeen || r->shadowCastingMode != ShadowCastingMode::ShadowsOnly;
    f.Seconds(12);
    for (auto& [k, v] : HUDProcessing::fragStat())
        if (v) o.stats[k] = v;
    o.limbs = LimbEvents();
    for (const GameEvent& e : GameEvents::OfType("gore"))
        if (e.fields["what"] == "belly") o.gutsDrawn.push_back(e.fields["pieces"].get<int>());
    return o;
}

TEST_P(GoreLevels, ShowLessButKeepTheSameRulesAndStatistics) {
    const LevelCase& c = GetParam();
    // The full level is the yardstick in each case. For the case "full" itself, this checks that
    // the fight repeats exactly under one seed.
    Outcome full = Fight(BloodAndGore::Full);
    Outcome here = Fight(c.level);
    EXPECT_EQ(here.stored, int(c.level)) << "the choice is stored";
    EXPECT_EQ(here.overlayShown, c.level == BloodAndGore::Full) << "the hurt player's red screen";
    EXPECT_EQ(here.stats, full.stats);
    EXPECT_EQ(here.limbs, full.limbs);
    EXPECT_EQ(here.pieces, full.pieces) << "the pieces are there, shown or not";
    // Two empty maps would be equal as well, so the comparison above needs this to mean something.
    EXPECT_FALSE(full.stats.empty());
    EXPECT_EQ(here.piecesDrawn > 0, c.piecesDrawn);
    EXPECT_EQ(here.fullSkinSeen, !c.piecesDrawn) << "below full the whole body stays drawn";
    // Must stop the test on failure, because the next line reads the first element.
    ASSERT_EQ(full.gutsDrawn.size(), 1u);
    EXPECT_GT(full.gutsDrawn[0], 0);
    // Below full the belly still reports its one event, but with 0 pieces, hence a list holding a
    // single zero and not an empty list.
    EXPECT_EQ(here.gutsDrawn, c.piecesDrawn ? full.gutsDrawn : std::vector<int>{0});
    if (!c.bloodShown) {
        EXPECT_EQ(here.particles, 0);
    } else if (c.level == BloodAndGore::Reduced) {
        EXPECT_GT(here.particles, 0);
        // Whole-number division: with 403 particles at full the bound is 100, so at most 99 pass.
        EXPECT_LT(here.particles, full.particles / 4);
    } else {
        EXPECT_GT(here.particles, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Zombie, GoreLevels,
                         ::testing::Values(LevelCase{"full", BloodAndGore::Full, true, true},
                                           LevelCase{"reduced", BloodAndGore::Reduced, false, true},
                                           LevelCase{"off", BloodAndGore::Off, false, false}),
                         PrintedCaseName());

}  // namespace
}  // namespace us::test
