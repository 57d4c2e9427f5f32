/*
 * Menu entries that run a callback when activated, and sprite variants that also show a different
 * picture for the normal, selected and disabled states. Each create call ends in initWithCallback,
 * either directly or through initWithNormalSprite, and returns an autoreleased item. The sprite
 * overrides of selected, unselected and setEnabled let the base class change its flag first and
 * then recompute from the flags which picture is visible. Hit tests go through containsWorldPoint,
 * which works in the item's own coordinates.
 */
#include <cmath>

#include "engine/Menu.h"
#include "engine/Sprite.h"

namespace engine {

MenuItem::MenuItem() {
    setAnchorPoint(Vec2(0.5f, 0.5f));
}

MenuItem* MenuItem::create(const MenuCallback& callback) {
    MenuItem* item = new MenuItem();
    item->initWithCallback(callback);
    item->autorelease();
    return item;
}

bool MenuItem::initWithCallback(const MenuCallback& callback) {
    init();
    m_callback = callback;
    return true;
}

void MenuItem::activate() {
    // The selected flag plays no part here, so an item can be activated without having been
    // selected first.
    if (!m_enabled || !m_callback) return;
    // The callback may remove this item (or its whole menu) from the tree.
    RefPtr<MenuItem> keep(this);
    // A local copy, because the callback may change m_callback while it runs, which would destroy
    // the function being executed.
    MenuCallback callback = m_callback;
    callback(this);
}

void MenuItem::selected() {
    m_selected = true;
}

void MenuItem::unselected() {
    m_selected = false;
}

void MenuItem::setEnabled(bool enabled) {
    m_enabled = enabled;
}

bool MenuItem::containsWorldPoint(const Vec2& worldPoint) const {
    AffineTransform t = nodeToWorldTransform();
    // This is the area scale of the whole parent chain: half size on both axes gives 0.25, and a
    // zero scale on either axis gives 0.
    float det = t.a * t.d - t.b * t.c;
    // A node scaled to nothing covers no point (and has no inverse).
    if (!std::isfinite(det) || std::fabs(det) < 1e-12f) return false;
    Vec2 local = t.inverted().apply(worldPoint);
    // Testing in local space means a rotated item is hit on its real outline, not on the larger
    // upright box around it.
    return Rect(Vec2(), m_contentSize).containsPoint(local);
}

// ---------------------------------------------------------------------------------------------

MenuItemSprite* MenuItemSprite::create(Node* normal, Node* selected, Node* disabled,
                                       const MenuCallback& callback) {
    MenuItemSprite* item = new MenuItemSprite();
    item->initWithNormalSprite(normal, selected, disabled, callback);
    item->autorelease();
    return item;
}

MenuItemSprite* MenuItemSprite::create(Node* normal, Node* selected, const MenuCallback& callback) {
    return create(normal, selected, nullptr, callback);
}

bool MenuItemSprite::initWithNormalSprite(Node* normal, Node* selected, Node* disabled,
                                          const MenuCallback& callback) {
    initWithCallback(callback);
    // Only the normal picture sets the content size, so the touch area stays the same whichever
    // picture is shown.
    setNormalImage(normal);
    setSelectedImage(selected);
    setDisabledImage(disabled);
    return true;
}

void MenuItemSprite::replaceImage(Node*& slot, Node* image, int zOrder) {
    // Without this, setting the same picture again would remove it first, and that could release
    // its last reference before it is added back.
    if (slot == image) return;
    if (slot) removeChild(slot, true);
    slot = image;
    if (image) {
        // Anchor and position at zero put the picture's bottom-left corner on the item's origin,
        // where the rectangle tested by containsWorldPoint starts.
        image->setAnchorPoint(Vec2(0.f, 0.f));
        image->setPosition(Vec2(0.f, 0.f));
        addChild(image, zOrder);
    }
}

void MenuItemSprite::setNormalImage(Node* image) {
    replaceImage(m_normalImage, image, 0);
    // Clearing the picture with null keeps the earlier content size.
    if (image) setContentSize(image->getContentSize());
    updateImagesVisibility();
}

void MenuItemSprite::setSelectedImage(Node* image) {
    replaceImage(m_selectedImage, image, 0);
    updateImagesVisibility();
}

void MenuItemSprite::setDisabledImage(Node* image) {
    replaceImage(m_disabledImage, image, 0);
    updateImagesVisibility();
}

void MenuItemSprite::selected() {
    MenuItem::selected();
    updateImagesVisibility();
}

void MenuItemSprite::unselected() {
    MenuItem::unselected();
    updateImagesVisibility();
}

void MenuItemSprite::setEnabled(bool enabled) {
    // The selected flag is left alone, so an item disabled while selected shows its selected
    // picture again once it is enabled.
    MenuItem::setEnabled(enabled);
    updateImagesVisibility();
}

void MenuItemSprite::setOpacity(uint8_t opacity) {
    MenuItem::setOpacity(opacity);
    // Hidden pictures get the value too, so a later state change shows the right opacity. A
    // picture set afterwards keeps its own until the next call.
    for (Node* image : {m_normalImage, m_selectedImage, m_disabledImage})
        if (image) image->setOpacity(opacity);
}

void MenuItemSprite::setColor(const Color3B& color) {
    MenuItem::setColor(color);
    for (Node* image : {m_normalImage, m_selectedImage, m_disabledImage})
        if (image) image->setColor(color);
}

void MenuItemSprite::updateImagesVisibility() {
    // The normal picture is the fallback for a missing one: a disabled item without a disabled
    // picture shows the normal one, even while it is selected.
    Node* shown = m_normalImage;
    if (!m_enabled) {
        if (m_disabledImage) shown = m_disabledImage;
    } else if (m_selected && m_selectedImage) {
        shown = m_selectedImage;
    }
    for (Node* image : {m_normalImage, m_selectedImage, m_disabledImage})
        if (image) image->setVisible(image == shown);
}

// ---------------------------------------------------------------------------------------------

namespace {

Node* spriteFromFile(const std::string& file) {
    // Null means "no picture" to the setters, so the create overload without a disabled file gives
    // an item that looks normal when disabled.
    return file.empty() ? nullptr : Sprite::create(file);
}

Node* spriteFromFrame(const std::string& frame) {
    return frame.empty() ? nullptr : Sprite::createWithSpriteFrameName(frame);
}

}  // namespace

MenuItemImage* MenuItemImage::create(const std::string& normalFile, const std::string& selectedFile,
                                     const MenuCallback& callback) {
    return create(normalFile, selectedFile, std::string(), callback);
}

MenuItemImage* MenuItemImage::create(const std::string& normalFile, const std::string& selectedFile,
                                     const std::string& disabledFile, const MenuCallback& callback) {
    MenuItemImage* item = new MenuItemImage();
    item->initWithNormalSprite(spriteFromFile(normalFile), spriteFromFile(selectedFile),
                               spriteFromFile(disabledFile), callback);
    item->autorelease();
    return item;
}

MenuItemImage* MenuItemImage::createWithSpriteFrameNames(const std::string& normalFrame,
                                                         const std::string& selectedFrame,
                                                         const MenuCallback& callback) {
    return createWithSpriteFrameNames(normalFrame, selectedFrame, std::string(), callback);
}

MenuItemImage* MenuItemImage::createWithSpriteFrameNames(const std::string& normalFrame,
                                                         const std::string& selectedFrame,
                                                         const std::string& disabledFrame,
                                                         const MenuCallback& callback) {
    MenuItemImage* item = new MenuItemImage();
    item->initWithNormalSprite(spriteFromFrame(normalFrame), spriteFromFrame(selectedFrame),
                               spriteFromFrame(disabledFrame), callback);
    item->autorelease();
    return item;
}

}  // namespace engine
