/*
 * Opens and closes the services behind the game and installs the engine's systems. OpenServices
 * comes first: it remembers the data folder, which InstallWorld reads to place the navigation
 * cache, and opens the preferences that the advert setup consults. A ServiceChoice selects between
 * the desktop's local services and scripted ones, with offline overriding the scripted answers.
 * CloseServices saves and then takes the backends away again.
 */
#include "app/Systems.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

#include "content/menu/SocialPanel.h"
#include "content/physics/LayerMatrix.h"
#include "content/services/AdPanels.h"
#include "engine/animation/AnimationSystem.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Core.h"
#include "engine/input/InputSystem.h"
#include "engine/navigation/NavigationSystem.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/UISystem.h"
#include "game/data/PrefKeys.h"
#include "game/level/EventWatcher.h"
#include "game/services/AdsManagerAdmob.h"
#include "game/services/ServicePump.h"
#include "platform/paths/Paths.h"
#include "platform/prefs/PreferencesStore.h"
#include "platform/services/Analytics.h"
#include "platform/services/JsonLinesAnalytics.h"
#include "platform/services/Social.h"
#include "platform/services/StoreServices.h"

namespace us::app {

namespace {
// The data folder of the open services; empty when none are open (tests), and then caches
// stay in memory.
std::string& DataDir() {
    static std::string dir;
    return dir;
}

// Climbs from the candidate itself through its parents, so an object counts as within itself.
bool IsWithin(const GameObject& candidate, const GameObject& root) {
    for (const Transform* t = candidate.transform(); t; t = t->parent())
        if (t->gameObject() == &root) return true;
    return false;
}

// Particles meet what physics meets: a zombie's body parts are colliders on its bones, while
// the skins that draw them are on other objects, so the hit names the collider's object.
std::optional<ParticleHit> PhysicsParticleHit(Vec3 from, Vec3 to, int layerMask, bool triggers,
                                              const GameObject& system) {
    PhysicsWorld* world = PhysicsWorld::Current();
    Vec3 path = to - from;
    float length = glm::length(path);
    // Written as a negation so that a length that is not a number is refused too, along with a
    // path of zero length, which has no direction.
    if (!world || !(length > 0)) return std::nullopt;
    std::vector<RaycastHit> hits;
    world->RaycastAll(from, path, length, layerMask, triggers, hits);
    // Skips colliders on the particle system's own object and its children, then returns the first
    // hit left, in the order RaycastAll lists them.
    for (const RaycastHit& h : hits) {
        GameObject* object = h.collider ? h.collider->gameObject() : nullptr;
        if (!object || IsWithin(*object, system)) continue;
        return ParticleHit{object, h.point, h.normal};
    }
    return std::nullopt;
}
}  // namespace

namespace {

void OpenAdServices(const std::string& dataDir, const ServiceChoice& c) {
    using namespace platform;
    std::filesystem::path dir(dataDir);
    const bool offline = c.offline;
    ServiceSet set;
    if (c.ads.empty()) {
        set.adverts = std::make_shared<LocalAdverts>(content::ShowAdvertScreen, offline);
    } else {
        auto ads = std::make_shared<ScriptedAdverts>();
        // Offline is tested first, so it wins over a scripted "fill". The last case needs no test
        // of its own, as Parse lets only four answers through.
        ads->answer = offline || c.ads == "offline" ? ScriptedAdverts::Answer::Offline
                      : c.ads == "nofill"           ? ScriptedAdverts::Answer::NoFill
                      : c.ads == "never"            ? ScriptedAdverts::Answer::Never
                                                    : ScriptedAdverts::Answer::Fill;
        set.adverts = ads;
    }
    if (c.consent == "accept" || c.consent == "refuse") {
        auto consent = std::make_shared<ScriptedConsent>();
        // Offline turns a scripted answer into an error as well: "accept" together with offline
        // gives InfoError, not an acceptance.
        consent->mode = offline                 ? ScriptedConsent::Mode::InfoError
                        : c.consent == "accept" ? ScriptedConsent::Mode::Accept
                                                : ScriptedConsent::Mode::Refuse;
        set.consent = consent;
    } else if (c.consent == "required") {
        auto consent = std::make_shared<ScriptedConsent>();
        consent->mode = offline ? ScriptedConsent::Mode::InfoError : ScriptedConsent::Mode::Required;
        set.consent = consent;
    } else {
        set.consent = std::make_shared<LocalConsent>((dir / "consent.json").string(),
                                                     content::ShowConsentScreen, offline);
    }
    // Without a configuration folder of its own, the remote settings file goes beside the game's
    // data.
    std::string configDir = c.configDir.empty() ? dataDir : c.configDir;
    std::string remote = (std::filesystem::path(configDir) / FileRemoteConfig::kFileName).string();
    // A first run gets a file that spares the player an app-open advert at every visit to the
    // menu; a file the user removed later leaves the defaults.
    if (!PreferencesStore::HasKey(prefs::kVersion.name) && EnsureDir(configDir))
        FileRemoteConfig::WriteIfMissing(remote, {{"OpenAppSkip", 1}});
    set.remote = std::make_shared<FileRemoteConfig>(remote, offline);
    set.updates = std::make_shared<LocalUpdates>(offline);
    set.review = std::make_shared<LocalReview>(content::ShowReviewScreen, offline);
    Services::Configure(std::move(set));
    // Set apart from the service set, so CloseServices has to clear it separately.
    AdsManagerAdmob::ageGate = content::ShowAgeGate;
}

}  // namespace

void OpenServices(const std::string& dataDir, bool signInSucceeds, const ServiceChoice& services) {
    DataDir() = dataDir;
    PreferencesStore::Open(dataDir);
    std::filesystem::path dir(dataDir);
    platform::Analytics::SetBackend(
        std::make_shared<platform::JsonLinesAnalytics>((dir / "analytics.jsonl").string()));
    auto games =
        std::make_shared<platform::LocalGamesPlatform>((dir / "games.json").string(), signInSucceeds);
    games->SetScreen(content::ShowSocialPanel);
    platform::Social::Configure(games);
    // Comes after PreferencesStore::Open, because it looks up a stored key to recognise a first
    // run.
    OpenAdServices(dataDir, services);
}

void CloseServices() {
    // A world installed after this gets no cache folder, so it does not write into a folder that
    // is no longer open.
    DataDir().clear();
    PreferencesStore::Save();
    platform::Analytics::SetBackend(nullptr);
    // Flushed before the reset, while the games platform is still configured.
    platform::Social::Flush();
    platform::Social::Reset();
    platform::Services::Reset();
    AdsManagerAdmob::ageGate = nullptr;
}

// Takes the backends by value because the render backend is moved out of them. Input is in place
// on return, as RunFiles::Open needs it to be.
RenderSystem& InstallWorld(Engine& engine, WorldBackends backends) {
    InputSystem::Install(engine);
    AudioOptions audio;
    audio.output = backends.audio;
    AudioSystem::Install(engine, audio);
    Physics::Install(engine);
    content::SetLayerCollisions();
    AnimationSystem::Install(engine);
    NavigationSystem& nav = NavigationSystem::Install(engine);
    // Without this test an empty folder would give the relative path "navmesh", in whatever
    // directory the program was started from.
    if (!DataDir().empty()) nav.cacheDirectory = (std::filesystem::path(DataDir()) / "navmesh").string();
    RenderSystem& render = RenderSystem::Install(engine, std::move(backends.render));
    ParticleSystem::SetCollisionQuery(PhysicsParticleHit);
    UISystem::Install(engine);
    InstallGameSystems(engine);
    return render;
}

void InstallGameSystems(Engine& engine) {
    EventWatcher::Install(engine);
    ServicePump::Install(engine);
}

}  // namespace us::app
