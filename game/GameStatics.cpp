/*
 * Puts shared static state back to its starting values in one pass, so that nothing set by an
 * earlier run carries over. Classes with a reset function of their own are called through it,
 * while single flags are assigned directly here. It touches statics only through the classes
 * named, so a static added to one of them is covered only if its reset function or this list sets
 * it.
 */
#include "game/GameStatics.h"

#include "engine/render/BloodOverlay.h"
#include "game/level/CameraSFXProcessor.h"
#include "game/level/FocusMute.h"
#include "game/level/GameEvents.h"
#include "game/level/HUDProcessing.h"
#include "game/level/LighterEnable.h"
#include "game/level/MusicPlayer.h"
#include "game/level/NoticeSounds.h"
#include "game/level/radarProcessing.h"
#include "game/menus/MainMenu.h"
#include "game/menus/SaveProblemNotice.h"
#include "game/perks/PerksProcessor.h"
#include "game/player/AttackHandler.h"
#include "game/player/ZPlayerInput.h"
#include "game/services/AdsManagerAdmob.h"
#include "game/services/PlayGamesController.h"
#include "game/weapons/GunShootingBase.h"
#include "game/weapons/ImpactHandler.h"
#include "game/zombies/ZSpawner.h"
#include "game/zombies/ZombieManager.h"
#include "game/zombies/ZombiePlayMakerAction.h"

namespace us {

void ResetGameStatics() {
    GameEvents::Reset();
    CameraSFXProcessor::sfxTrig = false;
    FocusMute::ResetStatics();
    HUDProcessing::ResetStatics();
    LighterEnable::isEnabled = false;
    MusicPlayer::stopTrigger = false;
    NoticeSounds::headshotTrigger = false;
    NoticeSounds::captionRequest.clear();
    radarProcessing::ResetStatics();
    // Clears the static handle itself, so later code does not find a menu from before the reset.
    MainMenu::instance.Reset();
    MainMenu::godMode = false;
    SaveProblemNotice::told = false;
    AdsManagerAdmob::ResetStatics();
    PlayGamesController::ResetStatics();
    PerksProcessor::ResetStatics();
    GunShootingBase::ResetStatics();
    ImpactHandler::ResetStatics();
    AttackHandler::undead = false;
    ZPlayerInput::dpiWarned = false;
    ZPlayerInput::touchControlsAsked = false;
    ZSpawner::ResetStatics();
    ZombieManager::ResetStatics();
    ZombiePlayMakerAction::ResetStatics();
    // The one flag assigned here that starts out true.
    BloodOverlay::shown = true;
}

}  // namespace us
