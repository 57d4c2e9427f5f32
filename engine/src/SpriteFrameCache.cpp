/*
 * Loads sprite sheets from plist files and keeps their frames by name. A load parses all entries
 * into plain ParsedFrame values, finds or loads the picture, checks each rectangle against it, and
 * only then creates frames and stores them through addSpriteFrame. m_frames owns one reference per
 * stored name, while m_loadedSheets lists the sheets that need no second load. The removal methods
 * keep the two in step: taking out a frame also strikes its sheet from the list, so the sheet can
 * be loaded again.
 */
#include "engine/SpriteFrameCache.h"

#include <cmath>
#include <cstdlib>
#include <utility>

#include "engine/Log.h"
#include "engine/Plist.h"
#include "engine/Ref.h"
#include "engine/SpriteFrame.h"
#include "engine/Texture2D.h"
#include "engine/TextureCache.h"

namespace engine {

namespace {

// Reads the numbers of texts like "{{1,2},{3,4}}" or "{5,6}": exactly `count` finite numbers.
bool parseNumbers(const std::string& text, size_t count, float* out) {
    // Braces turn into spaces, so nesting is not checked: "{{1,2},{3,4}}" is read as "  1,2 , 3,4
    // ".
    std::string cleaned;
    cleaned.reserve(text.size());
    for (char c : text) cleaned += (c == '{' || c == '}') ? ' ' : c;
    size_t found = 0;
    const char* p = cleaned.c_str();
    while (true) {
        while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r') ++p;
        if (!*p) break;
        // Refusing a surplus number before it is stored keeps the writes within the `count`
        // elements of `out`.
        if (found == count) return false;
        char* end = nullptr;
        double v = std::strtod(p, &end);
        // strtod also accepts texts such as "nan" and "inf", hence the test for finite values.
        if (end == p || !std::isfinite(v)) return false;
        out[found++] = float(v);
        p = end;
        while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r') ++p;
        // After a number only a comma or the end of the text may follow, so "1 2" is refused.
        if (*p == ',') {
            ++p;
        } else if (*p) {
            return false;
        }
    }
    return found == count;
}

// One frame's values, kept apart from the cache until the whole sheet has passed its checks.
struct ParsedFrame {
    std::string name;
    Rect rect;
    bool rotated = false;
    Vec2 offset;
    Size originalSize;
};

// A missing optional key counts as success and leaves `out` untouched, so the caller's preset
// stands. A key that is present but not a finite number fails even when it is optional.
bool readNumber(const PlistValue& dict, const char* key, bool required, float& out, std::string& why) {
    const PlistValue* v = dict.find(key);
    if (!v) {
        if (required) why = std::string("no \"") + key + "\"";
        return !required;
    }
    double d = v->asReal(NAN);
    if (!std::isfinite(d)) {
        why = std::string("\"") + key + "\" is not a number";
        return false;
    }
    out = float(d);
    return true;
}

// Two layouts are understood: texts with braces under "frame", or separate numbers starting with
// "x". On failure `why` holds the reason and `out` may be half filled, so the caller must discard
// it.
bool parseFrame(const std::string& name, const PlistValue& entry, ParsedFrame& out, std::string& why) {
    if (!entry.isDict()) {
        why = "its entry is not a dictionary";
        return false;
    }
    out.name = name;
    if (const PlistValue* frame = entry.find("frame")) {
        float r[4];
        if (!parseNumbers(frame->asString(), 4, r)) {
            why = "bad \"frame\"";
            return false;
        }
        out.rect = Rect(r[0], r[1], r[2], r[3]);
        if (const PlistValue* offset = entry.find("offset")) {
            float o[2];
            if (!parseNumbers(offset->asString(), 2, o)) {
                why = "bad \"offset\"";
                return false;
            }
            out.offset = Vec2(o[0], o[1]);
        }
        if (const PlistValue* rotated = entry.find("rotated")) out.rotated = rotated->asBool(false);
        // Set first, so that an entry without "sourceSize" counts as untrimmed. A zero size given
        // there is replaced by the rectangle's size later, in SpriteFrame::create.
        out.originalSize = out.rect.size;
        if (const PlistValue* source = entry.find("sourceSize")) {
            float s[2];
            if (!parseNumbers(source->asString(), 2, s) || s[0] < 0.f || s[1] < 0.f) {
                why = "bad \"sourceSize\"";
                return false;
            }
            out.originalSize = Size(s[0], s[1]);
        }
    } else if (entry.find("x")) {
        float x = 0, y = 0, w = 0, h = 0, ox = 0, oy = 0, ow = 0, oh = 0;
        if (!readNumber(entry, "x", true, x, why) || !readNumber(entry, "y", true, y, why) ||
            !readNumber(entry, "width", true, w, why) || !readNumber(entry, "height", true, h, why) ||
            !readNumber(entry, "offsetX", false, ox, why) || !readNumber(entry, "offsetY", false, oy, why) ||
            !readNumber(entry, "originalWidth", false, ow, why) ||
            !readNumber(entry, "originalHeight", false, oh, why)) {
            return false;
        }
        out.rect = Rect(x, y, w, h);
        out.offset = Vec2(ox, oy);
        // Some writers of this older layout store the original size negated.
        ow = std::fabs(ow);
        // With an original width of -64 and height of -32 the size becomes 64 x 32; if either is
        // zero or absent, the rectangle's size is used.
        oh = std::fabs(oh);
        out.originalSize = (ow > 0.f && oh > 0.f) ? Size(ow, oh) : out.rect.size;
    } else {
        why = "no \"frame\" rectangle";
        return false;
    }
    // Only the lower bounds can be checked here. The right and bottom edges need the picture's
    // size, which addSpriteFramesWithFile compares once the texture is there.
    if (out.rect.origin.x < 0.f || out.rect.origin.y < 0.f || out.rect.size.width < 0.f ||
        out.rect.size.height < 0.f) {
        why = "negative rectangle";
        return false;
    }
    return true;
}

// The slash stays on, so a file name can be appended directly: "ui/a.plist" gives "ui/", and
// "a.plist" gives an empty text.
std::string folderOf(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string withPngExtension(const std::string& plist) {
    size_t slash = plist.rfind('/');
    size_t dot = plist.rfind('.');
    // A dot before the last slash belongs to a folder: "v1.2/sheet" becomes "v1.2/sheet.png",
    // whereas "ui/a.plist" becomes "ui/a.png".
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return plist + ".png";
    return plist.substr(0, dot) + ".png";
}

}  // namespace

SpriteFrameCache* SpriteFrameCache::getInstance() {
    // Lives as long as the process: the textures and frames it holds may still be in use by nodes
    // that go away after static destructors would have run.
    static SpriteFrameCache* instance = new SpriteFrameCache();
    return instance;
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist) {
    return addSpriteFramesWithFile(plist, nullptr);
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist, Texture2D* texture) {
    // A sheet already listed is a success at once: the file is not read again and the given
    // texture is ignored.
    if (isSheetLoaded(plist)) return true;

    PlistValue root;
    if (!loadPlistFile(plist, root)) return false;  // logged, naming the file

    // Returns false in each case, so that a check can log its reason and leave in one statement.
    auto damaged = [&plist](const std::string& why) {
        logError("sprite sheet %s is damaged (%s); no frames added", plist.c_str(), why.c_str());
        return false;
    };
    if (!root.isDict()) return damaged("the top level is not a dictionary");
    const PlistValue* frames = root.find("frames");
    if (!frames || !frames->isDict()) return damaged("no \"frames\" dictionary");

    // Every frame is read before anything is added, so a damaged sheet leaves the cache as it was.
    std::vector<ParsedFrame> parsed;
    parsed.reserve(frames->dict().size());
    for (const auto& entry : frames->dict()) {
        ParsedFrame frame;
        std::string why;
        if (!parseFrame(entry.first, entry.second, frame, why))
            return damaged("frame \"" + entry.first + "\": " + why);
        parsed.push_back(std::move(frame));
    }

    RefPtr<Texture2D> sheetTexture(texture);
    std::string texturePath;
    bool loadedHere = false;  // the picture was loaded for this sheet only
    if (!sheetTexture) {
        if (const PlistValue* metadata = root.find("metadata")) {
            if (const PlistValue* name = metadata->find("textureFileName")) texturePath = name->asString();
        }
        // A relative name is taken from the sheet's folder: "a.png" named in "ui/a.plist" becomes
        // "ui/a.png". A name starting with a slash is used as it stands.
        texturePath = texturePath.empty()
                          ? withPngExtension(plist)
                          : (texturePath[0] == '/' ? texturePath : folderOf(plist) + texturePath);
        TextureCache* cache = TextureCache::getInstance();
        // This must be asked before addImage, which puts the picture into the cache and would hide
        // whether it was there before.
        loadedHere = cache->textureForKey(texturePath) == nullptr;
        sheetTexture.reset(cache->addImage(texturePath));
        if (!sheetTexture) {
            logError("sprite sheet %s: its picture %s cannot be loaded; no frames added", plist.c_str(),
                     texturePath.c_str());
            return false;
        }
    }

    const float texW = float(sheetTexture->getPixelsWide());
    const float texH = float(sheetTexture->getPixelsHigh());
    for (const ParsedFrame& frame : parsed) {
        // A rotated frame lies in the picture with its sides swapped. A 100 x 40 rectangle at x 50
        // then covers 40 columns and ends at 90, which fits a picture 128 wide; unrotated it would
        // end at 150.
        float w = frame.rotated ? frame.rect.size.height : frame.rect.size.width;
        float h = frame.rotated ? frame.rect.size.width : frame.rect.size.height;
        if (frame.rect.origin.x + w > texW || frame.rect.origin.y + h > texH) {
            // A picture that was cached before this call stays, since others may count on finding
            // it.
            if (loadedHere) {
                Texture2D* raw = sheetTexture.get();
                // The cache still holds its reference, so `raw` stays valid until removeTexture
                // lets go of it.
                sheetTexture.reset();
                TextureCache::getInstance()->removeTexture(raw);
            }
            return damaged("frame \"" + frame.name + "\" lies outside its picture");
        }
    }

    for (const ParsedFrame& parsedFrame : parsed) {
        SpriteFrame* frame = SpriteFrame::create(sheetTexture.get(), parsedFrame.rect, parsedFrame.rotated,
                                                 parsedFrame.offset, parsedFrame.originalSize);
        // The removal methods find a frame's sheet by this name, so it must be the same text that
        // goes into m_loadedSheets.
        frame->setSheet(plist);
        addSpriteFrame(frame, parsedFrame.name);
    }
    // Listed last, so a load that failed above can be tried again.
    m_loadedSheets.insert(plist);
    return true;
}

// A frame already stored under the name is replaced. The new frame is retained before the old one
// is released; otherwise storing the same frame again could destroy it in between.
void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& name) {
    if (!frame) return;
    frame->retain();
    auto it = m_frames.find(name);
    if (it != m_frames.end()) {
        it->second->release();
        it->second = frame;
    } else {
        m_frames[name] = frame;
    }
}

// The pointer is borrowed from the cache: a caller that keeps it beyond a removal must retain it.
// An unknown name gives null.
SpriteFrame* SpriteFrameCache::spriteFrameByName(const std::string& name) const {
    auto it = m_frames.find(name);
    return it == m_frames.end() ? nullptr : it->second;
}

void SpriteFrameCache::removeSpriteFramesFromFile(const std::string& plist) {
    for (auto it = m_frames.begin(); it != m_frames.end();) {
        if (it->second->getSheet() == plist) {
            // The pointer is saved first because erase destroys the map entry that holds it.
            SpriteFrame* frame = it->second;
            it = m_frames.erase(it);
            frame->release();
        } else {
            ++it;
        }
    }
    m_loadedSheets.erase(plist);
}

void SpriteFrameCache::removeSpriteFrameByName(const std::string& name) {
    auto it = m_frames.find(name);
    if (it == m_frames.end()) return;
    SpriteFrame* frame = it->second;
    m_frames.erase(it);
    // A sheet missing a frame is no longer whole: loading it again restores the frame.
    m_loadedSheets.erase(frame->getSheet());
    // Released last: this may destroy the frame, whose sheet name was still needed above.
    frame->release();
}

void SpriteFrameCache::removeUnusedSpriteFrames() {
    for (auto it = m_frames.begin(); it != m_frames.end();) {
        // A count of 1 means the cache is the only holder. A frame stored under two names carries
        // two references from here and therefore stays.
        if (it->second->getReferenceCount() == 1) {
            SpriteFrame* frame = it->second;
            it = m_frames.erase(it);
            m_loadedSheets.erase(frame->getSheet());
            frame->release();
        } else {
            ++it;
        }
    }
}

void SpriteFrameCache::removeSpriteFrames() {
    std::map<std::string, SpriteFrame*> old;
    // After the swap the cache is already empty while the releases run, so no destructor can meet
    // a half-cleared map.
    old.swap(m_frames);
    m_loadedSheets.clear();
    for (auto& entry : old) entry.second->release();
}

std::vector<std::string> SpriteFrameCache::getLoadedSheets() const {
    return std::vector<std::string>(m_loadedSheets.begin(), m_loadedSheets.end());
}

std::vector<std::string> SpriteFrameCache::getFrameNames() const {
    std::vector<std::string> names;
    names.reserve(m_frames.size());
    for (const auto& entry : m_frames) names.push_back(entry.first);
    return names;
}

}  // namespace engine
