#pragma once
// A hint that types itself onto the play field once the level survey is over: one more character
// every TYPE_INTERVAL seconds; the finished text stays for SHOW_TIME seconds and then fades out over
// FADE_TIME seconds. When a ragdoll touches the apple the text hides at once. The text is the
// localized string whose key is the element's "ItemName"; a backslash in it starts a new line. Each
// character is a label of its own, laid out to match a label of the whole text, so that the
// characters can appear one at a time.

#include <string>
#include <vector>

#include "VisioElement.h"
#include "engine/Types.h"

namespace engine {
class LabelBMFont;
}

class Help : public VisioElement {
public:
    struct Word {
        std::string m_strText;                    // one character (UTF-8)
        engine::LabelBMFont* m_pLabel = nullptr;  // retained here, shown on the layer
        engine::Vec2 m_Position;
    };

    static const std::string HELP_TYPE;            // "Help"
    static const std::string FONT_FILE;            // "Font/20THFONT.fnt"
    static const char CARRIAGE_RETURN;             // '\n'
    static constexpr float TYPE_INTERVAL = 0.07f;  // seconds per character
    static constexpr float SHOW_TIME = 1.5f;       // the full text stays this long
    static constexpr float FADE_TIME = 3.f;        // then fades out over this long
    static constexpr float LINE_GAP = 15.f;        // points between lines
    // Set by the play layer when a ragdoll touched the apple; the help text then hides. Cleared by
    // every Help constructor.
    static bool s_bHasRagdollTouchedApple;

    Help();
    ~Help() override;
    void Update(float dt) override;
    void Init(PropMap& props, engine::Layer* layer) override;

    void ConvertString2Words();
    void HandleStringCarriageReturn();
    void OpacityWords(unsigned char opacity);
    void RemoveWords();
    void UnVisibleWords();

    engine::LabelBMFont* m_pFullLabel;  // never shown; the layout follows it
    std::string m_strContent;
    std::vector<Word> m_Words;
    float m_fTypeTime;
    float m_fFadeTime;
    bool m_bAllShown;

private:
    // The play layer whose world running ends the wait (the element's own layer, or its sibling).
    bool IsWorldRunning() const;
};
