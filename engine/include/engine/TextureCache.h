#pragma once
// Textures by key (the image path as the game names it, or a sheet's texture path).

#include <future>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Texture2D;

class TextureCache {
public:
    static TextureCache* getInstance();
    // Loads (once) the PNG found through FileUtils; nullptr and one log line when missing or damaged.
    Texture2D* addImage(const std::string& path);
    // addImage for each path not yet loaded, with the decoding spread over several threads (files
    // are read, textures made and failures logged on the calling thread, in the order given).
    void addImages(const std::vector<std::string>& paths);
    // Starts decoding, away from the frames, the pictures a screen about to come will load; the
    // addImage or addImages that asks for one then only waits for what is left of its decoding.
    // Paths loaded or on their way already are skipped; a missing file is left for the load to log.
    void prefetch(const std::vector<std::string>& paths);
    // Forgets the prefetched pictures not in `keep` (waiting for their decoding to end).
    void dropPrefetches(const std::vector<std::string>& keep = {});
    bool isPrefetching(const std::string& path) const { return m_prefetched.count(path) != 0; }
    // Registers a texture made in code under `key` (retained).
    void addTexture(const std::string& key, Texture2D* texture);
    Texture2D* textureForKey(const std::string& key) const;
    void removeTextureForKey(const std::string& key);
    void removeTexture(Texture2D* texture);
    // Drops every texture nobody but the cache holds.
    void removeUnusedTextures();
    void removeAllTextures();
    std::vector<std::string> getKeys() const;
    // Calls `visit(texture)` for each texture held, in key order, until it returns false.
    template <class Visit>
    void forEachTexture(Visit visit) const {
        for (const auto& entry : m_textures)
            if (!visit(entry.second)) return;
    }
    // After a GL context loss: every texture's GPU handle is forgotten; the renderer uploads again.
    void reloadAllTextures();

private:
    struct Decoded {
        int width = 0, height = 0;
        std::vector<uint8_t> pixels;
        bool ok = false;
    };
    // The finished decoding of a prefetched picture, if there is one (and forgets it).
    bool takePrefetched(const std::string& path, Decoded& out);
    // Makes the texture of a decoded picture and keeps it under `path`; nullptr (logged) if damaged.
    Texture2D* keep(const std::string& path, Decoded& decoded);

    std::map<std::string, Texture2D*> m_textures;  // retained
    std::map<std::string, std::future<std::unique_ptr<Decoded>>> m_prefetched;
};

}  // namespace engine
