#pragma once
// Lays a UI subtree out at once (positions of every rect transform from its anchors), for
// code that reads positions right after changing sizes or anchors within the same frame.
// The UI system lays out each frame only what changed.
namespace us {

class RectTransform;

class LayoutRebuilder {
public:
    static void ForceRebuildLayoutImmediate(RectTransform* root);
};

}  // namespace us
