#pragma once
// Chains of rope segments: the level holds segments named "Rope_n" whose two end segments the
// level's named joints hold; consecutive segments are pinned to each other by revolute joints
// "Rope_Revolute_Joint_n". A chain breaks where a heavy ragdoll hits it (or where a switch cuts
// one of those joints). All class-wide.

#include <string>
#include <vector>

class RopeSegment {
public:
    static const std::string ROPE_TYPE;            // "Rope"
    static const std::string ROPE_REVOLUTE_JOINT;  // "Rope_Revolute_Joint"
    // -1, or the segment where the chain breaks at the next update.
    static int s_nDestoryJointIndex;

    // Builds the chains once the level's named joints exist.
    static void CreateRope();
    // Carries out a break request, except while the win dialog shows.
    static void Update();

    // The segment names the named joints hold, once per joint, sorted with SortByName.
    static void GetHeadAndTailRopeNamesByJoints(std::vector<std::string>& names);
    // Shorter names first; names of equal length in text order (so Rope_9 comes before Rope_10).
    static bool SortByName(const std::string& a, const std::string& b);
    // The decimal number after the first "_" of the name.
    static int GetIndexByName(const std::string& name);
    // Pins Rope_a .. Rope_b together; a and b are the numbers of head and tail.
    static void CreateOneRopeChain(const std::string& head, const std::string& tail);
    static void DestoryRopeJoint();

private:
    // The first segment number from a to b that is not an item with a body, or -1 when all are.
    static int FirstMissingSegment(int a, int b);
};
