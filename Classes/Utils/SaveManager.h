#pragma once
// Saved progress: coins, power-ups, world unlocks, per-level results and three flags, kept in the
// engine's user defaults. Reads are always allowed; writes are ignored until the start-up load
// (GameStatus::GameStatusInit) has finished, and every write is flushed at once so progress
// survives the process being killed right after it.

#include <string>

namespace SaveKeyConst {

inline const std::string COINS = "Coins";
inline const std::string BIG_LEVEL_UNLOCKED_PREFIX = "BigLevelUnlocked_";
inline const std::string BIG_LEVEL_PASSED_LEVELS_PREFIX = "BigLevelPassedLevels_";
inline const std::string LEVEL_PASSED_STARS_PREFIX = "LevelPassedStars_";
inline const std::string LEVEL_PASSED_RAGDOLLS_PREFIX = "LevelPassedRagdolls_";
inline const std::string IS_SHOW_GAMEITEM_PANEL = "IsShowGameItemPanel";
inline const std::string HAS_GAVE_GAMEITEM = "HasGaveGameItem";
inline const std::string IS_SOUND_ENABLED = "IsSoundEnabled";
inline const std::string BLACKHOLE_RAGDOLL_AMOUNT = "BlackHoleRagdollAmount";
inline const std::string PENETRATE_RAGDOLL_AMOUNT = "PenetrateRagdollAmount";
inline const std::string ATTRACTION_APPLE_AMOUNT = "AttractionAppleAmount";

}  // namespace SaveKeyConst

class SaveManager {
public:
    // ---- readers ----
    static int getCoinsNum();
    // World 1 is always open.
    static bool isBigLevelPassedUnlocked(int bigLevel);
    // The highest level number passed in the world.
    static int getBigLevelPassedLevels(int bigLevel);
    // Levels count as passed in order: true once any level at or after this one was passed.
    static bool isLevelPassed(int bigLevel, int level);
    static int getLevelStars(int bigLevel, int level);
    static int getLevelUsedRagdolls(int bigLevel, int level);
    static bool isShowGameItemPanel();
    static bool isHaveGaveGameItem();
    static bool isSoundEnabled();
    static int getBlackHoleRagdollAmount();
    static int getPenetrateRagdollAmount();
    static int getAttractionAppleAmount();

    // ---- writers (ignored before the start-up load; each one flushes) ----
    static void saveCoinsNum(int coins);
    static void setBigLevelPassedUnlocked(int bigLevel, bool unlocked);
    // Records the result unconditionally and raises the world's passed-level mark when needed.
    static void setLevelPassed(int bigLevel, int level, int stars, int ragdolls);
    static void setShowGameItemPanel(bool show);
    static void setHaveGameGameItem(bool given);
    static void setSoundEnabled(bool enabled);
    static void setBlackHoleRagdollAmount(int amount);
    static void setPenetrateRagdollAmount(int amount);
    static void setAttractionAppleAmount(int amount);
    static void flush();

    // The store's keys for one world and level.
    static std::string BigLevelUnlockedKey(int bigLevel);
    static std::string BigLevelPassedLevelsKey(int bigLevel);
    static std::string LevelStarsKey(int bigLevel, int level);
    static std::string LevelRagdollsKey(int bigLevel, int level);
};
