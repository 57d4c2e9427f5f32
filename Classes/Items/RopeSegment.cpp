#include "RopeSegment.h"

#include <algorithm>
#include <cstdlib>

#include "GameConstants.h"
#include "GameItem.h"
#include "GameLayer.h"
#include "GameStatus.h"
#include "LevelProblem.h"
#include "Utils.h"

const std::string RopeSegment::ROPE_TYPE = "Rope";
const std::string RopeSegment::ROPE_REVOLUTE_JOINT = "Rope_Revolute_Joint";
int RopeSegment::s_nDestoryJointIndex = -1;

namespace {
const float PTM = GameConstants::PTM_RATIO;
// Each segment is pinned at three eighths of its width from its centre, along its own x axis.
const float ANCHOR_SHARE = 0.75f;

const std::string& SegmentMarker() {
    static const std::string marker = RopeSegment::ROPE_TYPE + "_";
    return marker;
}

GameItem* Segment(int index) {
    std::map<std::string, VisioElement*>::iterator it =
        GameLayer::s_GameItems.find(RopeSegment::ROPE_TYPE + "_" + Utils::itoa(index));
    return it == GameLayer::s_GameItems.end() ? nullptr : dynamic_cast<GameItem*>(it->second);
}

bool HasSegments() {
    for (const auto& entry : GameLayer::s_GameItems)
        if (entry.first.find(SegmentMarker()) != std::string::npos) return true;
    return false;
}
}  // namespace

void RopeSegment::CreateRope() {
    if (!HasSegments()) return;
    std::vector<std::string> names;
    GetHeadAndTailRopeNamesByJoints(names);
    s_nDestoryJointIndex = -1;
    // Names go two by two, head and tail of one chain each. A pair that does not span whole
    // segments (a gap in the numbering, or an end held by one joint too many or too few, which
    // shifts the pairs) builds nothing: its first name is taken as a stray end and pairing goes
    // on from the next one, so the whole chains after it are still built. One line tells of each
    // run of such names.
    size_t i = 0;
    bool inBrokenRun = false;
    while (i + 1 < names.size()) {
        const int a = GetIndexByName(names[i]);
        const int b = GetIndexByName(names[i + 1]);
        const int missing = a <= b ? FirstMissingSegment(a, b) : a;
        if (missing < 0) {
            CreateOneRopeChain(names[i], names[i + 1]);
            i += 2;
            inBrokenRun = false;
            continue;
        }
        if (!inBrokenRun)
            ReportLevelProblem(ROPE_TYPE + "_" + Utils::itoa(missing),
                               "no such segment between \"%s\" and \"%s\"; that chain is not built",
                               names[i].c_str(), names[i + 1].c_str());
        inBrokenRun = true;
        i += 1;
    }
    if (i < names.size() && !inBrokenRun)
        ReportLevelProblem(names[i], "a chain end without its other end held by a named joint; not built");
}

int RopeSegment::FirstMissingSegment(int a, int b) {
    for (int k = a; k <= b; ++k) {
        GameItem* item = Segment(k);
        if (item == nullptr || item->m_pBody == nullptr) return k;
    }
    return -1;
}

void RopeSegment::GetHeadAndTailRopeNamesByJoints(std::vector<std::string>& names) {
    for (const auto& entry : GameLayer::s_Joints) {
        b2Joint* joint = entry.second;
        if (joint == nullptr) continue;
        const GameItem* ends[] = {GameItemOfBody(joint->GetBodyA()), GameItemOfBody(joint->GetBodyB())};
        for (const GameItem* item : ends)
            if (item && item->m_strItemName.find(SegmentMarker()) != std::string::npos)
                names.push_back(item->m_strItemName);
    }
    std::sort(names.begin(), names.end(), SortByName);
}

bool RopeSegment::SortByName(const std::string& a, const std::string& b) {
    if (a.length() != b.length()) return a.length() < b.length();
    return a < b;
}

int RopeSegment::GetIndexByName(const std::string& name) {
    const std::string::size_type underscore = name.find('_');
    return underscore == std::string::npos ? 0 : std::atoi(name.c_str() + underscore + 1);
}

void RopeSegment::CreateOneRopeChain(const std::string& head, const std::string& tail) {
    if (GameLayer::s_ptrWorld == nullptr) return;
    const int a = GetIndexByName(head);
    const int b = GetIndexByName(tail);
    for (int k = a; k < b; ++k) {
        GameItem* itemA = Segment(k);
        GameItem* itemB = Segment(k + 1);
        if (itemA == nullptr || itemB == nullptr || itemA->m_pBody == nullptr || itemB->m_pBody == nullptr ||
            itemA->m_pBody == itemB->m_pBody)
            continue;
        float ax = itemA->m_nWidth * ANCHOR_SHARE / 2.f / PTM;
        float bx = itemB->m_nWidth * ANCHOR_SHARE / 2.f / PTM;
        // Which ends meet follows how the level lays the segments: one above the other, A left of B
        // (where a segment turned by 90 degrees one way or the other flips its end), or A right of B.
        if (itemA->m_nX == itemB->m_nX) {
            ax = -ax;
        } else if (itemA->m_nX < itemB->m_nX) {
            if (itemA->m_fAngle == -90.f) ax = -ax;
            if (itemB->m_fAngle != 90.f) bx = -bx;
        }
        itemA->m_pBody->SetBullet(true);
        itemB->m_pBody->SetBullet(true);
        b2RevoluteJointDef def;
        def.bodyA = itemA->m_pBody;
        def.bodyB = itemB->m_pBody;
        def.localAnchorA.Set(ax, 0.f);
        def.localAnchorB.Set(bx, 0.f);
        def.referenceAngle = 0.f;
        def.collideConnected = false;
        def.enableLimit = false;
        def.enableMotor = false;
        GameLayer::s_Joints[ROPE_REVOLUTE_JOINT + "_" + Utils::itoa(k)] =
            GameLayer::s_ptrWorld->CreateJoint(&def);
    }
}

void RopeSegment::Update() {
    if (GameStatus::s_IsShowingWinDlg || s_nDestoryJointIndex == -1) return;
    DestoryRopeJoint();
    s_nDestoryJointIndex = -1;
}

void RopeSegment::DestoryRopeJoint() {
    const int i = s_nDestoryJointIndex;
    // The joint above the hit segment; at the first segment of a chain, the one below it.
    const bool hasSegmentAbove = GameLayer::s_GameItems.count(ROPE_TYPE + "_" + Utils::itoa(i - 1)) > 0;
    GameLayer::destroyJointByName(ROPE_REVOLUTE_JOINT + "_" + Utils::itoa(hasSegmentAbove ? i - 1 : i));
}
