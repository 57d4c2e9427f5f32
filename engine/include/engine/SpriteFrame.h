#pragma once
// A named rectangle of a texture: the picture a sprite shows.

#include <string>

#include "engine/Ref.h"
#include "engine/Types.h"

namespace engine {

class Texture2D;

class SpriteFrame : public Ref {
public:
    // `rect` in texture pixels (origin top-left of the texture); `rotated` means the picture is stored
    // turned 90 degrees clockwise in the sheet; `offset` moves the trimmed picture from the centre
    // of `originalSize`.
    static SpriteFrame* create(Texture2D* texture, const Rect& rect, bool rotated = false,
                               const Vec2& offset = Vec2(), const Size& originalSize = Size());
    ~SpriteFrame() override;

    Texture2D* getTexture() const { return m_texture; }
    const Rect& getRect() const { return m_rect; }
    bool isRotated() const { return m_rotated; }
    const Vec2& getOffset() const { return m_offset; }
    const Size& getOriginalSize() const { return m_originalSize; }
    // The sheet file the frame came from (empty for frames made in code).
    const std::string& getSheet() const { return m_sheet; }
    void setSheet(const std::string& sheet) { m_sheet = sheet; }

private:
    SpriteFrame() = default;
    Texture2D* m_texture = nullptr;  // retained
    Rect m_rect;
    bool m_rotated = false;
    Vec2 m_offset;
    Size m_originalSize;
    std::string m_sheet;
};

}  // namespace engine
