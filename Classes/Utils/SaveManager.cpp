/*
 * Maps game progress onto single keys in the engine's user defaults and keeps no copy, so each
 * getter asks the store afresh and falls back to a default for a key that was never written.
 * Single values are written through writeInteger or writeBool, which check canWrite, set the key
 * and flush. setLevelPassed touches several keys, so it makes the same check itself and flushes
 * once at the end. The key builders are shared by getters and setters, which keeps both sides on
 * the same entry.
 */
#include "SaveManager.h"

#include "GameStatus.h"
#include "Utils.h"
#include "engine/UserDefaults.h"

namespace {

engine::UserDefaults* store() {
    return engine::UserDefaults::getInstance();
}

// A write refused here is dropped silently: the setters return nothing, so a caller cannot tell,
// and the value is not kept for later.
bool canWrite() {
    return GameStatus::s_IsLoadingFinished;
}

// A single saved value: ignored before the start-up load has finished, flushed at once.
void writeInteger(const std::string& key, int value) {
    if (!canWrite()) return;
    store()->setIntegerForKey(key, value);
    store()->flush();
}

void writeBool(const std::string& key, bool value) {
    if (!canWrite()) return;
    store()->setBoolForKey(key, value);
    store()->flush();
}

}  // namespace

// The key text is what finds progress already on the device; changing a prefix or the number
// format would make old saves read as defaults.
std::string SaveManager::BigLevelUnlockedKey(int bigLevel) {
    return SaveKeyConst::BIG_LEVEL_UNLOCKED_PREFIX + Utils::itoa(bigLevel);
}

std::string SaveManager::BigLevelPassedLevelsKey(int bigLevel) {
    return SaveKeyConst::BIG_LEVEL_PASSED_LEVELS_PREFIX + Utils::itoa(bigLevel);
}

// The underscore between the numbers keeps pairs apart: world 1 level 11 ends in 1_11 and world 11
// level 1 in 11_1, while both would end in 111 without it.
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

// World 1 returns before the store is read, so even a saved false cannot lock it.
bool SaveManager::isBigLevelPassedUnlocked(int bigLevel) {
    if (bigLevel == 1) return true;
    return store()->getBoolForKey(BigLevelUnlockedKey(bigLevel), false);
}

int SaveManager::getBigLevelPassedLevels(int bigLevel) {
    return store()->getIntegerForKey(BigLevelPassedLevelsKey(bigLevel), 0);
}

// With a mark of 5, levels 1 to 5 count as passed and 6 does not. An untouched world has mark 0,
// so its level 1 is not passed.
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

// Defaults to true, unlike the other flags, so a fresh install has sound.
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
    writeInteger(SaveKeyConst::COINS, coins);
}

void SaveManager::setBigLevelPassedUnlocked(int bigLevel, bool unlocked) {
    writeBool(BigLevelUnlockedKey(bigLevel), unlocked);
}

// Replaying level 3 with 1 star when the mark is 7 overwrites that level's stars and ragdolls,
// even if the earlier result was better, but leaves the mark at 7.
void SaveManager::setLevelPassed(int bigLevel, int level, int stars, int ragdolls) {
    if (!canWrite()) return;
    store()->setIntegerForKey(LevelStarsKey(bigLevel, level), stars);
    store()->setIntegerForKey(LevelRagdollsKey(bigLevel, level), ragdolls);
    if (getBigLevelPassedLevels(bigLevel) < level)
        store()->setIntegerForKey(BigLevelPassedLevelsKey(bigLevel), level);
    store()->flush();
}

void SaveManager::setShowGameItemPanel(bool show) {
    writeBool(SaveKeyConst::IS_SHOW_GAMEITEM_PANEL, show);
}

void SaveManager::setHaveGameGameItem(bool given) {
    writeBool(SaveKeyConst::HAS_GAVE_GAMEITEM, given);
}

void SaveManager::setSoundEnabled(bool enabled) {
    writeBool(SaveKeyConst::IS_SOUND_ENABLED, enabled);
}

void SaveManager::setBlackHoleRagdollAmount(int amount) {
    writeInteger(SaveKeyConst::BLACKHOLE_RAGDOLL_AMOUNT, amount);
}

void SaveManager::setPenetrateRagdollAmount(int amount) {
    writeInteger(SaveKeyConst::PENETRATE_RAGDOLL_AMOUNT, amount);
}

void SaveManager::setAttractionAppleAmount(int amount) {
    writeInteger(SaveKeyConst::ATTRACTION_APPLE_AMOUNT, amount);
}

void SaveManager::flush() {
    if (!canWrite()) return;
    store()->flush();
}
