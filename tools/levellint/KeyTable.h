#pragma once
// The property keys the game reads, per class, and the factory's choice of class per item: the
// scanned part comes from the game's sources (ta2_keyscan, during the build); KeyTable.cpp adds what
// the code reads in ways a scan cannot see and answers the questions the linter asks.

#include <set>
#include <string>
#include <vector>

namespace levellint {

struct ClassKeys {
    std::string name;
    std::string base;  // "" for a root class
    std::vector<std::string> keys;
};

// How the factory picks a class: "TypeIs", "TypeContains" (of "ItemType") or "NameContains" (of
// "ItemName"), first match wins; anything else is a plain GameItem.
struct FactoryRule {
    std::string how;
    std::string className;
    std::string text;
};

const std::vector<ClassKeys>& ScannedClasses();
const std::vector<FactoryRule>& ScannedFactory();
// Keys some code reads as a number (Int, Float, FloatOr) or as a boolean (IsTrue, IsFalse).
const std::set<std::string>& ScannedNumberKeys();
const std::set<std::string>& ScannedBooleanKeys();

// What an entry of a level is, as the play layer and the factory see it.
enum class EntryKind { LevelConfig, Overview, Survey, Joint, Element };

EntryKind KindOf(const std::string& type, const std::string& name);
// The class the factory makes ("GameItem" when no rule matches).
std::string ClassFor(const std::string& type, const std::string& name);
// True when `type` is one the game knows: a factory type, a joint kind or a level-configuration type.
bool IsKnownType(const std::string& type);
// Every key the game reads for such an entry.
std::set<std::string> KnownKeys(const std::string& type, const std::string& name);
// Every type text the factory and the joint factory recognise.
std::vector<std::string> KnownTypes();
// Keys whose values the game reads as numbers (integers or decimals), and as "TRUE"/"FALSE".
bool IsNumberKey(const std::string& key);
bool IsBooleanKey(const std::string& key);

}  // namespace levellint
