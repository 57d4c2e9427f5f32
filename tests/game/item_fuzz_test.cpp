// Worlds built from randomly damaged property maps (with chains, rope nodes and swing items among
// them): every level builds, steps, passes, skips and tears down without a crash, and no body ever
// leaves the finite numbers.
#include <fenv.h>
#include <random>

#include "Ballon.h"
#include "Bomb.h"
#include "Bubble.h"
#include "MirrorDock.h"
#include "Ragdoll.h"
#include "RopeSegment.h"
#include "play_support.h"

using namespace play_test;

namespace {

// Each entry stresses a different parsing path: text that is no number, trailing letters, values
// past the int range, and values at the edge of float. 1e39 exceeds the largest float (about
// 3.4e38), while 1e38 still fits but overflows once multiplied by 4; 1e-40 is below the smallest
// normal float.
const std::vector<std::string> kGarbage = {
    "",    "nan",   "inf",         "-inf",        "1e39", "-1e39", "1e38", "-1e38", "1e30",  "-5", "0",
    "abc", "12abc", "99999999999", "-2147483648", "TRUE", "FALSE", "0x10", " 7",    "1e-40", "-0", "3.5e2"};

const std::vector<std::string> kItemTypes = {"",
                                             "VisioElement",
                                             "Cloud",
                                             "SwingItem",
                                             "ButtonDock",
                                             "SpringDock",
                                             "Apple",
                                             "Help",
                                             "CannonDock",
                                             "WindMill",
                                             "Bubble",
                                             "Bomb",
                                             "PulleyWheel",
                                             "MirrorDock",
                                             "Ballon",
                                             "WheelCannonDock",
                                             "FireCannonDock",
                                             "HeavyWheelCannonDock",
                                             "FanDock",
                                             "Tower",
                                             "SwitchDock",
                                             "Web",
                                             "FireBall",
                                             "Star",
                                             "WindMillAxle",
                                             "PulleyGround",
                                             "Wood"};

// Item() appends an index to most of these, giving names such as "Box_7". Joints, actions and
// containers then refer to items by those full names.
const std::vector<std::string> kNames = {"Box",      "Wood",         "Ice",         "Stone",  "Web",
                                         "Rope",     "RopeNode",     "Iron",        "Apple",  "Bomb",
                                         "Bubble",   "SpringBoard",  "MirrorDock",  "finger", "Crate",
                                         "FireBall", "WindMill_174", "WindMill_288"};

// The machines, with what switches and buttons send and the pictures that choose a windmill's outline.
const std::vector<std::string> kMachineTypes = {"SwitchDock", "ButtonDock", "FanDock", "WindMill",
                                                "WindMillAxle"};
const std::vector<std::string> kActions = {"StaticToDynamic",  "Destroy",   "DestroyJoint",
                                           "TriggerExplosion", "RotateFan", "RotateWindMill",
                                           "RevertRotation",   "Nothing"};
const std::vector<std::string> kMachinePictures = {"GameItems/Station/Station_WindMill_288.png",
                                                   "GameItems/StarrySky/StarrySky_WindMill_174.png",
                                                   "GameItems/SmallGarden/SmallGarden_WindMill_288.png",
                                                   "GameItems/Common/FanDock.png",
                                                   "GameItems/Common/SwitchDock.png",
                                                   "GameItems/Common/ButtonDock.png"};

// Pictures whose paths some items read: stones of every scenery break into that scenery's pieces.
const std::vector<std::string> kPictures = {"GameItems/StarrySky/StarrySky_Stone_1.png",
                                            "GameItems/SmallGarden/SmallGarden_Stone_2.png",
                                            "GameItems/Station/Station_Stone_1.png",
                                            "GameItems/Common/Bomb.png",
                                            "GameItems/Common/Web.png",
                                            "Nowhere/Sky.png"};

const std::vector<std::string> kJointTypes = {"b2RevoluteJoint", "b2DistanceJoint",  "b2WeldJoint",
                                              "b2PulleyJoint",   "b2PrismaticJoint", "b2GearJoint"};

// Every random choice comes from the one generator, so a seed stands for a whole level plus what
// Provoke() does to it. Adding, removing or reordering a draw changes everything drawn after it,
// and old seeds then give other levels. The standard leaves the distribution's algorithm and some
// evaluation orders open, so another toolchain may also give other levels for the same seed.
class Damage {
public:
    explicit Damage(unsigned seed) : m_rng(seed) {}

