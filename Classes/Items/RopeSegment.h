// Stands in until its own behaviour is built.

#pragma once

#include <string>

class RopeSegment {
public:
    static const std::string ROPE_TYPE;            // "Rope"
    static const std::string ROPE_REVOLUTE_JOINT;  // "Rope_Revolute_Joint"
    // -1, or the segment where the chain breaks at the next update.
    static int s_nDestoryJointIndex;

    static void CreateRope();
    static void Update();
};
