/*
 * Reveals a text character by character and then fades it, using labels prepared in advance. Init
 * fetches the string, turns its line marks into newlines and builds a hidden label of the whole
 * text; ConvertString2Words needs that label's size to place one hidden label per character. After
 * that Update does all the work with two clocks, one for typing and one for the fade. Neither
 * clock advances while the world is not running or once the static flag, shared by all Help
 * objects, is set.
 */
#include "Help.h"

#include <algorithm>
#include <cmath>

#include "GameConstants.h"
#include "GameLayer.h"
#include "LocalizationManager.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"

const std::string Help::HELP_TYPE = "Help";
const std::string Help::FONT_FILE = "Font/20THFONT.fnt";
const char Help::CARRIAGE_RETURN = '\n';
bool Help::s_bHasRagdollTouchedApple = false;

namespace {
// Bytes of the UTF-8 character that starts with `lead` (a stray byte counts as one).
size_t CharLength(unsigned char lead) {
    // This takes 0xF0 to 0xF7, so a lead of 0xF0 or more that reaches the next test is 0xF8 or
    // above and counts as one byte.
    if (lead >= 0xF0 && lead < 0xF8) return 4;
    if (lead >= 0xE0) return lead < 0xF0 ? 3 : 1;
    if (lead >= 0xC0) return 2;
    return 1;
}
}  // namespace

Help::Help() : m_pFullLabel(nullptr), m_fTypeTime(0.f), m_fFadeTime(0.f), m_bAllShown(false) {
    // Being static, the flag outlives the object that saw it set; left true, it would keep a new
    // text hidden.
    s_bHasRagdollTouchedApple = false;
}

Help::~Help() {
    if (m_pFullLabel) {
        m_pFullLabel->removeFromParentAndCleanup(true);
        m_pFullLabel->release();
        m_pFullLabel = nullptr;
    }
    RemoveWords();
}

void Help::Init(PropMap& props, engine::Layer* layer) {
    VisioElement::Init(props, layer);
    if (!LocalizationManager::_hasLoadedLocalizationMap) LocalizationManager::loadLocalizationMap();
    // A missing key is only logged; the lookup below still runs and its result becomes the text.
    if (_localizationMap.count(m_strItemName) == 0)
        engine::logError("help %s: no such text in the string table", m_strItemName.c_str());
    m_strContent = LocalizationManager::getLocalizedString(m_strItemName.c_str());
    HandleStringCarriageReturn();

    m_pFullLabel = engine::LabelBMFont::create(m_strContent, FONT_FILE);
    m_pFullLabel->retain();
    m_pFullLabel->setPosition(m_pSprite ? m_pSprite->getPosition() : engine::Vec2(float(m_nX), float(m_nY)));
    m_pFullLabel->setVisible(false);
    if (m_pLayer) m_pLayer->addChild(m_pFullLabel, GameConstants::HELP_ZORDER);
    ConvertString2Words();
}

void Help::HandleStringCarriageReturn() {
    // Swaps byte for byte, so a backslash followed by n would leave the n in the text. No byte
    // inside a multi-byte UTF-8 character equals a backslash, so those characters stay whole.
    std::replace(m_strContent.begin(), m_strContent.end(), '\\', CARRIAGE_RETURN);
}

