#pragma once
// Textures by key (the image path as the game names it, or a sheet's texture path).

#include <map>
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
    // Registers a texture made in code under `key` (retained).
    void addTexture(const std::string& key, Texture2D* texture);
    Texture2D* textureForKey(const std::string& key) const;
    void removeTextureForKey(const std::string& key);
    void removeTexture(Texture2D* texture);
    // Drops every texture nobody but the cache holds.
    void removeUnusedTextures();
    void removeAllTextures();
    std::vector<std::string> getKeys() const;
    // After a GL context loss: every texture's GPU handle is forgotten; the renderer uploads again.
    void reloadAllTextures();

private:
    std::map<std::string, Texture2D*> m_textures;  // retained
};

}  // namespace engine
