/*
 * Draws a tree of nodes in runs of quads that share one texture and blend mode. visit opens a run
 * with the batch's own pair, collect walks the children depth first and appends a quad for each
 * sprite with a picture, and flush hands the run to the renderer. All three share m_quads,
 * m_runTexture and m_runBlend, so pending quads must be flushed before the pair changes.
 */
#include "engine/Sprite.h"
#include "engine/Texture2D.h"
#include "engine/TextureCache.h"

namespace engine {

namespace {

// Adding 127 rounds to the nearest value: 128 under 128 gives (16384 + 127) / 255 = 64, and 200
// under 255 stays 200.
uint8_t multiplyOpacity(uint8_t own, uint8_t parent) {
    return uint8_t((unsigned(own) * parent + 127) / 255);
}

}  // namespace

SpriteBatchNode* SpriteBatchNode::create(const std::string& imagePath, unsigned capacity) {
    // A missing picture was logged by the cache; the batch then draws nothing.
    return createWithTexture(TextureCache::getInstance()->addImage(imagePath), capacity);
}

SpriteBatchNode* SpriteBatchNode::createWithTexture(Texture2D* texture, unsigned capacity) {
    SpriteBatchNode* batch = new SpriteBatchNode();
    batch->init();
    batch->m_texture = texture;
    // The batch holds its own reference until the destructor gives it back.
    if (texture) texture->retain();
    batch->m_quads.reserve(capacity);
    batch->autorelease();
    return batch;
}

SpriteBatchNode::~SpriteBatchNode() {
    if (m_texture) m_texture->release();
}

void SpriteBatchNode::visit(Renderer& renderer, const AffineTransform& parentToWorld, uint8_t parentOpacity) {
    if (!isVisible()) return;
    AffineTransform world = parentToWorld * nodeToParentTransform();
    uint8_t drawn = multiplyOpacity(getOpacity(), parentOpacity);
    // Without cascading, the children start again from 255 and ignore this node's opacity.
    uint8_t forChildren = isCascadeOpacityEnabled() ? drawn : 255;
    m_quads.clear();
    m_runTexture = m_texture;
    m_runBlend = m_blend;
    for (Node* child : getChildren()) collect(renderer, child, world, forChildren);
    flush(renderer);
}

void SpriteBatchNode::collect(Renderer& renderer, Node* node, const AffineTransform& parentToWorld,
                              uint8_t parentOpacity) {
    if (!node->isVisible()) return;
    AffineTransform world = parentToWorld * node->nodeToParentTransform();
    uint8_t drawn = multiplyOpacity(node->getOpacity(), parentOpacity);
    uint8_t forChildren = node->isCascadeOpacityEnabled() ? drawn : 255;
    const std::vector<Node*>& children = node->getChildren();
    size_t i = 0;
    // Children with a negative z-order are drawn before the node itself, so they lie behind it.
    // Stopping at the first other child relies on the list being sorted by z-order; the second
    // loop goes on from the same i.
    for (; i < children.size() && children[i]->getZOrder() < 0; ++i)
        collect(renderer, children[i], world, forChildren);
    Sprite* sprite = dynamic_cast<Sprite*>(node);
    if (sprite && sprite->hasPicture()) {
        if (sprite->getTexture() != m_runTexture || sprite->getBlendMode() != m_runBlend) {
            flush(renderer);
            m_runTexture = sprite->getTexture();
            m_runBlend = sprite->getBlendMode();
        }
        m_quads.push_back(sprite->makeQuad(world, drawn));
    }
    for (; i < children.size(); ++i) collect(renderer, children[i], world, forChildren);
}

void SpriteBatchNode::flush(Renderer& renderer) {
    if (m_quads.empty()) return;
    renderer.drawQuads(m_runTexture, m_runBlend, m_quads.data(), m_quads.size());
    m_quads.clear();
}

}  // namespace engine
