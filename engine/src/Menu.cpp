/*
 * A layer of items that follows one touch at a time. onTouchBegan claims a touch that lands on a
 * visible, enabled item; moves shift the selection, and the end activates the item if the touch is
 * still on it. m_tracking, m_trackedTouchId and m_selectedItem describe that touch, and
 * stopTracking ends it on release, cancel or exit.
 */
#include "engine/Menu.h"

namespace engine {

Menu* Menu::create() {
    return createWithArray({});
}

Menu* Menu::create(std::initializer_list<MenuItem*> items) {
    return createWithArray(std::vector<MenuItem*>(items));
}

Menu* Menu::createWithArray(const std::vector<MenuItem*>& items) {
    Menu* menu = new Menu();
    menu->init();
    for (MenuItem* item : items)
        if (item) menu->addChild(item);
    menu->autorelease();
    return menu;
}

bool Menu::init() {
    if (!Layer::init()) return false;
    setPosition(Vec2(0.f, 0.f));
    setTouchMode(TouchMode::OneByOne);
    setTouchPriority(kHandlerPriority);
    setSwallowsTouches(true);
    setTouchEnabled(true);
    return true;
}

void Menu::alignItemsVertically(float padding) {
    const std::vector<Node*>& children = getChildren();
    // Starting at -padding cancels the one gap too many. Heights 40 and 20 with padding 10 give
    // 70, so the centres lie at 15 and -25, which suits items anchored in their middle.
    float height = -padding;
    for (Node* child : children) height += child->getContentSize().height * child->getScaleY() + padding;
    float y = height / 2.f;
    for (Node* child : children) {
        float h = child->getContentSize().height * child->getScaleY();
        child->setPosition(Vec2(0.f, y - h / 2.f));
        y -= h + padding;
    }
}

void Menu::alignItemsHorizontally(float padding) {
    const std::vector<Node*>& children = getChildren();
    float width = -padding;
    for (Node* child : children) width += child->getContentSize().width * child->getScaleX() + padding;
    // Runs left to right around 0: widths 40 and 20 with padding 10 put the centres at -15 and 25.
    float x = -width / 2.f;
    for (Node* child : children) {
        float w = child->getContentSize().width * child->getScaleX();
        child->setPosition(Vec2(x + w / 2.f, 0.f));
        x += w + padding;
    }
}

// A hidden ancestor hides the menu too, so the menu's own flag is not enough to accept a touch.
bool Menu::isShownInTree() const {
    for (const Node* node = this; node; node = node->getParent())
        if (!node->isVisible()) return false;
    return true;
}

MenuItem* Menu::itemForWorldPoint(const Vec2& worldPoint) const {
    const std::vector<Node*>& children = getChildren();
    // The last drawn item is on top.
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        MenuItem* item = dynamic_cast<MenuItem*>(*it);
        if (item && item->isVisible() && item->isEnabled() && item->containsWorldPoint(worldPoint))
            return item;
    }
    return nullptr;
}

bool Menu::onTouchBegan(Touch* touch) {
    // While one touch is tracked a second finger is refused, so two items cannot be selected at
    // once.
    if (!touch || !m_enabled || m_tracking || !isShownInTree()) return false;
    MenuItem* item = itemForWorldPoint(touch->getLocation());
    if (!item) return false;
    m_tracking = true;
    m_trackedTouchId = touch->id;
    m_selectedItem.reset(item);
    item->selected();
    return true;
}

void Menu::onTouchMoved(Touch* touch) {
    if (!touch || !m_tracking || touch->id != m_trackedTouchId) return;
    MenuItem* item = itemForWorldPoint(touch->getLocation());
    if (item == m_selectedItem.get()) return;
    if (m_selectedItem) m_selectedItem->unselected();
    // Off the items this becomes null but tracking goes on, so sliding back onto an item selects
    // it again.
    m_selectedItem.reset(item);
    if (item) item->selected();
}

void Menu::onTouchEnded(Touch* touch) {
    if (!touch || !m_tracking || touch->id != m_trackedTouchId) return;
    RefPtr<Menu> keep(this);  // the item's callback may remove the menu
    RefPtr<MenuItem> item = m_selectedItem;
    bool inside = item && itemForWorldPoint(touch->getLocation()) == item.get();
    // Tracking ends before the callback, so activate finds the menu ready for a new touch. The
    // local reference keeps the item alive, and the parent check leaves out one that has meanwhile
    // been removed.
    stopTracking();
    if (inside && item->getParent() == this) item->activate();
}

void Menu::onTouchCancelled(Touch* touch) {
    if (!touch || !m_tracking || touch->id != m_trackedTouchId) return;
    stopTracking();
}

void Menu::stopTracking() {
    RefPtr<MenuItem> item = m_selectedItem;
    // The state is cleared before unselected() runs, so a call back into the menu from there sees
    // no touch in progress.
    m_selectedItem.reset();
    m_tracking = false;
    if (item) item->unselected();
}

void Menu::onExit() {
    // Leaving in the middle of a touch would otherwise keep m_tracking set, and the menu would
    // refuse touches after it enters again.
    stopTracking();
    Layer::onExit();
}

}  // namespace engine
