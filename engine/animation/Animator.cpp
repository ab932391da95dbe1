/*
 * Plays an animator controller on a game object: it moves each layer through its states and fades,
 * mixes the sampled clips into one local pose, writes that to the bones, works out root motion and
 * solves the arms. Advance drives these steps in that order. Play and the cross-fade calls only
 * leave a request in a layer, which the next advance applies. Enter, update, exit and event calls
 * gather in a queue that Dispatch empties last. Restart rebuilds the run state from the
 * controller, EnsureBones binds transforms on demand, and both can raise a generation number that
 * stops a dispatch under way.
 */
#include "engine/animation/Animator.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/animation/AnimationSystem.h"
#include "engine/animation/RootMotionTarget.h"
#include "engine/animation/TwoBoneIK.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"

namespace us {
namespace {

using ParamType = AnimatorControllerParameterType;

// Gives a at t = 0 and b at t = 1. glm::mix does not clamp, so callers pass a t already held to 0
// to 1.
BonePose Blend(const BonePose& a, const BonePose& b, float t) {
    return {glm::mix(a.position, b.position, t), math::Nlerp(a.rotation, b.rotation, t)};
}

// More loops than this in one frame fire their events once each only up to this count.
constexpr int kMaxLoopsPerFrame = 64;

}  // namespace

Animator::Animator() = default;
Animator::~Animator() = default;

// ---- set-up ----

void Animator::SetController(std::shared_ptr<AnimatorController> controller) {
    controller_ = std::move(controller);
    if (controller_) controller_->Resolve();
    // Bones are only marked stale here; the next EnsureBones binds them to the new controller's
    // names.
    bonesBound_ = false;
    Restart();
}

// Throws away all run state and starts the default states again from time 0. Parameters and layer
// weights return to their defaults, pending requests and queued calls are lost, and warnings
// already given may be given again.
void Animator::Restart() {
    ++generation_;
    params_.clear();
    layers_.clear();
    behaviours_.clear();
    calls_.clear();
    warned_.clear();
    playing_ = true;
    deltaPosition_ = {0, 0, 0};
    deltaRotation_ = math::Identity();
    velocity_ = {0, 0, 0};
    if (!controller_) return;
    // One float holds a parameter of any type: a bool or trigger that defaults to true starts as
    // 1, otherwise as 0.
    for (const auto& p : controller_->parameters())
        params_.push_back(Param{p.type == ParamType::Float ? p.defaultFloat : float(p.defaultBool), 0});
    // Indexed by a state's number across the whole controller, not within its layer. The lists
    // must be filled before Begin is called below, because Begin queues nothing for a state whose
    // list is empty.
    behaviours_.resize(size_t(controller_->stateCount()));
    for (const auto& layer : controller_->layers()) {
        LayerRun run;
        run.weight = math::Clamp01(layer.defaultWeight);
        if (layer.defaultStateIndex >= 0) run.current = Playing{layer.defaultStateIndex, 0, 0, nextSerial_++};
        layers_.push_back(run);
        for (const auto& st : layer.states)
            for (const auto& make : st.behaviours)
                behaviours_[size_t(st.globalIndex)].push_back(make());
    }
    // The default states are entered at the first advance.
    for (int l = 0; l < layerCount(); ++l)
        if (layers_[size_t(l)].current.state >= 0) Begin(l, layers_[size_t(l)].current);
}

// Binding reads the rest pose again, so whatever local pose the bones hold at this moment becomes
// the new base for every evaluation.
void Animator::Rebind() {
    bonesBound_ = false;
    EnsureBones();
    Restart();
}

void Animator::EnsureBones() {
    if (!bonesBound_) BindBones();
}

// Finds the controller's bones under this object and records their local pose as the rest pose.
// Entry i is the controller's bone i, so a bone that is not found still takes a place, with a null
// transform and a default pose; leaving it out would shift every bone after it.
void Animator::BindBones() {
    bonesBound_ = true;
    ++generation_;
    Transform* root = transform();
    bones_.clear();
    rest_.clear();
    std::string missing;
    if (controller_) {
        for (const std::string& name : controller_->bones()) {
            // The animated object may itself be one of the bones, so its own name is compared
            // before the search.
            Transform* t = root->gameObject()->name == name ? root : root->FindDeep(name);
            bones_.emplace_back(t);
            rest_.push_back(t ? BonePose{t->localPosition(), t->localRotation()} : BonePose{});
            if (!t) missing += (missing.empty() ? "" : ", ") + name;
        }
    }
    if (!missing.empty()) Log::Warning("Animator on '" + gameObject()->name + "': no bones named " + missing);
    size_t n = bones_.size();
    // All these buffers share the bone count, because the sampling loops index them by controller
    // bone without a range check.
    pose_.resize(n);
    bufA_.resize(n);
    bufB_.resize(n);
    accRot_.resize(n);
    accPos_.resize(n);
    wRot_.resize(n);
    wPos_.resize(n);
    // Avatar bones are looked up apart from the controller's bones, since IK and GetBoneTransform
    // need them even if no clip animates them. Each is reset first, so that none stays bound from
    // an earlier avatar.
    for (int b = 0; b < Avatar::kBoneCount; ++b) {
        avatarBones_[size_t(b)].Reset();
        if (!avatar) continue;
        const std::string& name = avatar->BoneName(HumanBodyBones(b));
        if (!name.empty()) avatarBones_[size_t(b)] = root->FindDeep(name);
    }
}

void Animator::OnEnable() {
    AnimationSystem::Install(Engine::Get()).Add(*this);
}

// Current gives null when the system or the engine is gone, and then there is no list to leave.
void Animator::OnDisable() {
    if (AnimationSystem* s = AnimationSystem::Current()) s->Remove(*this);
}

// ---- parameters ----

void Animator::Warn(int id, const std::string& text) const {
    // Each id is reported once until the next Restart, so a bad call made every frame does not
    // flood the log.
    if (std::find(warned_.begin(), warned_.end(), id) != warned_.end()) return;
    warned_.push_back(id);
    Log::Warning("Animator on '" + gameObject()->name + "': " + text);
}

// Finds a parameter by hash and checks its type. A failed lookup warns and gives null, on which
// setters do nothing and getters return 0 or false. params_ runs parallel to the controller's
// parameter list, so one index serves both.
const Animator::Param* Animator::FindParam(int id, ParamType type, const char* use) const {
    int i = controller_ ? controller_->FindParameter(id) : -1;
    if (i < 0) {
        Warn(id, std::string(use) + ": no parameter with hash " + std::to_string(id));
        return nullptr;
    }
    const auto& p = controller_->parameters()[size_t(i)];
    // Bools and triggers answer each other's calls.
    bool ok = type == ParamType::Float ? p.type == ParamType::Float : p.type != ParamType::Float;
    if (!ok) {
        Warn(id, std::string(use) + ": parameter '" + p.name + "' is of another type");
        return nullptr;
    }
    return &params_[size_t(i)];
}

// The const overload does the work; the cast only restores the write access this caller already
// has.
Animator::Param* Animator::FindParam(int id, ParamType type, const char* use) {
    return const_cast<Param*>(std::as_const(*this).FindParam(id, type, use));
}

void Animator::SetFloat(int id, float value) {
    if (Param* p = FindParam(id, ParamType::Float, "SetFloat")) {
        p->value = value;
        // A direct set also clears the damping speed, so a later damped call starts from rest.
        p->velocity = 0;
    }
}

// Moves the value part of the way to the target. The damping speed is kept in the parameter
// between calls, so this is meant to be called every frame with that frame's time. A dampTime of 0
// or less sets the value at once.
void Animator::SetFloat(int id, float value, float dampTime, float deltaTime) {
    Param* p = FindParam(id, ParamType::Float, "SetFloat");
    if (!p) return;
    if (dampTime <= 0) {
        p->value = value;
        p->velocity = 0;
        return;
    }
    // No time has passed, so neither the value nor its speed may change.
    if (deltaTime <= 0) return;
    p->value = math::SmoothDamp(p->value, value, p->velocity, dampTime, deltaTime);
}

float Animator::GetFloat(int id) const {
    const Param* p = FindParam(id, ParamType::Float, "GetFloat");
    return p ? p->value : 0.0f;
}

void Animator::SetBool(int id, bool value) {
    if (Param* p = FindParam(id, ParamType::Bool, "SetBool")) p->value = value ? 1.0f : 0.0f;
}

bool Animator::GetBool(int id) const {
    const Param* p = FindParam(id, ParamType::Bool, "GetBool");
    return p && p->value != 0;
}

// The trigger stays set until a transition that tests it with If is taken in UpdateLayer, or until
// it is set back by a call or a Restart.
void Animator::SetTrigger(int id) {
    if (Param* p = FindParam(id, ParamType::Trigger, "SetTrigger")) p->value = 1;
}

void Animator::ResetTrigger(int id) {
    if (Param* p = FindParam(id, ParamType::Trigger, "ResetTrigger")) p->value = 0;
}

// Gives no warning for an unknown hash, so it can be used to probe before a set or get.
bool Animator::HasParameter(int id) const {
    return controller_ && controller_->FindParameter(id) >= 0;
}

// ---- layers ----

std::string Animator::GetLayerName(int layer) const {
    if (layer < 0 || layer >= layerCount()) return {};
    return controller_->layers()[size_t(layer)].name;
}

int Animator::GetLayerIndex(std::string_view layerName) const {
    for (int l = 0; l < layerCount(); ++l)
        if (controller_->layers()[size_t(l)].name == layerName) return l;
    return -1;
}

float Animator::GetLayerWeight(int layer) const {
    return layer >= 0 && layer < layerCount() ? layers_[size_t(layer)].weight : 0.0f;
}

void Animator::SetLayerWeight(int layer, float weight) {
    if (layer < 0 || layer >= layerCount()) {
        // The id is a hash of text such as "layer 5", so each bad index is reported once on its
        // own.
        Warn(NameHash("layer " + std::to_string(layer)), "SetLayerWeight: no layer " + std::to_string(layer));
        return;
    }
    layers_[size_t(layer)].weight = math::Clamp01(weight);
}

// ---- states ----

void Animator::Enqueue(int stateHash, int layer, Request r, const char* use) {
    if (layer >= layerCount() || layer < -1) {
        Warn(stateHash, std::string(use) + ": no layer " + std::to_string(layer));
        return;
    }
    // Layer -1 walks all layers and stops at the first that has the state. Any other index gives a
    // single step: for layer 2 the loop runs from 2 to below 3.
    for (int l = layer < 0 ? 0 : layer; l < (layer < 0 ? layerCount() : layer + 1); ++l) {
        int s = controller_->layers()[size_t(l)].FindState(stateHash);
        if (s < 0) continue;
        r.state = s;
        // There is one slot per layer, so a second request before the next advance replaces the
        // first.
        layers_[size_t(l)].request = r;
        // Advance returns early while this is false, and the request would then never be applied.
        playing_ = true;
        return;
    }
    Warn(stateHash, std::string(use) + ": no state with hash " + std::to_string(stateHash) +
                        (layer < 0 ? std::string(" in any layer") : " in layer " + std::to_string(layer)));
}

void Animator::Play(int stateHash, int layer, float normalizedTime) {
    Request r;
    r.kind = Request::Jump;
    r.offset = normalizedTime;
    Enqueue(stateHash, layer, r, "Play");
}

// The duration counts in lengths of the state being left and the offset in lengths of the target:
// 0.25 out of a 2 second state fades for 0.5 seconds.
void Animator::CrossFade(int stateHash, float normalizedDuration, int layer, float normalizedTimeOffset) {
    Request r;
    r.kind = Request::Fade;
    r.duration = normalizedDuration;
    r.offset = normalizedTimeOffset;
    Enqueue(stateHash, layer, r, "CrossFade");
}

// Both values are in seconds. ApplyRequest turns the offset into a share of the target's length,
// so 0.5 into a 2 second state starts it at 0.25.
void Animator::CrossFadeInFixedTime(int stateHash, float seconds, int layer, float fixedTimeOffset) {
    Request r;
    r.kind = Request::Fade;
    r.duration = seconds;
    r.fixedDuration = true;
    r.offset = fixedTimeOffset;
    r.fixedOffset = true;
    Enqueue(stateHash, layer, r, "CrossFadeInFixedTime");
}

const AnimatorState& Animator::StateOf(int layer, const Playing& p) const {
    return controller_->layers()[size_t(layer)].states[size_t(p.state)];
}

// Returns a snapshot. Queued calls carry it, so a callback sees the state as it was when the call
// was queued, even if the layer has moved on since.
AnimatorStateInfo Animator::Info(int layer, const Playing& p) const {
    AnimatorStateInfo info;
    if (p.state < 0) return info;
    const AnimatorState& s = StateOf(layer, p);
    info.shortNameHash = s.nameHash;
    info.fullPathHash = s.fullPathHash;
    info.tagHash = s.tagHash;
    info.normalizedTime = p.time;
    info.length = StateLength(s);
    info.speed = StateSpeed(s);
    info.loop = StateLoops(s);
    return info;
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layer) const {
    if (layer < 0 || layer >= layerCount()) return {};
    return Info(layer, layers_[size_t(layer)].current);
}

AnimatorStateInfo Animator::GetNextAnimatorStateInfo(int layer) const {
    if (!IsInTransition(layer)) return {};
    return Info(layer, layers_[size_t(layer)].next);
}

bool Animator::IsInTransition(int layer) const {
    return layer >= 0 && layer < layerCount() && layers_[size_t(layer)].inTransition;
}

bool Animator::HasState(int layer, int stateHash) const {
    return layer >= 0 && layer < layerCount() &&
           controller_->layers()[size_t(layer)].FindState(stateHash) >= 0;
}

// The parameter scales the state's own speed: speed 2 with a parameter of 0.5 plays at 1. A
// negative product runs the state's time backwards.
float Animator::StateSpeed(const AnimatorState& s) const {
    float k = s.speed;
    if (s.speedParameterIndex >= 0) k *= params_[size_t(s.speedParameterIndex)].value;
    return k;
}

// Fills one shared buffer and returns a reference to it, so the next call overwrites the result.
// Do not hold it across another call, nor across StateLength, which comes here for states with
// several motions. Without a blend tree the first motion takes the whole weight.
const std::vector<float>& Animator::BlendWeights(const AnimatorState& s) const {
    weights_.assign(s.motions.size(), 0.0f);
    if (s.blendTree && !s.motions.empty()) {
        float x = s.blendParameterX >= 0 ? params_[size_t(s.blendParameterX)].value : 0.0f;
        float y = s.blendParameterY >= 0 ? params_[size_t(s.blendParameterY)].value : 0.0f;
        s.blendTree->Weights(x, y, weights_);
    } else if (!s.motions.empty()) {
        weights_[0] = 1;
    }
    return weights_;
}

// The length of a blend is the weighted sum of its clips: 0.25 of a 1 second clip and 0.75 of a 2
// second clip give 1.75 seconds. A state with no motion counts as 1 second long, so its time still
// moves and exit times can be reached.
float Animator::StateLength(const AnimatorState& s) const {
    if (s.motions.empty()) return 1.0f;
    if (s.motions.size() == 1) return s.motions[0].clip->length;
    const auto& w = BlendWeights(s);
    float len = 0;
    for (size_t i = 0; i < w.size(); ++i)
        len += w[i] * s.motions[i].clip->length;
    return len;
}

// The first clip decides for a whole blend tree, whatever the other children have set.
bool Animator::StateLoops(const AnimatorState& s) const {
    return !s.motions.empty() && s.motions[0].clip->loop;
}

// ---- the frame ----

void Animator::Advance(float deltaTime) {
    if (!controller_ || !playing_) return;
    EnsureBones();
    float dt = deltaTime * speed;
    // The order matters. Layers settle first, so the pose shows this frame's states; bones are
    // written before IK, which bends the written pose; the body moves before IK, so the arms are
    // solved from where it ends up.
    for (int l = 0; l < layerCount(); ++l)
        UpdateLayer(l, dt);
    EvaluatePose();
    WriteBones();
    RootMotion(dt, deltaTime);
    RunIK();
    // States begun after this point get a serial at or above the mark, and UpdateLayer skips their
    // Update call in the frame they begin. It is set before Dispatch, so states started by a
    // callback's Restart still count as new at the next advance.
    settledSerial_ = nextSerial_;
    Dispatch();
}

// Begin and Drop only queue the Enter or Exit call, and only for a state with behaviours. The
// caller must change current and next itself.
void Animator::Begin(int layer, const Playing& p) {
    if (!behaviours_[size_t(StateOf(layer, p).globalIndex)].empty())
        calls_.push_back(Call{Call::Enter, StateOf(layer, p).globalIndex, layer, Info(layer, p), nullptr});
}

// Must run while p still holds the state that is leaving, because its final time is copied into
// the call.
void Animator::Drop(int layer, const Playing& p) {
    if (!behaviours_[size_t(StateOf(layer, p).globalIndex)].empty())
        calls_.push_back(Call{Call::Exit, StateOf(layer, p).globalIndex, layer, Info(layer, p), nullptr});
}

// Time counts in state lengths and keeps growing over loops: 0.1 seconds of a 2 second state at
// speed 1 adds 0.05. The old time is kept, since events and exit times are tested against the span
// between the two. The floor on the length avoids dividing by zero.
void Animator::AdvanceTime(int layer, Playing& p, float dt) {
    const AnimatorState& s = StateOf(layer, p);
    float len = StateLength(s);
    p.prevTime = p.time;
    p.time += dt * StateSpeed(s) / std::max(len, 1e-4f);
}

// Time moves before transitions are tested, so exit times see the span just played. A state
// started by a request therefore already advances in this frame, while one started by a transition
// waits at its offset until the next.
void Animator::UpdateLayer(int layer, float dt) {
    LayerRun& run = layers_[size_t(layer)];
    if (run.current.state < 0) return;
    bool requested = ApplyRequest(layer);

    AdvanceTime(layer, run.current, dt);
    if (run.inTransition) {
        AdvanceTime(layer, run.next, dt);
        // Progress runs from 0 to 1 over the fade: a step of 0.1 seconds in a 0.4 second fade adds
        // 0.25.
        run.progress = run.transitionSeconds > 0 ? run.progress + dt / run.transitionSeconds : 1.0f;
    }
    // Collected before any transition is taken, so a state still sends the events it passed in the
    // frame it leaves. During a fade both sides send theirs.
    CollectEvents(layer, run.current);
    if (run.inTransition) CollectEvents(layer, run.next);

    // A request replaces the state machine's own choice for this frame.
    if (!requested && !run.inTransition)
        if (const AnimatorStateTransition* t = FindTransition(layer)) {
            // Only the transition taken uses up its triggers. Layers run in index order, so a
            // lower layer can use up a trigger before a higher one tests it.
            for (const AnimatorCondition& c : t->conditions)
                if (controller_->parameters()[size_t(c.parameterIndex)].type == ParamType::Trigger &&
                    c.mode == AnimatorConditionMode::If)
                    params_[size_t(c.parameterIndex)].value = 0;
            StartTransition(layer, t->destinationIndex, t->duration, t->hasFixedDuration, t->offset);
        }

    // The incoming state becomes current with the time it reached during the fade; it is not
    // started again.
    if (run.inTransition && run.progress >= 1.0f) {
        Drop(layer, run.current);
        run.current = run.next;
        run.next = {};
        run.inTransition = false;
    }

    // Runs after the layer has settled, so a state that left in this frame gets its Exit but no
    // Update.
    auto update = [&](const Playing& p) {
        if (p.serial < settledSerial_ && !behaviours_[size_t(StateOf(layer, p).globalIndex)].empty())
            calls_.push_back(
                Call{Call::Update, StateOf(layer, p).globalIndex, layer, Info(layer, p), nullptr});
    };
    update(run.current);
    if (run.inTransition) update(run.next);
}

// Uses up the layer's pending request. Returns true only if it changed the layer, and UpdateLayer
// then skips its own search for a transition in this frame.
bool Animator::ApplyRequest(int layer) {
    LayerRun& run = layers_[size_t(layer)];
    Request r = run.request;
    run.request = {};
    if (r.kind == Request::None) return false;
    // This marker means that no start time was asked for: a state already playing goes on, and one
    // that is not starts at 0. It is tested before the offset is converted, so the marker is never
    // taken for seconds.
    bool keep = r.offset == kDefaultTime;
    bool isCurrent = run.current.state == r.state && !run.inTransition;
    bool isNext = run.inTransition && run.next.state == r.state;
    float len = StateLength(controller_->layers()[size_t(layer)].states[size_t(r.state)]);
    float offset = keep ? 0.0f : (r.fixedOffset ? r.offset / std::max(len, 1e-4f) : r.offset);

    if (r.kind == Request::Fade) {
        // A state that is fading out does not count as current, so a fade back to it starts a new
        // run of it.
        if (keep && (isCurrent || isNext)) return false;
        StartTransition(layer, r.state, r.duration, r.fixedDuration, offset);
        return true;
    }
    // Play: at once.
    if (keep && isCurrent) return false;
    if (keep && run.inTransition && (run.current.state == r.state || isNext)) {
        // Already playing it on one side of a fade: keep that side and its time.
        Playing& kept = run.current.state == r.state ? run.current : run.next;
        Playing& gone = run.current.state == r.state ? run.next : run.current;
        // Drop comes before the assignment, which overwrites the outgoing state when the incoming
        // side is the one kept.
        Drop(layer, gone);
        run.current = kept;
    } else {
        if (run.inTransition) Drop(layer, run.next);
        Drop(layer, run.current);
        // Starting at 0.5 passes over the clip's events before 0.5 in that first loop.
        run.current = Playing{r.state, offset, offset, nextSerial_++};
        Begin(layer, run.current);
    }
    run.next = {};
    run.inTransition = false;
    return true;
}

// A layer holds one fade at most, so one under way is cut short first. From half way on, the
// incoming state becomes the one to fade from; before that it is dropped. At progress 0.6 a fade
// from walk to run leaves run, at 0.4 it leaves walk.
void Animator::StartTransition(int layer, int state, float duration, bool fixed, float offset) {
    LayerRun& run = layers_[size_t(layer)];
    if (run.inTransition) {
        if (run.progress >= 0.5f) {
            Drop(layer, run.current);
            run.current = run.next;
        } else {
            Drop(layer, run.next);
        }
        run.next = {};
        run.inTransition = false;
    }
    // Worked out after the old fade is settled, because a normalised duration is measured against
    // the state that is now current.
    float seconds = fixed ? duration : duration * StateLength(StateOf(layer, run.current));
    Playing p{state, offset, offset, nextSerial_++};
    Begin(layer, p);
    // With no duration the new state takes over at once. Its Enter is already queued, so it comes
    // before the old state's Exit, as in a fade; Play queues Exit first.
    if (seconds <= 0) {
        Drop(layer, run.current);
        run.current = p;
        return;
    }
    run.next = p;
    run.inTransition = true;
    run.progress = 0;
    run.transitionSeconds = seconds;
}

// Any-state transitions are tried before the state's own, each in list order, and the first that
// holds wins. Those with no destination are passed over.
const AnimatorStateTransition* Animator::FindTransition(int layer) const {
    const LayerRun& run = layers_[size_t(layer)];
    const AnimatorControllerLayer& cl = controller_->layers()[size_t(layer)];
    const AnimatorState& s = StateOf(layer, run.current);
    bool loops = StateLoops(s);
    for (const AnimatorStateTransition& t : cl.anyStateTransitions) {
        if (t.destinationIndex < 0) continue;
        // Without this, a condition that stays true, such as a bool, would start its target over
        // again and again.
        if (!t.canTransitionToSelf && t.destinationIndex == run.current.state) continue;
        if (Holds(t, run.current, loops)) return &t;
    }
    for (const AnimatorStateTransition& t : s.transitions)
        if (t.destinationIndex >= 0 && Holds(t, run.current, loops)) return &t;
    return nullptr;
}

// Every condition must pass. An empty list passes too, so a transition with only an exit time goes
// by time alone, and one with neither is taken at the first test.
bool Animator::Holds(const AnimatorStateTransition& t, const Playing& p, bool loops) const {
    for (const AnimatorCondition& c : t.conditions) {
        float v = params_[size_t(c.parameterIndex)].value;
        bool ok = false;
        switch (c.mode) {
            case AnimatorConditionMode::If:
                ok = v != 0;
                break;
            case AnimatorConditionMode::IfNot:
                ok = v == 0;
                break;
            case AnimatorConditionMode::Greater:
                ok = v > c.threshold;
                break;
            case AnimatorConditionMode::Less:
                ok = v < c.threshold;
                break;
            // Compared exactly, so a damped value may pass the threshold without ever being equal
            // to it.
            case AnimatorConditionMode::Equals:
                ok = v == c.threshold;
                break;
            case AnimatorConditionMode::NotEqual:
                ok = v != c.threshold;
                break;
        }
        if (!ok) return false;
    }
    if (!t.hasExitTime) return true;
    // For an exit time of 0.75, a step from 1.7 to 1.8 gives floors of 0.95 and 1.05, which are 0
    // and 1, so it was crossed. A step from 1.8 to 1.9 gives 1 both times, so it was not.
    float e = t.exitTime;
    // Each loop passes the exit time once, in the frame its time crosses it.
    if (loops && e < 1.0f) return std::floor(p.time - e) > std::floor(p.prevTime - e);
    // Once reached, this stays true, so conditions that are met later can still let the transition
    // go. On a looping clip an exit time of 2 waits for two full loops.
    return p.time >= e;
}

// Queues the events between the previous time, included, and the new time, excluded. A step that
// ends at exactly 0.5 leaves an event at 0.5 to the next step, so the two do not both send it.
// Standing still or playing backwards sends nothing.
void Animator::CollectEvents(int layer, const Playing& p) {
    if (p.time <= p.prevTime) return;
    const AnimatorState& s = StateOf(layer, p);
    if (s.motions.empty()) return;
    // A blend tree's events come from its heaviest clip alone, so a footstep sounds once.
    size_t pick = 0;
    if (s.motions.size() > 1) {
        const auto& w = BlendWeights(s);
        pick = size_t(std::max_element(w.begin(), w.end()) - w.begin());
    }
    const AnimationClip& clip = *s.motions[pick].clip;
    if (clip.events().empty()) return;
    // k counts loops. A step from 1.9 to 2.1 covers loops 1 and 2, so an event at 0.95 is tested
    // at 1.95 and one at 0.05 at 2.05. A clip that does not loop has loop 0 alone.
    int first = clip.loop ? int(std::floor(p.prevTime)) : 0;
    int last = clip.loop ? std::min(int(std::floor(p.time)), first + kMaxLoopsPerFrame) : 0;
    for (int k = first; k <= last; ++k)
        for (const AnimationEvent& e : clip.events()) {
            float at = float(k) + e.time;
            // The call keeps a pointer into the clip's event list, so that list must not change
            // before Dispatch has read it.
            if (at >= p.prevTime && at < p.time)
                calls_.push_back(Call{Call::Event, s.globalIndex, layer, Info(layer, p), &e});
        }
}

// ---- pose ----

void Animator::SampleMotion(const AnimatorState& s, float time, std::vector<BonePose>& out, bool additive) {
    // The buffer arrives holding the starting pose, and only channels with keys are written over
    // it.
    size_t n = s.motions.size();
    if (n == 0) return;
    auto sampleTrack = [&](const AnimationClip& clip, const BoneTrack& track, float phase, Quat& q,
                           Vec3& pos) {
        if (!track.rotations.empty()) {
            q = clip.SampleRotation(track, phase);
            // Additive values are taken relative to the track's first key, so a clip resting on
            // that key adds nothing. The inverse stands on the left, giving a turn that
            // EvaluatePose can multiply onto the right of the pose.
            if (additive) q = glm::inverse(track.rotations.front().value) * q;
        }
        if (!track.positions.empty()) {
            pos = clip.SamplePosition(track, phase);
            if (additive) pos -= track.positions.front().value;
        }
    };
    if (n == 1) {
        const AnimationClip& clip = *s.motions[0].clip;
        float phase = clip.Phase(time);
        // Maps the clip's tracks to controller bones: track j drives bone bones[j].
        const auto& bones = *s.motions[0].bones;
        for (size_t j = 0; j < clip.tracks().size(); ++j) {
            BonePose& o = out[size_t(bones[j])];
            sampleTrack(clip, clip.tracks()[j], phase, o.rotation, o.position);
        }
        return;
    }
    // Weighted mean over the children; a bone a child does not animate keeps its value there.
    std::fill(accRot_.begin(), accRot_.end(), Vec4(0));
    std::fill(accPos_.begin(), accPos_.end(), Vec3(0));
    std::fill(wRot_.begin(), wRot_.end(), 0.0f);
    std::fill(wPos_.begin(), wPos_.end(), 0.0f);
    const std::vector<float>& w = BlendWeights(s);
    for (size_t i = 0; i < n; ++i) {
        if (w[i] <= 0) continue;
        const AnimationClip& clip = *s.motions[i].clip;
        float phase = clip.Phase(time);
        const auto& bones = *s.motions[i].bones;
        for (size_t j = 0; j < clip.tracks().size(); ++j) {
            size_t b = size_t(bones[j]);
            const BoneTrack& track = clip.tracks()[j];
            Quat q = out[b].rotation;
            Vec3 pos = out[b].position;
            sampleTrack(clip, track, phase, q, pos);
            if (!track.rotations.empty()) {
                // q and -q are the same rotation but would cancel in a sum, so each sample is
                // flipped to the side of the starting rotation.
                if (glm::dot(q, out[b].rotation) < 0) q = -q;
                accRot_[b] += w[i] * Vec4(q.x, q.y, q.z, q.w);
                wRot_[b] += w[i];
            }
            if (!track.positions.empty()) {
                accPos_[b] += w[i] * pos;
                wPos_[b] += w[i];
            }
        }
    }
    for (size_t b = 0; b < out.size(); ++b) {
        if (wRot_[b] > 0) {
            const Quat& o = out[b].rotation;
            // Weight that no child claimed for this bone goes to its starting value: if the
            // children that animate it add up to 0.7, the old rotation gets 0.3.
            Vec4 a = accRot_[b] + (1 - wRot_[b]) * Vec4(o.x, o.y, o.z, o.w);
            // The sums hold w last while Quat takes it first. A weighted sum of rotations is not
            // of unit length, hence the normalising.
            out[b].rotation = glm::normalize(Quat(a.w, a.x, a.y, a.z));
        }
        if (wPos_[b] > 0) out[b].position = accPos_[b] + (1 - wPos_[b]) * out[b].position;
    }
}

// Starts from the rest pose every frame, so nothing builds up over time, then lays the layers over
// it in index order. Bones outside a layer's mask keep what the layers below gave them.
void Animator::EvaluatePose() {
    pose_ = rest_;
    for (int l = 0; l < layerCount(); ++l) {
        const LayerRun& run = layers_[size_t(l)];
        const AnimatorControllerLayer& cl = controller_->layers()[size_t(l)];
        // Weight 0 leaves the layer out of the pose only; its states, events and callbacks still
        // run in UpdateLayer.
        if (run.weight <= 0 || run.current.state < 0) continue;
        bool additive = cl.blendingMode == AnimatorLayerBlendingMode::Additive;
        // An additive buffer holds offsets, so it starts from no move and no turn. An override
        // buffer starts from the pose so far, so that bones without keys keep the lower layers'
        // result.
        auto start = [&](std::vector<BonePose>& buf) {
            if (additive)
                std::fill(buf.begin(), buf.end(), BonePose{});
            else
                buf = pose_;
        };
        start(bufA_);
        SampleMotion(StateOf(l, run.current), run.current.time, bufA_, additive);
        if (run.inTransition) {
            start(bufB_);
            SampleMotion(StateOf(l, run.next), run.next.time, bufB_, additive);
            float t = math::Clamp01(run.progress);
            for (size_t b = 0; b < bufA_.size(); ++b)
                bufA_[b] = Blend(bufA_[b], bufB_[b], t);
        }
        for (size_t b = 0; b < pose_.size(); ++b) {
            if (!cl.boneMask[b]) continue;
            // The offset is scaled by the weight before it is added: at weight 0.5 an offset of 2
            // units moves the bone by 1.
            if (additive) {
                pose_[b].rotation =
                    pose_[b].rotation * math::Nlerp(math::Identity(), bufA_[b].rotation, run.weight);
                pose_[b].position += run.weight * bufA_[b].position;
            } else {
                pose_[b] = run.weight >= 1 ? bufA_[b] : Blend(pose_[b], bufA_[b], run.weight);
            }
        }
    }
}

// Rotation is written to every bone that was found, position only where the controller says the
// bone has one, which leaves the other local positions to other code.
void Animator::WriteBones() {
    for (size_t b = 0; b < bones_.size(); ++b) {
        Transform* t = bones_[b].get();
        if (!t) continue;
        t->SetLocalRotation(pose_[b].rotation);
        if (controller_->BoneHasPosition(int(b))) t->SetLocalPosition(pose_[b].position);
    }
}

void Animator::RootMotion(float dt, float frameTime) {
    Vec3 v{0, 0, 0};
    float yaw = 0;
    if (layerCount() > 0 && layers_[0].current.state >= 0) {
        // The base layer alone moves the body.
        const LayerRun& run = layers_[0];
        // Adds up the clips' root rates by blend weight and state speed: 3 units per second in a
        // state of speed 2 counts as 6. The animator's own speed comes in later, through dt.
        auto motion = [&](const Playing& p, Vec3& vel, float& ang) {
            const AnimatorState& s = StateOf(0, p);
            if (s.motions.empty()) return;
            const std::vector<float>& w = BlendWeights(s);
            float k = StateSpeed(s);
            for (size_t i = 0; i < w.size(); ++i) {
                vel += w[i] * k * s.motions[i].clip->rootVelocity;
                ang += w[i] * k * s.motions[i].clip->rootAngularVelocity;
            }
        };
        motion(run.current, v, yaw);
        if (run.inTransition) {
            Vec3 v2{0, 0, 0};
            float yaw2 = 0;
            motion(run.next, v2, yaw2);
            float t = math::Clamp01(run.progress);
            v = glm::mix(v, v2, t);
            yaw = math::Lerp(yaw, yaw2, t);
        }
    }
    Transform* tr = transform();
    // The velocity is in the object's own axes, so it is turned by the rotation held before this
    // frame's turn is applied.
    deltaPosition_ = tr->rotation() * (v * dt);
    deltaRotation_ = math::AngleAxis(yaw * dt, math::kUp);
    // Divided by the unscaled frame time, so at animator speed 2 the reported velocity doubles
    // along with the distance covered.
    velocity_ = frameTime > 0 ? deltaPosition_ / frameTime : Vec3(0);
    // The deltas and the velocity are already stored, so they stay up to date even when the object
    // is not moved here.
    if (!applyRootMotion) return;
    ApplyRootMotionDisplacement(*gameObject(), deltaPosition_);
    if (yaw != 0) tr->SetRotation(deltaRotation_ * tr->rotation());
}

// ---- IK ----

void Animator::RunIK() {
    // Layers with an IK pass first call the other components, which set the goals; the arms are
    // solved after all of them have answered. With no such layer, nothing is solved.
    bool any = false;
    for (int l = 0; l < layerCount(); ++l) {
        if (!controller_->layers()[size_t(l)].ikPass) continue;
        any = true;
        // A receiver may add or remove components.
        std::vector<Ref<Component>> receivers;
        for (auto& c : gameObject()->components())
            if (c && c.get() != this) receivers.emplace_back(c.get());
        // Checked again just before each call, since an earlier receiver may have disabled or
        // destroyed this one.
        for (auto& r : receivers)
            if (Component* c = r.get(); c && c->isActiveAndEnabled() && !c->DestroyRequested())
                c->OnAnimatorIK(l);
    }
    if (!any) return;
    struct Limb {
        AvatarIKGoal goal;
        HumanBodyBones upper, lower, hand;
    };
    static constexpr Limb kLimbs[] = {
        {AvatarIKGoal::LeftHand, HumanBodyBones::LeftUpperArm, HumanBodyBones::LeftLowerArm,
         HumanBodyBones::LeftHand},
        {AvatarIKGoal::RightHand, HumanBodyBones::RightUpperArm, HumanBodyBones::RightLowerArm,
         HumanBodyBones::RightHand},
    };
    for (const Limb& limb : kLimbs) {
        Goal& g = goals_[size_t(limb.goal)];
        if (g.positionWeight <= 0 && g.rotationWeight <= 0) continue;
        Transform* upper = avatarBones_[size_t(limb.upper)].get();
        Transform* lower = avatarBones_[size_t(limb.lower)].get();
        Transform* hand = avatarBones_[size_t(limb.hand)].get();
        if (upper && lower && hand) {
            // Elbows bend backwards and down when the arm is straight.
            Vec3 hint = transform()->rotation() * Vec3(0, -0.5f, -1);
            // The arm is bent before the hand is turned, because bending moves the hand's parents
            // and would carry a rotation set earlier along with it.
            SolveTwoBoneIK(*upper, *lower, *hand, g.position, g.positionWeight, hint);
            if (g.rotationWeight > 0)
                hand->SetRotation(math::Nlerp(hand->rotation(), g.rotation, g.rotationWeight));
        } else {
            Warn(NameHash("ik " + std::to_string(int(limb.goal))),
                 "a hand goal is set but the avatar lacks that arm's bones");
        }
        // Weights last for one solve, so a receiver must set them again in each pass or the arm
        // returns to the clips' pose. Position and rotation stay stored.
        g.positionWeight = g.rotationWeight = 0;
    }
}

// Has no effect on its own: the matching weight must be above 0 when the arms are solved.
void Animator::SetIKPosition(AvatarIKGoal goal, Vec3 position) {
    goals_[size_t(goal)].position = position;
}
void Animator::SetIKRotation(AvatarIKGoal goal, Quat rotation) {
    // Made unit length here, as it is later blended with the hand's rotation.
    goals_[size_t(goal)].rotation = math::Normalize(rotation);
}
void Animator::SetIKPositionWeight(AvatarIKGoal goal, float weight) {
    goals_[size_t(goal)].positionWeight = math::Clamp01(weight);
}
void Animator::SetIKRotationWeight(AvatarIKGoal goal, float weight) {
    goals_[size_t(goal)].rotationWeight = math::Clamp01(weight);
}
Vec3 Animator::GetIKPosition(AvatarIKGoal goal) const {
    return goals_[size_t(goal)].position;
}
Quat Animator::GetIKRotation(AvatarIKGoal goal) const {
    return goals_[size_t(goal)].rotation;
}
// Reads 0 again once RunIK has used the goal.
float Animator::GetIKPositionWeight(AvatarIKGoal goal) const {
    return goals_[size_t(goal)].positionWeight;
}
float Animator::GetIKRotationWeight(AvatarIKGoal goal) const {
    return goals_[size_t(goal)].rotationWeight;
}

// Binds the bones if needed, so it also works before the first advance. Without a hips bone the
// object's own position is used.
Vec3 Animator::bodyPosition() {
    EnsureBones();
    Transform* hips = avatarBones_[size_t(HumanBodyBones::Hips)].get();
    return hips ? hips->position() : transform()->position();
}

// The range is checked first, as the value becomes an index. Null can also mean that the avatar
// does not name the bone or that it was not found.
Transform* Animator::GetBoneTransform(HumanBodyBones bone) {
    if (!Avatar::Valid(bone)) return nullptr;
    EnsureBones();
    return avatarBones_[size_t(bone)].get();
}

// ---- callbacks ----

void Animator::Dispatch() {
    if (calls_.empty()) return;
    std::vector<Call> calls;
    // Callbacks may queue new calls through a Restart, so the queue is moved into a local list
    // that they cannot change.
    calls.swap(calls_);
    // Restart and BindBones both raise this number. The calls still left may then hold state
    // indices that belong to another controller.
    uint32_t generation = generation_;
    Ref<GameObject> self(gameObject());
    for (const Call& c : calls) {
        // A callback that swaps the controller or rebinds ends this frame's callbacks.
        if (generation_ != generation || !self) break;
        if (c.kind == Call::Event) {
            if (c.event->broadcast)
                gameObject()->BroadcastMessage(c.event->function, c.event->argument, c.event->options);
            else
                gameObject()->SendMessage(c.event->function, c.event->argument, c.event->options);
            continue;
        }
        // By index: the list is not changed by callbacks while the generation holds.
        auto& list = behaviours_[size_t(c.state)];
        for (size_t i = 0; i < list.size() && generation_ == generation; ++i) {
            StateMachineBehaviour& b = *list[i];
            switch (c.kind) {
                case Call::Enter:
                    b.OnStateEnter(*this, c.info, c.layer);
                    break;
                case Call::Update:
                    b.OnStateUpdate(*this, c.info, c.layer);
                    break;
                case Call::Exit:
                    b.OnStateExit(*this, c.info, c.layer);
                    break;
                case Call::Event:
                    break;
            }
        }
    }
    // Calls queued meanwhile (by a controller swap) wait for the next advance; otherwise the
    // buffer is kept for its capacity.
    if (calls_.empty()) {
        calls.clear();
        calls_.swap(calls);
    }
}

}  // namespace us
