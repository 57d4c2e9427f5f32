// Stands in until its own behaviour is built.

#include "RopeSegment.h"

const std::string RopeSegment::ROPE_TYPE = "Rope";
const std::string RopeSegment::ROPE_REVOLUTE_JOINT = "Rope_Revolute_Joint";
int RopeSegment::s_nDestoryJointIndex = -1;

void RopeSegment::CreateRope() {}

void RopeSegment::Update() {}
