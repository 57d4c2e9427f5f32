#include "PenetrateDimming.h"

#include <string>

#include "GameItem.h"
#include "GameLayer.h"

namespace {

// The fragment that marks the apple's item names; the apple stays fully visible as the target.
const char* const APPLE_NAME_FRAGMENT = "Apple";

void SetOpacityOfRegisteredItems(int opacity) {
    for (auto& entry : GameLayer::s_GameItems) {
        GameItem* item = dynamic_cast<GameItem*>(entry.second);
        if (item == nullptr) continue;
        if (item->m_strItemName.find(APPLE_NAME_FRAGMENT) != std::string::npos) continue;
        item->SetOpacity(opacity);
    }
}

}  // namespace

namespace PenetrateDimming {

void SetUpPenetrate() {
    SetOpacityOfRegisteredItems(DIMMED_OPACITY);
}

void FinishPenetrate() {
    SetOpacityOfRegisteredItems(FULL_OPACITY);
}

}  // namespace PenetrateDimming