    // Both ends are included, and lo must not exceed hi.
    int Int(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(m_rng); }
    bool Chance(int percent) { return Int(1, 100) <= percent; }
    // The list must not be empty, because the range would then be 0 to -1; callers test for that
    // wherever a list can be empty. The result refers into the list, so copy it before the list
    // changes.
    template <typename T>
    const T& Pick(const std::vector<T>& list) {
        return list[Int(0, static_cast<int>(list.size()) - 1)];
    }

    std::string Vertices() {
        std::string text;
        // Four times in five the count is even, 6 to 24 numbers, enough for 3 to 12 coordinate
        // pairs. Otherwise it is 0 to 30, which allows empty text, an odd count or too few points
        // for a polygon.
        const int count = Chance(20) ? Int(0, 30) : 2 * Int(3, 12);
        for (int i = 0; i < count; ++i) {
            if (i) text += ",";
            // The empty garbage entry leaves two commas side by side, so empty fields occur as
            // well as bad numbers.
            text += Chance(5) ? Pick(kGarbage) : std::to_string(Int(-60, 160));
        }
        return text;
    }

    // A plausible item, then damaged: keys dropped, values replaced by garbage.
    PropMap Item(int index, std::vector<std::string>& names) {
        // Item 7 is mostly "Box_7", but one suffix in ten is 0 to 3 whatever the index, so that
        // several items can share a name. One name in ten has no suffix at all.
        const std::string name =
            Pick(kNames) + (Chance(90) ? "_" + std::to_string(Chance(10) ? Int(0, 3) : index) : "");
        // Recorded before the properties are filled in, so an item can pick itself as its
        // contained item or action target. Otherwise it can only refer to items made earlier.
        names.push_back(name);
        // The nested chances multiply: 12% are machines, 70% of the remaining 88% (about 62%) have
        // an empty type, and about 26% draw from the full type list. Body types come out at 60%
        // dynamic, 20% static and 20% kinematic.
        PropMap props = {{"ItemType", Chance(12)   ? Pick(kMachineTypes)
                                      : Chance(70) ? ""
                                                   : Pick(kItemTypes)},
                         {"ItemName", name},
                         {"x", std::to_string(Int(-200, 1800))},
                         {"y", std::to_string(Int(-100, 900))},
                         {"width", std::to_string(Int(0, 160))},
                         {"height", std::to_string(Int(0, 160))},
                         {"ItemBodyType", Chance(60)   ? "dynamic"
                                          : Chance(50) ? "static"
                                                       : "kinematic"}};
        if (Chance(30)) props["angle"] = std::to_string(Int(-720, 720));
        if (Chance(30)) props["ItemShape"] = "Circle";
        if (Chance(40)) props["ItemVertice"] = Vertices();
        // Dividing by 10.0 gives steps of a tenth from 0 to 3, so a scale of exactly zero is among
        // the cases. Density and the reset interval below can be zero in the same way.
        if (Chance(20)) props["WidthScaleRatio"] = std::to_string(Int(0, 30) / 10.0);
        if (Chance(20)) props["HeightScaleRatio"] = std::to_string(Int(0, 30) / 10.0);
        if (Chance(20)) props["ItemDensity"] = std::to_string(Int(0, 100) / 10.0);
        if (Chance(15)) props["ItemFixedRotation"] = Chance(50) ? "TRUE" : "FALSE";
        if (Chance(15)) props["ItemAngularVelocity"] = std::to_string(Int(-720, 720));
        if (Chance(10)) props["ItemGravityScale"] = std::to_string(Int(-20, 20) / 10.0);
        if (Chance(10)) {
            props["ItemAutoReset"] = "TRUE";
            props["ItemAutoResetInterval"] = std::to_string(Int(0, 20) / 10.0);
        }
        if (Chance(10)) {
            props["IsEmpty"] = Chance(30) ? "TRUE" : "FALSE";
            props["ContainedItemName"] = names.empty() ? "Nobody" : Pick(names);
        }
        if (Chance(10)) props["ThickerBoard"] = Chance(50) ? "FALSE" : "TRUE";
        if (Chance(10)) props["ItemTransportImmediately"] = "TRUE";
        if (Chance(10)) props["Power"] = std::to_string(Int(0, 500));
        if (Chance(10)) props["Radius"] = std::to_string(Int(0, 20));
        if (Chance(25)) props["ItemResource"] = Pick(kPictures);
        // A swing item gets its three movement keys every time, until the damage pass below; other
        // items get them now and then, to show that stray keys do no harm. Durations of -1 and 0
        // are included on purpose of coverage.
        if (props["ItemType"] == "SwingItem" || Chance(5)) {
            props["Distance"] = std::to_string(Int(-50, 400));
            props["Duration"] = std::to_string(Int(-1, 4));
            props["MovingDirectionAngle"] = std::to_string(Int(-720, 720));
        }
        if (Chance(15)) {
            props["ItemAction"] = Pick(kActions);
            // Commas separate the targets and semicolons separate the parts of one target, as in
            // "Box_3,ApplyImpulse;nan;2,Joint_1,FanDock_0". The garbage lands in the middle of the
            // impulse entry, and the garbage itself holds neither separator.
            props["ItemActionTarget"] = (names.empty() ? std::string("Nobody") : Pick(names)) +
                                        ",ApplyImpulse;" + Pick(kGarbage) + ";2,Joint_1,FanDock_" +
                                        std::to_string(Int(0, 3));
        }
        if (Chance(15)) props["ItemRotating"] = Chance(70) ? "TRUE" : Pick(kGarbage);
        if (Chance(15))
            props["ItemRotateDirection"] = Chance(40) ? "CW" : Chance(60) ? "CCW" : Pick(kGarbage);
        // This roll and the ItemResource roll below may replace a value set earlier; the later one
        // wins.
        if (Chance(10)) props["Distance"] = Chance(80) ? std::to_string(Int(0, 30)) : Pick(kGarbage);
        if (Chance(10)) props["ItemCanBeRepeatedlyPressed"] = Chance(50) ? "FALSE" : Pick(kGarbage);
        if (Chance(10)) props["ItemResource"] = Pick(kMachinePictures);
        // The damage pass drops 8% of the keys and spoils 12% of those left, so about 81% stay as
        // built (0.92 * 0.88). ItemName is spared, because the names list must still match the
        // item for others to find it.
        for (auto it = props.begin(); it != props.end();) {
            if (it->first != "ItemName" && Chance(8)) {
                // erase() already returns the next entry, so the continue must skip the increment
                // below, or an entry would be passed over.
                it = props.erase(it);
                continue;
            }
            if (it->first != "ItemName" && Chance(12)) it->second = Pick(kGarbage);
            ++it;
        }
        return props;
    }

