#pragma once
// The level dimming that goes with the penetrating ragdoll: while it is armed every registered item
// except the apple is drawn half transparent, so the player sees that the shot will pass through
// them. Arming the black hole brings every item back to full opacity. These are class-wide
// operations of the ragdoll (Ragdoll::SetUpPenetrate and Ragdoll::FinishPenetrate forward here);
// they need no ragdoll and change only the items registered at the moment of the call.

namespace PenetrateDimming {

const int DIMMED_OPACITY = 127;
const int FULL_OPACITY = 255;

// Every registered item whose name does not contain "Apple" gets opacity 127 (with its children).
void SetUpPenetrate();
// The same walk with opacity 255, whatever opacity the item had.
void FinishPenetrate();

}  // namespace PenetrateDimming
