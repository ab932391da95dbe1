#pragma once
// An engine with the input system installed and a short hand for its script.
#include <gtest/gtest.h>

#include "engine/core/Core.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"

namespace us::test {

class InputTest : public ::testing::Test {
protected:
    InputTest() : input(InputSystem::Install(engine)), script(input.script()) {
        Screen::width = 800;
        Screen::height = 600;
    }
    ~InputTest() override { Screen::Reset(); }

    Engine engine;
    InputSystem& input;
    ScriptedInput& script;
};

}  // namespace us::test