    // Builds a joint whose ends are drawn from the names given so far, then damages it like an
    // item.
    PropMap Joint(int index, const std::vector<std::string>& names) {
        // "Ghost_1" is a name that Item() cannot produce, so about 15% of the references point at
        // nothing. With no names yet, all of them do.
        auto someone = [&]() { return Chance(85) && !names.empty() ? Pick(names) : std::string("Ghost_1"); };
        // Each reference is drawn on its own, so both ends may name the same item. The two angles
        // are independent too, so the lower limit can lie above the upper one.
        PropMap props = {{"ItemType", Pick(kJointTypes)},
                         {"ItemName", "Joint_" + std::to_string(Chance(10) ? 0 : index)},
                         {"A", someone()},
                         {"B", someone()},
                         {"x", std::to_string(Int(0, 1600))},
                         {"y", std::to_string(Int(0, 800))},
                         {"EnableLimit", Chance(50) ? "True" : "true"},
                         {"LowerAngle", std::to_string(Int(-4, 4))},
                         {"UpperAngle", std::to_string(Int(-4, 4))},
                         {"PulleyGroundA", someone()},
                         {"PulleyGroundB", someone()},
                         {"GameItemA", someone()},
                         {"GameItemB", someone()},
                         {"Ratio", Chance(70) ? std::to_string(Int(0, 30) / 10.0) : Pick(kGarbage)}};
        // Unlike in Item(), the type is what stays intact here, so that the joint still reaches
        // the code for its kind. The name may be dropped but is not turned into garbage.
        for (auto it = props.begin(); it != props.end();) {
            if (it->first != "ItemType" && Chance(10)) {
                it = props.erase(it);
                continue;
            }
            if (it->first != "ItemType" && it->first != "ItemName" && Chance(8)) it->second = Pick(kGarbage);
            ++it;
        }
        return props;
    }

