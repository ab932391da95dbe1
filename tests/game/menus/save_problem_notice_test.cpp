/*
 * Checks that the player is told, with the reason, when progress can't be saved, and only once per
 * run. Each case swaps in a preferences store on a usable or an impossible folder, runs one engine
 * for the first notice and a second for a later scene, then puts the former store back. The game
 * statics are reset around the cases, so that no case starts as already told.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/Core.h"
#include "engine/core/Log.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIFactory.h"
#include "game/GameStatics.h"
#include "game/menus/SaveProblemNotice.h"
#include "platform/prefs/Preferences.h"
#include "platform/prefs/PreferencesStore.h"
#include "platform/prefs/TempStoreFolder.h"

namespace us {
namespace {

SaveProblemNotice* MakeNotice() {
    BuildScope scope;
    return ui::CreateCanvas("HUD")->gameObject()->AddComponent<SaveProblemNotice>();
}

TEST(SaveProblemNotice, SaysOncePerRunThatProgressCannotBeSavedAndWhy) {
    ResetGameStatics();
    TempStoreFolder folder;
    std::string file = folder.path() + "/file";
    std::ofstream(file) << "x";
    struct Case {
        const char* what;
        std::string dataDir;
        bool shown;
    } cases[] = {{"a store that saves", folder.path(), false},
                 // Under a regular file no folder can be made, not even by root.
                 {"a data folder that cannot be made", file + "/data", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ResetGameStatics();
        LogCapture quiet;
        // Exchange hands back the store that was in place, which must be returned at the end of
        // the case.
        auto previous = PreferencesStore::Exchange(Preferences::Open(c.dataDir));
        {
            Engine engine;
            SaveProblemNotice* notice = MakeNotice();
            engine.Frame();
            ASSERT_TRUE(notice->strip);
            EXPECT_EQ(notice->strip->activeSelf(), c.shown);
            if (c.shown) {
                EXPECT_NE(notice->text->text.find("Progress cannot be saved: "), std::string::npos);
                EXPECT_NE(notice->text->text.find("cannot be made"), std::string::npos) << notice->text->text;
                // Counts 60 frames to a second, plus 5 to spare: a show time of 8 seconds would
                // make 485 frames.
                for (int f = 0; f < int(SaveProblemNotice::kShowSeconds * 60) + 5; ++f)
                    engine.Frame();
                EXPECT_FALSE(notice->strip->activeSelf());
            }
        }
        {
            // The next scene's notice stays quiet: the player was told.
            Engine engine;
            SaveProblemNotice* notice = MakeNotice();
            engine.Frame();
            // Holds for both cases: either there is nothing to tell, or the first engine's notice
            // has told it.
            EXPECT_FALSE(notice->strip->activeSelf());
        }
        PreferencesStore::Exchange(std::move(previous));
    }
    ResetGameStatics();
}

}  // namespace
}  // namespace us
