#include <functional>

#include "tests/engine/render/RenderFixture.h"

namespace us::test {
namespace {

class VisibilityLog : public Component {
public:
    std::vector<std::string>* journal = nullptr;
    void OnBecameVisible() override { journal->push_back(gameObject()->name + ".visible"); }
    void OnBecameInvisible() override { journal->push_back(gameObject()->name + ".invisible"); }
};

struct VisStep {
    const char* what;
    std::function<void(MeshRenderer& box, Camera& cam, Camera& second)> act;
    std::vector<std::string> heard;
};

TEST_F(RenderTest, RenderersTellWhenAnyCameraStartsOrStopsSeeingThem) {
    Camera* cam = MakeCamera({0, 0, 0}, {0, 0, 1});
    Camera* second = MakeCamera({0, 0, 100}, {0, 0, 200}, "Untagged");
    second->SetEnabled(false);
    MeshRenderer* box = MakeBox({0, 0, 10});
    box->gameObject()->AddComponent<VisibilityLog>()->journal = &journal;
    const std::vector<std::string> shown{"Box.visible"}, hidden{"Box.invisible"}, none{};
    for (const VisStep& s : {
             VisStep{"first seen", [](auto&, auto&, auto&) {}, shown},
             VisStep{"still seen: no repeat",
                     [](auto&b, auto&, auto&) {
                         b.transform()->SetPosition({1, 0, 12});
                     },
                     none},
             VisStep{"moved behind the camera",
                     [](auto&b, auto&, auto&) {
                         b.transform()->SetPosition({0, 0, -10});
                     },
                     hidden},
             VisStep{"the camera turns round",
                     [](auto&, auto&c, auto&) { c.transform()->LookAt(Vec3(0, 0, -1)); }, shown},
             VisStep{"renderer disabled", [](auto&b, auto&, auto&) { b.SetEnabled(false); }, hidden},
             VisStep{"renderer enabled", [](auto&b, auto&, auto&) { b.SetEnabled(true); }, shown},
             VisStep{"shadows only is not seen",
                     [](auto&b, auto&, auto&) { b.shadowCastingMode = ShadowCastingMode::ShadowsOnly; },
                     none},
             VisStep{"camera disabled, none left", [](auto&, auto&c, auto&) { c.SetEnabled(false); }, hidden},
             VisStep{"another camera sees it",
                     [](auto&b, auto&, auto&s) {
                         s.SetEnabled(true);
                         b.transform()->SetPosition({0, 0, 150});
                     },
                     shown},
             VisStep{"past that camera's layer distance",
                     [](auto&, auto&, auto&s) { s.layerCullDistances[0] = 20; }, hidden},
             VisStep{"object deactivated while unseen",
                     [](auto&b, auto&, auto&) { b.gameObject()->SetActive(false); }, none},
         }) {
        journal.clear();
        s.act(*box, *cam, *second);
        engine.Frame();
        EXPECT_EQ(journal, s.heard) << s.what;
    }
}

TEST_F(RenderTest, AllComponentsOfTheObjectHearAndDestroyedOnesDoNot) {
    MakeCamera({0, 0, 0}, {0, 0, 1});
    MeshRenderer* a = MakeBox({0, 0, 10});
    a->gameObject()->name = "A";
    auto* first = a->gameObject()->AddComponent<VisibilityLog>();
    auto* second = a->gameObject()->AddComponent<VisibilityLog>();
    first->journal = second->journal = &journal;
    MeshRenderer* b = MakeBox({0, 0, -10});
    b->gameObject()->name = "B";
    b->gameObject()->AddComponent<VisibilityLog>()->journal = &journal;
    engine.Frame();
    EXPECT_EQ(journal, (std::vector<std::string>{"A.visible", "A.visible"}));

    journal.clear();
    second->SetEnabled(false);
    a->transform()->SetPosition({0, 0, -10});
    Destroy(b->gameObject());
    engine.Frame();
    EXPECT_EQ(journal, (std::vector<std::string>{"A.invisible"}))
        << "disabled components and destroyed objects";
    EXPECT_FALSE(a->isVisible());
}

}  // namespace
}  // namespace us::test
