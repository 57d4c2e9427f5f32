/*
 * Keeps textures by path or key and loads missing ones from PNG files. addImage loads one on the
 * calling thread, prefetch starts decodings in the background, and addImages spreads the decoding
 * of many over several threads. Worker threads touch only encoded bytes and pixel buffers;
 * textures are created and the maps changed on the thread that calls the cache. m_textures owns
 * one reference per key, and m_prefetched holds decodings until addImage or addImages collects
 * them.
 */
#include "engine/TextureCache.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <system_error>
#include <thread>

#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Texture2D.h"

namespace engine {

TextureCache* TextureCache::getInstance() {
    // Lives as long as the process: the textures and frames it holds may still be in use by nodes
    // that go away after static destructors would have run.
    static TextureCache* instance = new TextureCache();
    return instance;
}

Texture2D* TextureCache::addImage(const std::string& path) {
    auto it = m_textures.find(path);
    if (it != m_textures.end()) return it->second;
    if (path.empty()) {
        logError("picture with an empty name requested");
        return nullptr;
    }
    Decoded decoded;
    // A prefetched result is used up even when its decoding failed, so the next request for that
    // path reads the file again.
    if (takePrefetched(path, decoded)) return keep(path, decoded);
    std::string data;
    if (!FileUtils::getInstance()->getFileData(path, data)) {
        logError("picture %s not found", path.c_str());
        return nullptr;
    }
    Texture2D* texture = Texture2D::createWithPNGData(data, path);
    if (!texture) return nullptr;  // already logged, naming the file
    texture->setKey(path);
    // This is the cache's own reference. The texture arrives autoreleased and would otherwise go
    // away with the pool.
    texture->retain();
    m_textures[path] = texture;
    return texture;
}

// Takes the pixels out of `decoded`, which must not be used for another texture afterwards. A
// failed decoding is reported here, on the calling thread, because the workers do not log.
Texture2D* TextureCache::keep(const std::string& path, Decoded& decoded) {
    if (!decoded.ok) {
        logError("damaged or unsupported PNG picture %s", path.c_str());
        return nullptr;
    }
    Texture2D* texture =
        Texture2D::createWithPremultipliedRGBA(decoded.width, decoded.height, std::move(decoded.pixels));
    if (!texture) return nullptr;
    texture->setKey(path);
    texture->retain();
    m_textures[path] = texture;
    return texture;
}

bool TextureCache::takePrefetched(const std::string& path, Decoded& out) {
    auto it = m_prefetched.find(path);
    if (it == m_prefetched.end()) return false;
    // Waits here if the decoding is still running.
    std::unique_ptr<Decoded> decoded = it->second.get();
    m_prefetched.erase(it);
    out = std::move(*decoded);
    return true;
}

// The files are read on the calling thread; only the decoding runs in the background. Paths
// already cached or under way are skipped.
void TextureCache::prefetch(const std::vector<std::string>& paths) {
    for (const std::string& path : paths) {
        if (path.empty() || m_textures.count(path) || m_prefetched.count(path)) continue;
        // The task shares ownership of the bytes, so they outlive this pass of the loop.
        auto data = std::make_shared<std::string>();
        if (!FileUtils::getInstance()->getFileData(path, *data)) continue;  // the load will say so
        // Each decoding touches only its own data. Without a thread to spare, the load decodes it.
        try {
            m_prefetched[path] = std::async(std::launch::async, [data] {
                auto decoded = std::make_unique<Decoded>();
                decoded->ok = decodePremultipliedPNG(*data, decoded->width, decoded->height, decoded->pixels);
                return decoded;
            });
        } catch (const std::system_error&) {
            // An entry with an empty future may have been made already, and takePrefetched could
            // not get a result from it.
            m_prefetched.erase(path);
        }
    }
}

// Paths in `keep` stay. For the others this blocks until the decoding has finished, then discards
// the result.
void TextureCache::dropPrefetches(const std::vector<std::string>& keep) {
    for (auto it = m_prefetched.begin(); it != m_prefetched.end();) {
        if (std::find(keep.begin(), keep.end(), it->first) != keep.end()) {
            ++it;
            continue;
        }
        it->second.wait();
        it = m_prefetched.erase(it);
    }
}

// Works in three steps: read the files, decode them in parallel, then create the textures one
// after another. A picture that fails is logged and left out without stopping the rest.
void TextureCache::addImages(const std::vector<std::string>& paths) {
    struct Job {
        std::string path, data;
        int width = 0, height = 0;
        std::vector<uint8_t> pixels;
        bool decoded = false;
    };
    std::vector<Job> jobs;
    for (const std::string& path : paths) {
        if (path.empty() || m_textures.count(path)) continue;
        if (m_prefetched.count(path)) continue;  // made below, once its decoding is done
        bool repeated = false;
        for (const Job& j : jobs) repeated = repeated || j.path == path;
        if (repeated) continue;
        Job job;
        job.path = path;
        if (!FileUtils::getInstance()->getFileData(path, job.data)) {
            logError("picture %s not found", path.c_str());
            continue;
        }
        jobs.push_back(std::move(job));
    }
    // Decoding is most of the time a screen change takes; it touches only the job's own data.
    std::atomic<size_t> next{0};
    // fetch_add hands each index to one thread, so no two work on the same job. The jobs vector
    // must not change size while the threads run.
    auto work = [&jobs, &next] {
        for (size_t i; (i = next.fetch_add(1)) < jobs.size();) {
            Job& job = jobs[i];
            job.decoded = decodePremultipliedPNG(job.data, job.width, job.height, job.pixels);
        }
    };
    // hardware_concurrency may return 0 when the number is not known.
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    // The calling thread decodes as well, hence the minus one: 3 jobs on 4 cores need 2 helpers,
    // and 20 jobs on 16 cores get 7.
    const size_t helpers = jobs.empty() ? 0 : std::min<size_t>(jobs.size(), std::min(cores, 8u)) - 1;
    std::vector<std::thread> threads;
    threads.reserve(helpers);
    for (size_t t = 0; t < helpers; ++t) threads.emplace_back(work);
    if (!jobs.empty()) work();
    // All results must be complete before they are read below; the join also makes the workers'
    // writes visible here.
    for (std::thread& t : threads) t.join();

    // In the order given, prefetched or not.
    for (const std::string& path : paths) {
        // This also skips a path listed twice whose texture an earlier pass has just stored.
        if (path.empty() || m_textures.count(path)) continue;
        Decoded decoded;
        if (takePrefetched(path, decoded)) {
            keep(path, decoded);
            continue;
        }
        for (Job& job : jobs) {
            if (job.path != path) continue;
            decoded.width = job.width;
            decoded.height = job.height;
            decoded.pixels = std::move(job.pixels);
            decoded.ok = job.decoded;
            keep(path, decoded);
            break;
        }
    }
}


// Replaces whatever the key held before, and the texture takes on the new key.
void TextureCache::addTexture(const std::string& key, Texture2D* texture) {
    if (!texture) return;
    auto it = m_textures.find(key);
    if (it != m_textures.end()) {
        // Storing the same texture again must stop here: releasing it first could destroy it
        // before the retain below.
        if (it->second == texture) return;
        it->second->release();
        m_textures.erase(it);
    }
    texture->retain();
    texture->setKey(key);
    m_textures[key] = texture;
}

Texture2D* TextureCache::textureForKey(const std::string& key) const {
    auto it = m_textures.find(key);
    return it == m_textures.end() ? nullptr : it->second;
}

void TextureCache::removeTextureForKey(const std::string& key) {
    auto it = m_textures.find(key);
    if (it == m_textures.end()) return;
    Texture2D* texture = it->second;
    m_textures.erase(it);
    texture->release();
}

void TextureCache::removeTexture(Texture2D* texture) {
    if (!texture) return;
    // The search does not end at the first match, since one texture can be stored under several
    // keys, each with its own reference to release.
    for (auto it = m_textures.begin(); it != m_textures.end();) {
        if (it->second == texture) {
            it = m_textures.erase(it);
            texture->release();
        } else {
            ++it;
        }
    }
}

void TextureCache::removeUnusedTextures() {
    for (auto it = m_textures.begin(); it != m_textures.end();) {
        // Only the cache holds such a texture. Sprite frames hold references too, so removing
        // unused frames first lets more textures go here.
        if (it->second->getReferenceCount() == 1) {
            Texture2D* texture = it->second;
            it = m_textures.erase(it);
            texture->release();
        } else {
            ++it;
        }
    }
}

void TextureCache::removeAllTextures() {
    // Background decodings are waited for and dropped as well, so none of them can bring a picture
    // back later.
    dropPrefetches();
    std::map<std::string, Texture2D*> old;
    old.swap(m_textures);
    for (auto& entry : old) entry.second->release();
}

std::vector<std::string> TextureCache::getKeys() const {
    std::vector<std::string> keys;
    keys.reserve(m_textures.size());
    for (const auto& entry : m_textures) keys.push_back(entry.first);
    return keys;
}

void TextureCache::reloadAllTextures() {
    // The pixels stay in memory; forgetting the handle makes the renderer upload them again.
    for (auto& entry : m_textures) entry.second->setRendererHandle(0);
}

}  // namespace engine
