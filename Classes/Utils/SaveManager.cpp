#include "SaveManager.h"

#include "GameStatus.h"
#include "Utils.h"
#include "engine/UserDefaults.h"

namespace {

engine::UserDefaults* store() {
    return engine::UserDefaults::getInstance();
}

bool canWrite() {
    return GameStatus::s_IsLoadingFinished;
}

}  // namespace

std::string SaveManager::BigLevelUnlockedKey(int bigLevel) {
    return SaveKeyConst::BIG_LEVEL_UNLOCKED_PREFIX + Utils::itoa(bigLevel);
}

std::string SaveManager::BigLevelPassedLevelsKey(int bigLevel) {
    return SaveKeyConst::BIG_LEVEL_PASSED_LEVELS_PREFIX + Utils::itoa(bigLevel);
}

std::string SaveManager::LevelStarsKey(int bigLevel, int level) {
    return SaveKeyConst::LEVEL_PASSED_STARS_PREFIX + Utils::itoa(bigLevel) + "_" + Utils::itoa(level);
}

std::string SaveManager::LevelRagdollsKey(int bigLevel, int level) {
    return SaveKeyConst::LEVEL_PASSED_RAGDOLLS_PREFIX + Utils::itoa(bigLevel) + "_" + Utils::itoa(level);
}

// ---- readers ----

int SaveManager::getCoinsNum() {
    return store()->getIntegerForKey(SaveKeyConst::COINS, 0);
}

bool SaveManager::isBigLevelPassedUnlocked(int bigLevel) {
    if (bigLevel == 1) return true;
    return store()->getBoolForKey(BigLevelUnlockedKey(bigLevel), false);
}

int SaveManager::getBigLevelPassedLevels(int bigLevel) {
    return store()->getIntegerForKey(BigLevelPassedLevelsKey(bigLevel), 0);
}

bool SaveManager::isLevelPassed(int bigLevel, int level) {
    return getBigLevelPassedLevels(bigLevel) >= level;
}

int SaveManager::getLevelStars(int bigLevel, int level) {
    return store()->getIntegerForKey(LevelStarsKey(bigLevel, level), 0);
}

int SaveManager::getLevelUsedRagdolls(int bigLevel, int level) {
    return store()->getIntegerForKey(LevelRagdollsKey(bigLevel, level), 0);
}

bool SaveManager::isShowGameItemPanel() {
    return store()->getBoolForKey(SaveKeyConst::IS_SHOW_GAMEITEM_PANEL, false);
}

bool SaveManager::isHaveGaveGameItem() {
    return store()->getBoolForKey(SaveKeyConst::HAS_GAVE_GAMEITEM, false);
}

bool SaveManager::isSoundEnabled() {
    return store()->getBoolForKey(SaveKeyConst::IS_SOUND_ENABLED, true);
}

int SaveManager::getBlackHoleRagdollAmount() {
    return store()->getIntegerForKey(SaveKeyConst::BLACKHOLE_RAGDOLL_AMOUNT, 0);
}

int SaveManager::getPenetrateRagdollAmount() {
    return store()->getIntegerForKey(SaveKeyConst::PENETRATE_RAGDOLL_AMOUNT, 0);
}

int SaveManager::getAttractionAppleAmount() {
    return store()->getIntegerForKey(SaveKeyConst::ATTRACTION_APPLE_AMOUNT, 0);
}

// ---- writers ----

void SaveManager::saveCoinsNum(int coins) {
    if (!canWrite()) return;
    store()->setIntegerForKey(SaveKeyConst::COINS, coins);
    store()->flush();
}

void SaveManager::setBigLevelPassedUnlocked(int bigLevel, bool unlocked) {
    if (!canWrite()) return;
    store()->setBoolForKey(BigLevelUnlockedKey(bigLevel), unlocked);
    store()->flush();
}

void SaveManager::setLevelPassed(int bigLevel, int level, int stars, int ragdolls) {
    if (!canWrite()) return;
    store()->setIntegerForKey(LevelStarsKey(bigLevel, level), stars);
    store()->setIntegerForKey(LevelRagdollsKey(bigLevel, level), ragdolls);
    if (getBigLevelPassedLevels(bigLevel) < level)
        store()->setIntegerForKey(BigLevelPassedLevelsKey(bigLevel), level);
    store()->flush();
}

void SaveManager::setShowGameItemPanel(bool show) {
    if (!canWrite()) return;
    store()->setBoolForKey(SaveKeyConst::IS_SHOW_GAMEITEM_PANEL, show);
    store()->flush();
}

void SaveManager::setHaveGameGameItem(bool given) {
    if (!canWrite()) return;
    store()->setBoolForKey(SaveKeyConst::HAS_GAVE_GAMEITEM, given);
    store()->flush();
}

void SaveManager::setSoundEnabled(bool enabled) {
    if (!canWrite()) return;
    store()->setBoolForKey(SaveKeyConst::IS_SOUND_ENABLED, enabled);
    store()->flush();
}

void SaveManager::setBlackHoleRagdollAmount(int amount) {
    if (!canWrite()) return;
    store()->setIntegerForKey(SaveKeyConst::BLACKHOLE_RAGDOLL_AMOUNT, amount);
    store()->flush();
}

void SaveManager::setPenetrateRagdollAmount(int amount) {
    if (!canWrite()) return;
    store()->setIntegerForKey(SaveKeyConst::PENETRATE_RAGDOLL_AMOUNT, amount);
    store()->flush();
}

void SaveManager::setAttractionAppleAmount(int amount) {
    if (!canWrite()) return;
    store()->setIntegerForKey(SaveKeyConst::ATTRACTION_APPLE_AMOUNT, amount);
    store()->flush();
}

void SaveManager::flush() {
    if (!canWrite()) return;
    store()->flush();
}
