// A blinking text switches its transparency each period and starts again from its colour
// of the moment each time it is shown.
#include <vector>

#include <gtest/gtest.h>

#include "engine/ui/Text.h"
#include "game/menus/BlinkText.h"
#include "tests/game/GameFixture.h"

namespace us::test {
namespace {

struct Blinking : GameFixture {
    GameObject* go = nullptr;
    Text* text = nullptr;
    explicit Blinking(float alpha) {
        BuildScope scope;
        go = GameObject::Create("Warning");
        text = go->AddComponent<Text>();
        text->color = {1, 0.2f, 0.1f, alpha};
        go->AddComponent<BlinkText>();
    }
    // A frame to start on, then a quarter period in, clear of the switches.
    void Begin() {
        engine.Frame();
        engine.RunSeconds(0.25);
    }
    // The alpha after each of the next `n` periods of 0.5 s.
    std::vector<float> Alphas(int n) {
        std::vector<float> out;
        for (int i = 0; i < n; ++i) {
            engine.RunSeconds(0.5);
            out.push_back(text->color.a);
        }
        return out;
    }
};

TEST(BlinkText, SwitchesTransparencyEachPeriod) {
    struct Case {
        float alpha;
        std::vector<float> seen;
    } cases[] = {
        {1.0f, {0.3f, 0.92f, 0.3f, 0.92f}},
        {0.5f, {0.92f, 0.3f, 0.92f}},
        {0.9f, {0.3f, 0.92f}},
    };
    for (const Case& c : cases) {
        Blinking f(c.alpha);
        f.Begin();
        std::vector<float> got = f.Alphas(int(c.seen.size()));
        ASSERT_EQ(got.size(), c.seen.size());
        for (size_t i = 0; i < got.size(); ++i)
            EXPECT_FLOAT_EQ(got[i], c.seen[i]) << "from alpha " << c.alpha << ", period " << i + 1;
        EXPECT_FLOAT_EQ(f.text->color.r, 1) << "the colour is kept";
    }
}

TEST(BlinkText, StopsWhenHiddenAndRestartsFromTheColourOfTheMoment) {
    Blinking f(1.0f);
    f.Begin();
    EXPECT_FLOAT_EQ(f.Alphas(1)[0], 0.3f);
    f.go->SetActive(false);
    f.engine.RunSeconds(2);
    EXPECT_FLOAT_EQ(f.text->color.a, 0.3f) << "no blinking while hidden";
    f.text->color.a = 0.6f;
    f.go->SetActive(true);
    f.Begin();
    EXPECT_FLOAT_EQ(f.Alphas(1)[0], 0.92f);
}

}  // namespace
}  // namespace us::test
