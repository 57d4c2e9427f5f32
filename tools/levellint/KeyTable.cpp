/*
 * Decides from an entry's type and name which class handles it, whether its type is known and
 * which property keys it may carry. The answers merge tables scanned from the game's sources with
 * hand-kept lists for what the scan does not deliver. An entry is first sorted into a kind:
 * special kinds have fixed key lists, joints add the joint factory's keys to theirs, and ordinary
 * elements gather keys from their class up through its bases. Separate lookups tell whether a key
 * holds a number or a boolean.
 */
#include "KeyTable.h"

#include <map>

namespace levellint {

namespace {

// Keys the code reads in ways the scan cannot follow (copied into the maps of items it makes, read
// by name fragments, or items whose own code reads them through another map), per class.
const std::map<std::string, std::set<std::string>>& ExtraKeys() {
    // Rows are inherited, since KnownKeys adds the row of each class it passes on the way up. A
    // key shared by several classes therefore belongs in the row of their common base. The map is
    // static so that the returned reference stays valid.
    static const std::map<std::string, std::set<std::string>> extra = {
        {"VisioElement",
         {"ItemType", "ItemName", "ItemResource", "x", "y", "width", "height", "ItemZOrder", "angle",
          "WidthScaleRatio", "HeightScaleRatio", "BackgroundVisioElement"}},
        {"GameItem",
         {"ItemBodyType", "ItemFixedRotation", "ItemAngularVelocity", "ItemGravityScale", "ItemShape",
          "ItemVertice", "ItemDensity", "ItemFriction", "ItemElasticity", "ThickerBoard", "ItemAutoReset",
          "ItemAutoResetInterval", "IsEmpty", "ContainedItemName"}},
        {"SwitchDock", {"ItemAction", "ItemActionTarget"}},
        {"ButtonDock", {"ItemAction", "ItemActionTarget", "ItemCanBeRepeatedlyPressed"}},
        {"FanDock", {"ItemRotating", "Power", "Distance"}},
        {"Bomb", {"Power", "Radius", "ItemAction", "ItemActionTarget"}},
        {"MirrorDock", {"ItemTransportTarget", "ItemTransportImmediately"}},
        {"SpringDock", {"Coef", "AccumulatesPower", "AccumulateDistance", "ThickerBoard"}},
        {"SwingItem", {"Distance", "Duration", "MovingDirectionAngle"}},
        {"Tower", {"Distance", "Duration", "MovingDirectionAngle"}},
        {"WindMill", {"ItemRotateDirection", "ItemRotating"}},
        {"CannonDock", {"LayerX", "LayerY", "ItemHasRecoil"}},
    };
    return extra;
}

// Joints do not climb the class chain, so general keys such as ItemType, x and y have to be
// repeated here.
const std::set<std::string>& JointKeys() {
    static const std::set<std::string> keys = {"ItemType",
                                               "ItemName",
                                               "A",
                                               "B",
                                               "x",
                                               "y",
                                               "EnableLimit",
                                               "LowerAngle",
                                               "UpperAngle",
                                               "PulleyGroundA",
                                               "PulleyGroundB",
                                               "GameItemA",
                                               "GameItemB",
                                               "PulleyWheelA",
                                               "PulleyWheelB",
                                               "PulleyHookA",
                                               "PulleyHookB",
                                               "Ratio"};
    return keys;
}

// IsKnownType compares these as whole strings, while KindOf looks for "Joint" anywhere in the
// type. A type "b2OtherJoint" is thus given the joint keys, yet counts as unknown unless a factory
// rule matches it.
const std::vector<std::string>& JointTypes() {
    static const std::vector<std::string> types = {"b2RevoluteJoint", "b2DistanceJoint", "b2WeldJoint",
                                                   "b2PulleyJoint", "b2PrismaticJoint"};
    return types;
}

// Tells what kind of value a key holds, not where the key is allowed. A numeric key added to one
// of the lists above needs an entry here too, unless the scan already finds it read as a number.
const std::set<std::string>& ExtraNumberKeys() {
    static const std::set<std::string> keys = {"x",
                                               "y",
                                               "width",
                                               "height",
                                               "ItemZOrder",
                                               "angle",
                                               "WidthScaleRatio",
                                               "HeightScaleRatio",
                                               "ItemAngularVelocity",
                                               "ItemGravityScale",
                                               "ItemDensity",
                                               "ItemFriction",
                                               "ItemElasticity",
                                               "ItemAutoResetInterval",
                                               "LevelScale",
                                               "3StarRagdolls",
                                               "LayerX",
                                               "LayerY",
                                               "Power",
                                               "Radius",
                                               "Distance",
                                               "Duration",
                                               "MovingDirectionAngle",
                                               "Coef",
                                               "AccumulateDistance",
                                               "Ratio",
                                               "LowerAngle",
                                               "UpperAngle"};
    return keys;
}

const std::set<std::string>& ExtraBooleanKeys() {
    static const std::set<std::string> keys = {"BackgroundVisioElement", "ItemFixedRotation", "ItemAutoReset",
                                               "ThickerBoard", "ItemHasRecoil"};
    return keys;
}

// Looks for an exact name. The pointer leads into the scanned table, so the caller does not own
// it; null means the scan recorded nothing under that name.
const ClassKeys* FindClass(const std::string& name) {
    for (const ClassKeys& c : ScannedClasses())
        if (c.name == name) return &c;
    return nullptr;
}

}  // namespace

// The order of the tests matters: a type containing "Joint" makes the entry a joint even if it is
// named LevelConfig, and the name LevelConfig wins over the type OverviewBackground.
EntryKind KindOf(const std::string& type, const std::string& name) {
    if (type.find("Joint") != std::string::npos) return EntryKind::Joint;
    if (name == "LevelConfig") return EntryKind::LevelConfig;
    if (type == "OverviewBackground") return EntryKind::Overview;
    if (name == "Survey") return EntryKind::Survey;
    return EntryKind::Element;
}

// The first matching rule wins, so the order of the factory rows counts: a broad TypeContains row
// placed before a TypeIs row can hide it. An entry that no rule matches is treated as a plain
// GameItem and gets that class's keys.
std::string ClassFor(const std::string& type, const std::string& name) {
    for (const FactoryRule& rule : ScannedFactory()) {
        if (rule.how == "TypeIs" && type == rule.text) return rule.className;
        if (rule.how == "TypeContains" && type.find(rule.text) != std::string::npos) return rule.className;
        if (rule.how == "NameContains" && name.find(rule.text) != std::string::npos) return rule.className;
    }
    return "GameItem";
}

// NameContains rules are passed over because they say nothing about the type. An entry whose class
// was found by its name can therefore still have an unknown type. An empty type counts as known.
bool IsKnownType(const std::string& type) {
    if (type.empty() || type == "OverviewBackground") return true;
    for (const std::string& joint : JointTypes())
        if (type == joint) return true;
    for (const FactoryRule& rule : ScannedFactory()) {
        if (rule.how == "TypeIs" && type == rule.text) return true;
        if (rule.how == "TypeContains" && type.find(rule.text) != std::string::npos) return true;
    }
    return false;
}

std::vector<std::string> KnownTypes() {
    std::vector<std::string> types = JointTypes();
    types.push_back("OverviewBackground");
    // TypeContains rows add the fragment they search for, so the list can hold parts of type names
    // beside whole ones. Repeated texts are kept.
    for (const FactoryRule& rule : ScannedFactory())
        if (rule.how != "NameContains") types.push_back(rule.text);
    return types;
}

std::set<std::string> KnownKeys(const std::string& type, const std::string& name) {
    switch (KindOf(type, name)) {
        case EntryKind::LevelConfig:
            return {"ItemName", "ItemType", "LevelScale", "3StarRagdolls"};
        case EntryKind::Overview:
            return {"ItemName", "ItemType", "x", "y", "width", "height"};
        case EntryKind::Survey:
            return {"ItemName", "ItemType"};  // and the survey point keys, matched by the caller
        case EntryKind::Joint: {
            std::set<std::string> keys = JointKeys();
            // If nothing was scanned for JointFactory, the fixed list stands alone.
            if (const ClassKeys* factory = FindClass("JointFactory"))
                keys.insert(factory->keys.begin(), factory->keys.end());
            return keys;
        }
        case EntryKind::Element:
            break;
    }
    std::set<std::string> keys;
    std::string current = ClassFor(type, name);
    // A root class has an empty base, which ends the climb. The limit of 16 steps ends it too if
    // the scanned bases ever form a circle. For a class whose base is GameItem, the result joins
    // the extra and scanned keys of both.
    for (int depth = 0; !current.empty() && depth < 16; ++depth) {
        auto extra = ExtraKeys().find(current);
        // Added before the scanned class is looked up, so the hand-kept keys count even when the
        // scan has no entry for it and the climb stops there.
        if (extra != ExtraKeys().end()) keys.insert(extra->second.begin(), extra->second.end());
        const ClassKeys* c = FindClass(current);
        if (c == nullptr) break;
        keys.insert(c->keys.begin(), c->keys.end());
        current = c->base;
    }
    return keys;
}

bool IsNumberKey(const std::string& key) {
    // Survey point keys are matched by fragment, so "SurveyPointX" may have other text before or
    // after it.
    return ScannedNumberKeys().count(key) || ExtraNumberKeys().count(key) ||
           key.find("SurveyPointX") != std::string::npos || key.find("SurveyPointY") != std::string::npos;
}

bool IsBooleanKey(const std::string& key) {
    // EnableLimit is refused even when the scan finds it read as a boolean, so callers never see
    // it as one.
    return (ScannedBooleanKeys().count(key) || ExtraBooleanKeys().count(key)) && key != "EnableLimit";
}

}  // namespace levellint
