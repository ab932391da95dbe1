#pragma once
// A zombie's senses and legs: finds the nearest player, watches it (distance, sight, the
// noise of shots), and steers over the navigation mesh: waiting, idle, chase, investigate
// or flee, decided every half second.
#include <vector>

#include "engine/core/Core.h"
#include "engine/physics/RaycastHit.h"

namespace us {

class Animator;
class NavMeshAgent;
class ZombieManager;

class ZombiePlayMakerAction : public Component {
public:
    enum class Mode { waiting, idle, chase, investigate, flee };

    // Template values.
    Ref<GameObject> forwardSource;  // the eyes; forward is where they look
    Ref<GameObject> ragdoll_root;
    Ref<GameObject> navCompass;  // its rotation is the heading the body turns to
    float walkSpeed = 1.1f;      // agent speed while walking, and while sprinting
    float sprintSpeed = 4.2f;
    // A zombie without a lower leg drags itself by its arms: the crawl clip's hands pull it
    // about 0.4 m a cycle of 1.6 s.
    float crawlSpeed = 0.25f;

    // Live values.
    Ref<ZombieManager> zm;
    Ref<Animator> anim;
    Ref<NavMeshAgent> navAgent;
    Ref<GameObject> player;
    std::vector<Ref<GameObject>> allPlayers;
    float distanceToPlayer = 999;
    Vec3 dirToPlayer{0, 0, 0};
    float visionAngle = 0;
    int lmask = 0;
    int playerLayer = 0;
    float bornTime = 0;
    bool pathToShootTriggered = false;
    RaycastHit hitInfo;
    Vec3 lookVector{0, 0, 0};
    Vec3 euler{0, 0, 0};
    Quat q{1, 0, 0, 0};
    Mode mode = Mode::waiting;

    // The player's last shot or flame burst (real seconds), written by the weapons, and the
    // fear perk.
    static Vec3 lastShootPlace;
    static float lastShootTime;
    static bool isFear;
    static void ResetStatics();

    // Where a player object stands: a rig's walking body, else the object itself.
    static Vec3 PlayerPosition(const GameObject& playerObj);
    static const char* ModeName(Mode m);

    void Start() override;
    void Update() override;
    void navToPoint(Vec3 pos, bool bypass = false);
    void checkStopCondition();

private:
    Routine PlayerSearch();
    Routine SightCheck();
    void Look();
    void SetMode(Mode m);
    bool Dead() const;
};

}  // namespace us