void Help::ConvertString2Words() {
    const engine::Size full = m_pFullLabel ? m_pFullLabel->getContentSize() : engine::Size();
    const engine::Vec2 centre = m_pSprite ? m_pSprite->getPosition() : engine::Vec2(float(m_nX), float(m_nY));
    int line = 1;
    bool first = true;
    float firstLineY = 0.f;
    for (size_t i = 0; i < m_strContent.size();) {
        // A newline gets no Word, so line breaks take no typing time.
        if (m_strContent[i] == CARRIAGE_RETURN) {
            ++line;
            first = true;
            ++i;
            continue;
        }
        // Capped at what is left: a three-byte lead with two bytes remaining gives 2, and i ends
        // exactly at the string's size.
        const size_t length = std::min(CharLength((unsigned char)m_strContent[i]), m_strContent.size() - i);
        Word word;
        word.m_strText = m_strContent.substr(i, length);
        i += length;
        word.m_pLabel = engine::LabelBMFont::create(word.m_strText, FONT_FILE);
        // RemoveWords gives this reference back. Copying the Word into the vector copies only the
        // pointer.
        word.m_pLabel->retain();
        const float w = word.m_pLabel->getContentSize().width;
        const float h = word.m_pLabel->getContentSize().height;
        if (first) {
            // Each line starts at the full label's left edge: centre 200, full width 100 and a
            // character 10 wide give x = 155. A next character 20 wide then lands at 155 + 5 + 10
            // = 170.
            word.m_Position.x = centre.x - full.width / 2.f + w / 2.f;
            if (line == 1) {
                word.m_Position.y = centre.y + full.height / 2.f - h / 2.f;
                firstLineY = word.m_Position.y;
            } else {
                // Every further line sits h / 2 + LINE_GAP below the one before, so lines never overlap.
                word.m_Position.y = firstLineY - float(line - 1) * (h / 2.f + LINE_GAP);
            }
            first = false;
        } else {
            const Word& previous = m_Words.back();
            word.m_Position.x =
                previous.m_Position.x + previous.m_pLabel->getContentSize().width / 2.f + w / 2.f;
            word.m_Position.y = previous.m_Position.y;
        }
        word.m_pLabel->setPosition(word.m_Position);
        word.m_pLabel->setVisible(false);
        if (m_pLayer) m_pLayer->addChild(word.m_pLabel, GameConstants::HELP_ZORDER);
        m_Words.push_back(word);
    }
}

void Help::OpacityWords(unsigned char opacity) {
    for (Word& word : m_Words)
        if (word.m_pLabel) word.m_pLabel->setOpacity(opacity);
}

void Help::RemoveWords() {
    for (Word& word : m_Words) {
        if (word.m_pLabel == nullptr) continue;
        word.m_pLabel->removeFromParentAndCleanup(true);
        word.m_pLabel->release();
        word.m_pLabel = nullptr;
    }
    m_Words.clear();
}

void Help::UnVisibleWords() {
    for (Word& word : m_Words)
        if (word.m_pLabel) word.m_pLabel->setVisible(false);
}

bool Help::IsWorldRunning() const {
    // Without a play layer the result is false, and the text never starts typing.
    GameLayer* play = dynamic_cast<GameLayer*>(m_pLayer);
    if (play == nullptr && m_pLayer && m_pLayer->getParent())
        play = dynamic_cast<GameLayer*>(m_pLayer->getParent()->getChildByTag(GameConstants::GAME_LAYER_TAG));
    return play && play->m_bWorldRunning;
}

void Help::Update(float dt) {
    VisioElement::Update(dt);
    if (!IsWorldRunning()) return;  // the level survey is still running
    if (s_bHasRagdollTouchedApple) {
        UnVisibleWords();
        return;
    }
    if (m_bAllShown) {
        m_fFadeTime += dt;
        if (m_fFadeTime > SHOW_TIME) {
            // At a fade time of 3 s this is 255 - 255 * 1.5 / 3, cut to 127. Past 4.5 s it turns
            // negative, and without the max below the cast would wrap and bring the text back.
            const int opacity = int(255.f - 255.f * (m_fFadeTime - SHOW_TIME) / FADE_TIME);
            OpacityWords((unsigned char)std::max(0, opacity));
        }
        return;
    }
    m_fTypeTime += dt;
    size_t n = size_t(std::floor(m_fTypeTime / TYPE_INTERVAL));
    // Strictly greater, so the last character gets a full interval before the fade clock starts:
    // ten characters are out after about 0.70 s and this holds from about 0.77 s.
    if (n > m_Words.size()) {
        n = m_Words.size();
        m_bAllShown = true;
    }
    // Every word up to the n-th shows, so even a long frame skips none.
    for (size_t i = 0; i < n; ++i)
        if (m_Words[i].m_pLabel && !m_Words[i].m_pLabel->isVisible()) m_Words[i].m_pLabel->setVisible(true);
}
