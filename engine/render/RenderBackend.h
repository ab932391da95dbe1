#pragma once
// Where frames go: the OpenGL backend draws them; the null backend, used headless, only
// counts the draw calls they would take.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/render/RenderFrame.h"

namespace us {

class RenderBackend {
public:
    virtual ~RenderBackend() = default;
    virtual void Draw(const RenderFrame& frame) = 0;
    virtual int lastDrawCalls() const = 0;
    // The picture just drawn, RGBA rows from the top; false when there is none.
    virtual bool ReadPixels(int& width, int& height, std::vector<uint8_t>& rgba) {
        (void)width;
        (void)height;
        (void)rgba;
        return false;
    }
    virtual std::string name() const = 0;
};

class NullRenderBackend final : public RenderBackend {
public:
    void Draw(const RenderFrame& frame) override { drawCalls_ = frame.CountDrawCalls(); }
    int lastDrawCalls() const override { return drawCalls_; }
    std::string name() const override { return "null"; }

private:
    int drawCalls_ = 0;
};

}  // namespace us
