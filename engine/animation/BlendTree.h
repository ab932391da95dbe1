#pragma once
// A state's motion made of several clips mixed by float parameters: along one parameter
// (each clip at a threshold) or over two (each clip at a point of the plane, gradient-band
// weights). The clips play in step, by normalised time.
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/animation/AnimationClip.h"

namespace us {

class BlendTree {
public:
    enum class Type { Simple1D, Freeform2D };

    struct Child {
        std::shared_ptr<const AnimationClip> clip;
        float threshold = 0;  // Simple1D
        Vec2 position{0, 0};  // Freeform2D
    };

    BlendTree(Type type, std::string parameterX, std::string parameterY = {});

    Type type;
    std::string parameterX;
    std::string parameterY;

    BlendTree& AddChild(std::shared_ptr<const AnimationClip> clip, float threshold);
    BlendTree& AddChild(std::shared_ptr<const AnimationClip> clip, Vec2 position);
    const std::vector<Child>& children() const { return children_; }

    // Weights of the children (one each, summing to 1) for the parameter values.
    void Weights(float x, float y, std::span<float> out) const;

private:
    std::vector<Child> children_;
};

}  // namespace us
