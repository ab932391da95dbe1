// The rig's help panel shows the one list of controls, a row a line, and nothing else.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/Content.h"
#include "content/rig/HelpLines.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/data/PrefKeys.h"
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
    // The true argument takes in inactive objects too, needed because this test never opens the
    // panel.
    auto* hud = rig->GetComponentInChildren<HUDProcessing>(true);
    ASSERT_NE(hud, nullptr);
    std::vector<std::string> shown, listed;
    // A row holds two texts, Keys and Action, and other texts are passed over. Both lists end up
    // flat, keys and action by turns, so comparing them checks the order as well as the words.
    for (Text* t : hud->helpMenu->GetComponentsInChildren<Text>(true))
        if (t->gameObject()->name == "Keys" || t->gameObject()->name == "Action") shown.push_back(t->text);
    for (const content::HelpLine& line : content::HelpLines()) {
        listed.push_back(line.keys);
        listed.push_back(line.action);
    }
    EXPECT_EQ(shown, listed);
}

TEST(HelpPanel, EveryRowLiesInsideThePanelAboveItsButton) {
    GameFixture f;
    content::RegisterAll();
    prefs::kFirstTimeLaunch.Set(1);
    GameObject* rig = Resources::Instantiate(std::string(PlayerSpawn::kRigTemplate) + PlayerSpawn::kRigSkin);
    auto* hud = rig->GetComponentInChildren<HUDProcessing>(true);
    f.engine.Frame();
    // Tapped between two frames: the first lets the rig start, the second handles the key and
    // opens the panel, so the boxes are measured while it is active.
    f.script().TapKey(KeyCode::F1);
    f.engine.Frame();
    ASSERT_TRUE(hud->helpMenu->activeInHierarchy());
    UIRect panel = hud->helpMenu->GetComponent<RectTransform>()->WorldBox();
    UIRect close = hud->helpMenu->transform()->Find("Close")->GetComponent<RectTransform>()->WorldBox();
    int rows = 0;
    for (Text* t : hud->helpMenu->GetComponentsInChildren<Text>()) {
        if (t->gameObject()->name != "Keys" && t->gameObject()->name != "Action") continue;
        ++rows;
        UIRect r = t->GetComponent<RectTransform>()->WorldBox();
        // With two opposite corners inside, the whole box is inside.
        EXPECT_TRUE(panel.Contains(r.min()) && panel.Contains(r.max())) << t->text;
        // Screen y grows upwards, so the row's lower edge must be at or above the button's top
        // edge.
        EXPECT_GE(r.y, close.y + close.height) << t->text;
    }
    // Two texts a row. Without this count the loop would also pass if it found no rows.
    EXPECT_EQ(rows, 2 * int(content::HelpLines().size()));
}

}  // namespace
}  // namespace us::test