    // Rope segments with damaged properties, sometimes with a gap, held by joints at their ends
    // (sometimes one joint too many or too few).
    void Chain(std::vector<PropMap>& items, std::vector<std::string>& names) {
        // One to seven segments, numbered from 0 to at most 11.
        const int first = Int(0, 5), last = first + Int(0, 6);
        for (int k = first; k <= last; ++k) {
            // The gap can fall on the first or last segment too, and the joints below then hold a
            // segment that does not exist.
            if (Chance(10)) continue;
            PropMap segment = Item(200 + k, names);
            // Item() has already recorded the random name it made, say "Box_203", so after this
            // renaming the names list usually holds an entry that no item answers to. Later
            // references to it dangle.
            segment["ItemName"] = "Rope_" + std::to_string(k);
            if (Chance(60)) segment["angle"] = "90";
            items.push_back(segment);
        }
        // Two holds are the ordinary case, one at each end; the other 30% draw 0 to 4.
        const int holds = Chance(70) ? 2 : Int(0, 4);
        for (int h = 0; h < holds; ++h) {
            PropMap joint = Joint(300 + h, names);
            // Type and A are set after Joint() has done its damage, so these two are always
            // present and well formed. Even holds go to the first segment and odd ones to the
            // last, which are the same segment in a chain of one.
            joint["ItemType"] = "b2RevoluteJoint";
            joint["A"] = "Rope_" + std::to_string(h % 2 ? last : first);
            items.push_back(joint);
        }
    }

    // Items come before joints because both share the names list: a joint can only name what has
    // been added to it. The index ranges (0 to 29 for items, 100s for rope nodes, 200s for chain
    // segments, 300s for chain joints) keep generated names mostly apart.
    std::vector<PropMap> Level() {
        std::vector<PropMap> items;
        std::vector<std::string> names;
        if (Chance(70)) {
            PropMap config = {{"ItemName", "LevelConfig"}, {"3StarRagdolls", std::to_string(Int(0, 5))}};
            if (Chance(50))
                config["LevelScale"] = Chance(80) ? std::to_string(Int(1, 20) / 10.0) : Pick(kGarbage);
            if (Chance(20)) config["3StarRagdolls"] = Pick(kGarbage);
            items.push_back(config);
        }
        if (Chance(50))
            items.push_back({{"ItemType", "OverviewBackground"},
                             {"x", std::to_string(Int(-100, 1000))},
                             {"y", std::to_string(Int(-100, 600))},
                             {"width", Chance(80) ? "1600" : Pick(kGarbage)},
                             {"height", Chance(80) ? "960" : Pick(kGarbage)}});
        if (Chance(50))
            items.push_back({{"ItemName", "Survey"},
                             {"SurveyPointX_1", "400"},
                             {"SurveyPointY_1", Pick(kGarbage)},
                             {"SurveyPointX_2", std::to_string(Int(0, 1600))},
                             {"SurveyPointY_2", "240"}});
        const int count = Int(5, 30);
        for (int i = 0; i < count; ++i) items.push_back(Item(i, names));
        const int joints = Int(0, 12);
        for (int i = 0; i < joints; ++i) items.push_back(Joint(i, names));
        if (Chance(40)) Chain(items, names);
        // The bound is drawn again at each test, so short runs are likelier: the first node always
        // comes, a second with 80%, and all five with about 4% (0.8 * 0.6 * 0.4 * 0.2). Numbering
        // starts at 1 and has no gaps.
        if (Chance(30))
            for (int i = 1; i <= Int(1, 5); ++i) {
                PropMap node = Item(100 + i, names);
                node["ItemName"] = "RopeNode_" + std::to_string(i);
                items.push_back(node);
            }
        if (Chance(10)) items.push_back({});  // an item with no properties at all
        return items;
    }

private:
    std::mt19937 m_rng;
};

class ItemFuzzTest : public PlayFixture {
protected:
    // Returns a snapshot of raw pointers that own nothing; entries that are not a GameItem are
    // left out. Take a new one after stepping frames, since items may be gone by then.
    static std::vector<GameItem*> Items() {
        std::vector<GameItem*> items;
        for (auto& entry : GameLayer::s_GameItems)
            if (auto* item = dynamic_cast<GameItem*>(entry.second)) items.push_back(item);
        return items;
    }

