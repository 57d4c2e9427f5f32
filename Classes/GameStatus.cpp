/*
 * Holds the game-wide switches and counters that the layers and the level loader share as plain
 * globals. Six of the switches take their start value from build macros, the rest start from fixed
 * defaults. GameStatusInit then replaces seven values with the saved ones; until it has run, the
 * coins and special ragdolls read as 0 and sound is on.
 */
#include "GameStatus.h"

#include "GameConstants.h"
#include "SaveManager.h"

#ifndef TA2_SHOW_LOGO
// Each macro can be set from the build, since the default applies only when it is undefined; a
// nonzero value turns the switch on.
#define TA2_SHOW_LOGO 1
#endif
#ifndef TA2_SHOW_COVER
#define TA2_SHOW_COVER 1
#endif
#ifndef TA2_COMPRESSED_LEVELS
// This picks both the file extension and whether the data is inflated, so it must match the form
// in which the levels are shipped.
#define TA2_COMPRESSED_LEVELS 1
#endif
#ifndef TA2_DEBUG_OVERLAY
#define TA2_DEBUG_OVERLAY 0
#endif
#ifndef TA2_PHYSICS_DEBUG
#define TA2_PHYSICS_DEBUG 0
#endif
#ifndef TA2_BATCH_NODES
#define TA2_BATCH_NODES 0
#endif

namespace GameStatus {

bool s_shouldShowLogoAnim = TA2_SHOW_LOGO != 0;
bool s_ShowCover = TA2_SHOW_COVER != 0;
bool s_ReadDataFromZipFile = TA2_COMPRESSED_LEVELS != 0;
bool s_ShouldUpdate = true;
bool s_PlaySound = true;
bool s_WinShowFinished = true;
int s_TheComingSoonBigLevel = 11;
bool s_IsDebug = TA2_DEBUG_OVERLAY != 0;
bool s_IsPhysicsDebugEnabled = TA2_PHYSICS_DEBUG != 0;
bool s_shouldUseBatchNode = TA2_BATCH_NODES != 0;
bool s_IsLoadingFinished = false;
int s_CoinNum = 0;
int s_BlackHoleRagdollNum = 0;
int s_PenetrateRagdollNum = 0;
int s_AttractionAppleNum = 0;
bool s_IsShowGameItem = false;
bool s_HasGaveGameItem = false;
bool s_CanGaveTheGameItem = false;
bool s_IsGavingGameItem = false;
int s_CurrentScene = GameConstants::COVER_SCENE;
bool s_IsLoadingScene = false;
float s_BigSelectSceneMenuPosX = 0.f;
int s_PlayerUnlockedGigLevelIndex = 0;
int s_CurrentLevelRagdollNum = 0;
int s_CurrentLevelGetStars = 0;
int s_CurrentLevelRewardCoins = 0;
bool s_ThisLevelIsPassed = false;
bool s_IsUsingBlackHoleRagdoll = false;
bool s_IsUsingPenetrateRagdoll = false;
bool s_IsUsingAttractionApple = false;
bool s_IsShowingPauseDlg = false;
bool s_IsShowingShopDlg = false;
bool s_IsShowingWinDlg = false;
bool s_bIsShowWarFrameb = false;
bool s_PauseCreatSuccessed = false;
int s_ShopFrontLayer = 0;

void GameStatusInit() {
    // Later calls return here, so values changed during play are not overwritten by the saved
    // ones.
    if (s_IsLoadingFinished) return;
    s_CoinNum = SaveManager::getCoinsNum();
    s_BlackHoleRagdollNum = SaveManager::getBlackHoleRagdollAmount();
    s_PenetrateRagdollNum = SaveManager::getPenetrateRagdollAmount();
    s_AttractionAppleNum = SaveManager::getAttractionAppleAmount();
    s_PlaySound = SaveManager::isSoundEnabled();
    s_IsShowGameItem = SaveManager::isShowGameItemPanel();
    s_HasGaveGameItem = SaveManager::isHaveGaveGameItem();
    s_IsLoadingFinished = true;
}

}  // namespace GameStatus
