#pragma once
// Menus and their items. A menu is a layer with a targeted touch handler at priority -128 that
// swallows the touches it claims. A press on an enabled, visible item selects it (its selected
// picture shows); moving off the item unselects it, moving back selects it again; lifting the
// finger on the item activates it (its callback runs), lifting elsewhere or a cancelled touch
// does not. The touch callbacks are public so that another layer's handler can drive a menu by
// passing its own touches on (began, then moved / ended / cancelled of the touches it claimed).

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "engine/Ref.h"
#include "engine/Scene.h"

namespace engine {

using MenuCallback = std::function<void(Ref* sender)>;

// A touchable area (its content rectangle) with a callback. Anchor at the centre.
class MenuItem : public Node {
public:
    MenuItem();
    static MenuItem* create(const MenuCallback& callback = nullptr);
    bool initWithCallback(const MenuCallback& callback);

    // Runs the callback (with this item as sender) when the item is enabled.
    virtual void activate();
    virtual void selected();
    virtual void unselected();
    bool isSelected() const { return m_selected; }
    virtual void setEnabled(bool enabled);
    bool isEnabled() const { return m_enabled; }
    void setCallback(const MenuCallback& callback) { m_callback = callback; }

    // The content rectangle in the parent's space.
    Rect rect() const { return boundingBox(); }
    // Whether a world point lies on the item's content rectangle (rotation and scale included).
    bool containsWorldPoint(const Vec2& worldPoint) const;

protected:
    MenuCallback m_callback;
    bool m_selected = false;
    bool m_enabled = true;
};

// An item shown by pictures: normal, selected (while pressed) and disabled. Missing selected or
// disabled pictures fall back to the normal one. The pictures are children placed with their
// bottom-left corner at the item's origin; the item takes the normal picture's size.
class MenuItemSprite : public MenuItem {
public:
    static MenuItemSprite* create(Node* normal, Node* selected, Node* disabled = nullptr,
                                  const MenuCallback& callback = nullptr);
    static MenuItemSprite* create(Node* normal, Node* selected, const MenuCallback& callback);
    bool initWithNormalSprite(Node* normal, Node* selected, Node* disabled, const MenuCallback& callback);

    void setNormalImage(Node* image);
    void setSelectedImage(Node* image);
    void setDisabledImage(Node* image);
    Node* getNormalImage() const { return m_normalImage; }
    Node* getSelectedImage() const { return m_selectedImage; }
    Node* getDisabledImage() const { return m_disabledImage; }

    void selected() override;
    void unselected() override;
    void setEnabled(bool enabled) override;
    // Passed on to the pictures.
    void setOpacity(uint8_t opacity) override;
    void setColor(const Color3B& color) override;

protected:
    void replaceImage(Node*& slot, Node* image, int zOrder);
    void updateImagesVisibility();

    Node* m_normalImage = nullptr;  // children (owned by the tree)
    Node* m_selectedImage = nullptr;
    Node* m_disabledImage = nullptr;
};

// A picture item made from image files or from sprite frames.
class MenuItemImage : public MenuItemSprite {
public:
    static MenuItemImage* create(const std::string& normalFile, const std::string& selectedFile,
                                 const MenuCallback& callback = nullptr);
    static MenuItemImage* create(const std::string& normalFile, const std::string& selectedFile,
                                 const std::string& disabledFile, const MenuCallback& callback = nullptr);
    // From frames of the sprite-frame cache; an empty name means no such picture.
    static MenuItemImage* createWithSpriteFrameNames(const std::string& normalFrame,
                                                     const std::string& selectedFrame,
                                                     const MenuCallback& callback = nullptr);
    static MenuItemImage* createWithSpriteFrameNames(const std::string& normalFrame,
                                                     const std::string& selectedFrame,
                                                     const std::string& disabledFrame,
                                                     const MenuCallback& callback = nullptr);
};

class Menu : public Layer {
public:
    static constexpr int kHandlerPriority = -128;
    static constexpr float kDefaultPadding = 5.f;

    // At (0, 0), the size of the window, touch enabled.
    static Menu* create();
    static Menu* create(std::initializer_list<MenuItem*> items);
    static Menu* createWithArray(const std::vector<MenuItem*>& items);
    bool init() override;

    // A disabled menu claims no touch.
    void setEnabled(bool enabled) { m_enabled = enabled; }
    bool isEnabled() const { return m_enabled; }

    // Lays the items out in a row (column) centred on the menu's origin, `padding` points apart.
    void alignItemsHorizontally(float padding = kDefaultPadding);
    void alignItemsVertically(float padding = kDefaultPadding);

    // Claims a touch that falls on an enabled, visible item while no other touch is tracked and
    // the menu and all its ancestors are visible.
    bool onTouchBegan(Touch* touch) override;
    void onTouchMoved(Touch* touch) override;
    void onTouchEnded(Touch* touch) override;
    void onTouchCancelled(Touch* touch) override;

    bool isTrackingTouch() const { return m_tracking; }
    MenuItem* getSelectedItem() const { return m_selectedItem.get(); }
    // The topmost enabled, visible item under a world point, or nullptr.
    MenuItem* itemForWorldPoint(const Vec2& worldPoint) const;

    void onExit() override;

private:
    bool isShownInTree() const;
    void stopTracking();

    bool m_enabled = true;
    bool m_tracking = false;
    int m_trackedTouchId = 0;
    RefPtr<MenuItem> m_selectedItem;  // kept alive while pressed, even if removed meanwhile
};

}  // namespace engine
