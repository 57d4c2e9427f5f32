#pragma once
// One part of a ragdoll: a small item with one dynamic bullet body, one fixture and one sprite in the
// ragdoll sprite batch. Its settings come from the class-wide values below, which the constructor of
// the concrete part class (NormalRagdollChest, IceRagdollLeftFoot, ...) sets right before Init.

#include <string>

#include "GameItem.h"

class RagdollPart : public GameItem {
public:
    static std::string RESOURCE_PATH;  // picture of the part being built
    static std::string VERTICE;        // "" a box of the sprite's size, "Circle", or a vertex string
    static float INIT_X;               // where the part is built, points
    static float INIT_Y;
    static int s_headIdx;  // numbers the head pictures 1 to 5 in build order

    RagdollPart();
    // Takes the sprite out of the ragdoll sprite batch, then the item goes as usual.
    ~RagdollPart() override;
    void Init(PropMap& props, engine::Layer* layer) override;
    // A part is never removed for falling low: its ragdoll parks it.
    void CheckForSmallY() override {}
    void InitBody(PropMap& props) override;
    void InitFixture(PropMap& props) override;

protected:
    // What every part-class constructor does: its name, picture, shape, and its build position (the
    // parking position plus the part's layout offset).
    void Prepare(const char* className, const char* kind, const char* part, const char* vertices,
                 float offsetX, float offsetY);
};