    // Sets the marks contacts and mechanisms would set, at random.
    static void Provoke(Damage& damage) {
        std::vector<GameItem*> items = Items();
        std::vector<MirrorDock*> mirrors;
        // Gathered before the main loop so that an item can be sent between mirrors that come
        // later in the list. The two picks are independent, so entry and exit may be one mirror,
        // or the item itself.
        for (GameItem* item : items)
            if (auto* mirror = dynamic_cast<MirrorDock*>(item)) mirrors.push_back(mirror);
        for (GameItem* item : items) {
            if (damage.Chance(5)) item->m_bCatchFire = true;
            if (damage.Chance(3)) item->SetInBlackHoleStatus(b2Vec2(damage.Int(0, 40), damage.Int(0, 20)));
            if (damage.Chance(5) && !mirrors.empty())
                item->Transport(damage.Pick(mirrors), damage.Pick(mirrors));
            if (damage.Chance(3) && !items.empty())
                item->TriggerAction(damage.Pick(kActions), damage.Pick(items)->m_strItemName +
                                                               ",ApplyImpulse;" + damage.Pick(kGarbage) +
                                                               ";3,Joint_1,Joint_2");
            if (damage.Chance(3)) {
                Bomb* bomb = nullptr;
                // Finds the first bomb in the list. A failed cast stores null, so the pointer is
                // null after the loop when there is none; the item pushed may be that very bomb.
                for (GameItem* other : items)
                    if ((bomb = dynamic_cast<Bomb*>(other)) != nullptr) break;
                if (bomb) item->ApplyBombImpluse(bomb);
            }
            if (damage.Chance(3)) item->m_bShouldBeDestroyed = true;
            if (auto* bomb = dynamic_cast<Bomb*>(item))
                if (damage.Chance(20)) bomb->m_bShouldExplode = true;
            if (auto* bubble = dynamic_cast<Bubble*>(item)) {
                if (damage.Chance(20)) {
                    // The list holds at least this bubble, so the pick is valid, but it may be the
                    // bubble itself or an item already marked for destruction. The contained item
                    // is set along with the capture mark, since that mark alone would name nothing
                    // to capture.
                    bubble->m_pContainedItem = damage.Pick(items);
                    bubble->m_bShouldCapture = true;
                }
                // Rolled separately from the capture, so about 4% of the bubbles are told to
                // capture and blast at once.
                if (damage.Chance(20)) bubble->m_bShouldBlast = true;
            }
            if (auto* balloon = dynamic_cast<Ballon*>(item))
                if (damage.Chance(20) && !balloon->m_bHasBlasted) balloon->Blast();
        }
        // The range runs past both ends of the numbers 0 to 11 that Chain() gives its segments.
        if (damage.Chance(40)) RopeSegment::s_nDestoryJointIndex = damage.Int(-3, 12);
    }

