#pragma once
// The process-wide run-time flags and counters. Plain globals, touched only on the main thread;
// each screen resets what it owns. The first six switches take their start values from the build
// (TA2_SHOW_LOGO, TA2_SHOW_COVER, TA2_COMPRESSED_LEVELS, TA2_DEBUG_OVERLAY, TA2_PHYSICS_DEBUG,
// TA2_BATCH_NODES); hosts may change them from their flags before launch.

namespace GameStatus {

extern bool s_shouldShowLogoAnim;
extern bool s_ShowCover;
extern bool s_ReadDataFromZipFile;
extern bool s_ShouldUpdate;
extern bool s_PlaySound;
extern bool s_WinShowFinished;
extern int s_TheComingSoonBigLevel;
extern bool s_IsDebug;
extern bool s_IsPhysicsDebugEnabled;
extern bool s_shouldUseBatchNode;
extern bool s_IsLoadingFinished;
extern int s_CoinNum;
extern int s_BlackHoleRagdollNum;
extern int s_PenetrateRagdollNum;
extern int s_AttractionAppleNum;
extern bool s_IsShowGameItem;
extern bool s_HasGaveGameItem;
extern bool s_CanGaveTheGameItem;
extern bool s_IsGavingGameItem;
extern int s_CurrentScene;
extern bool s_IsLoadingScene;
extern float s_BigSelectSceneMenuPosX;
extern int s_PlayerUnlockedGigLevelIndex;
extern int s_CurrentLevelRagdollNum;
extern int s_CurrentLevelGetStars;
extern int s_CurrentLevelRewardCoins;
extern bool s_ThisLevelIsPassed;
extern bool s_IsUsingBlackHoleRagdoll;
extern bool s_IsUsingPenetrateRagdoll;
extern bool s_IsUsingAttractionApple;
extern bool s_IsShowingPauseDlg;
extern bool s_IsShowingShopDlg;
extern bool s_IsShowingWinDlg;
extern bool s_bIsShowWarFrameb;
extern bool s_PauseCreatSuccessed;
extern int s_ShopFrontLayer;

// Copies the cached counters from saved progress, once per process, then sets s_IsLoadingFinished.
void GameStatusInit();

}  // namespace GameStatus
