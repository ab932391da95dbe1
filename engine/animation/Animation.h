#pragma once
// Everything a component or content needs from the animation module.
#include "engine/animation/AnimationClip.h"
#include "engine/animation/AnimationSystem.h"
#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/animation/AnimatorStateInfo.h"
#include "engine/animation/Avatar.h"
#include "engine/animation/BlendTree.h"
#include "engine/animation/NameHash.h"
#include "engine/animation/StateMachineBehaviour.h"