    // The ASSERT macros return from this function only, so after a failure here the test goes on
    // with its next step.
    static void ExpectFiniteWorld() {
        ASSERT_NE(GameLayer::s_ptrWorld, nullptr);
        // Respawning items add one copy per interval, never a flood.
        ASSERT_LT(GameLayer::s_GameItems.size(), 2000u);
        // Walks the bodies of the world rather than the item list, so a body without an item is
        // checked as well and reported as "?".
        for (b2Body* body = GameLayer::s_ptrWorld->GetBodyList(); body; body = body->GetNext()) {
            GameItem* item = GameItemOfBody(body);
            const std::string name = item ? item->m_strItemName : std::string("?");
            ASSERT_TRUE(body->GetPosition().IsValid()) << name;
            ASSERT_TRUE(std::isfinite(body->GetAngle())) << name;
        }
    }
};

TEST_F(ItemFuzzTest, DamagedLevelsBuildStepAndTearDown) {
    // For a long local session: TA2_FUZZ_ROUNDS levels from seed TA2_FUZZ_SEED; TA2_FUZZ_TRAP stops at
    // the first invalid floating-point operation, to find where a number went bad.
    const char* rounds = std::getenv("TA2_FUZZ_ROUNDS");
    // Unset, zero, negative or non-numeric text falls back to 60 rounds, as atoi() gives 0 for
    // text that is no number.
    const int kRounds = rounds && std::atoi(rounds) > 0 ? std::atoi(rounds) : 60;
    const unsigned firstSeed =
        std::getenv("TA2_FUZZ_SEED") ? unsigned(std::atoi(std::getenv("TA2_FUZZ_SEED"))) : 1000u;
    GameLayer* layer = nullptr;
    // Traps the operation that first makes a NaN, such as inf - inf or 0 / 0; overflow to infinity
    // and division of a nonzero number by zero do not stop it. feenableexcept() is a glibc
    // extension.
    if (std::getenv("TA2_FUZZ_TRAP")) feenableexcept(FE_INVALID);
    for (int round = 0; round < kRounds; ++round) {
        // Puts the seed in each failure message. The round number also chooses the ending, so
        // replay with a start that keeps its remainder by 3: seed 1007 is round 7 by default, and
        // TA2_FUZZ_SEED=1006 with two rounds runs it as round 1, again with the skip.
        SCOPED_TRACE(firstSeed + round);
        Damage damage(firstSeed + round);
        WriteLevel(9, 1, damage.Level());
        // The layer is created once and reused, so each later round also tests tearing down the
        // damaged level before it.
        if (layer == nullptr) {
            layer = Play(9, 1);
            ASSERT_NE(layer, nullptr);
        } else {
            // RetryThisLevel() takes no level, so the current one is put back to the level just
            // written, whatever the previous round left there.
            GameLevelData::s_CurrentChapter = 9;
            GameLevelData::s_CurrentLevel = 1;
            layer->RetryThisLevel();
        }
        layer->m_bWorldRunning = true;
        Frames(20);
        // The first 20 frames let the level run undisturbed; the 40 after the marks give them time
        // to take effect before the check.
        Provoke(damage);
        Frames(40);
        ExpectFiniteWorld();
        // Rounds take turns: remainder 0 passes the level, 1 skips it, and 2 does neither, so that
        // the next retry interrupts a level still in play.
        if (round % 3 == 0) {
            GameLayer::s_bHasRagdollTouchedApple = true;
            Frames(30);
            ExpectFiniteWorld();
        } else if (round % 3 == 1) {
            layer->ShowSkipEffect();
            Frames(5);
        }
    }
    // No retry follows the last round, so the director's reset has to tear that level down. The
    // three registries are static and outlive the layer, so an entry left in one would be a stale
    // pointer for the next test.
    director()->reset();
    EXPECT_TRUE(GameLayer::s_GameItems.empty());
    EXPECT_TRUE(GameLayer::s_Joints.empty());
    EXPECT_TRUE(CannonDock::s_CannonDocks.empty());
}

}  // namespace
