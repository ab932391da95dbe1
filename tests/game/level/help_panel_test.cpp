// The rig's help panel shows the one list of controls, a row a line, and nothing else.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/Content.h"
#include "content/rig/HelpLines.h"
#include "engine/ui/Text.h"
#include "game/level/HUDProcessing.h"
#include "game/player/PlayerSpawn.h"
#include "tests/game/GameFixture.h"

namespace us::test {
namespace {

TEST(HelpPanel, ShowsEveryLineOfTheControlsListInOrder) {
    GameFixture f;
    content::RegisterAll();
    GameObject* rig = Resources::Instantiate(std::string(PlayerSpawn::kRigTemplate) + PlayerSpawn::kRigSkin);
    ASSERT_NE(rig, nullptr);
    auto* hud = rig->GetComponentInChildren<HUDProcessing>(true);
    ASSERT_NE(hud, nullptr);
    std::vector<std::string> shown, listed;
    for (Text* t : hud->helpMenu->GetComponentsInChildren<Text>(true))
        if (t->gameObject()->name == "Keys" || t->gameObject()->name == "Action") shown.push_back(t->text);
    for (const content::HelpLine& line : content::HelpLines()) {
        listed.push_back(line.keys);
        listed.push_back(line.action);
    }
    EXPECT_EQ(shown, listed);
}

}  // namespace
}  // namespace us::test
