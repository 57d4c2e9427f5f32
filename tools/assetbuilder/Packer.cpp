/*
 * Tries power-of-two widths from 64 up to the limit, lays the rectangles out on shelves for each,
 * and keeps the width whose texture, with its height rounded up to a power of two, has the least
 * area.
 */
#include "Packer.h"

#include <algorithm>
#include <cstdlib>
#include <numeric>

namespace assetbuilder {
namespace {

// Shelf packing into a texture of the given width; returns the height used.
int shelves(std::vector<PackItem>& items, const std::vector<size_t>& order, int padding, int width) {
    int x = padding, y = padding, shelf = 0;
    for (size_t idx : order) {
        PackItem& it = items[idx];
        if (it.width + 2 * padding > width) return -1;
        // With padding 2 and width 64, two pictures 30 wide cannot share a shelf: the second would
        // start at x = 34, and 34 + 30 + 2 = 66 exceeds 64.
        if (x + it.width + padding > width) {
            y += shelf + padding;
            x = padding;
            shelf = 0;
        }
        it.x = x;
        it.y = y;
        x += it.width + padding;
        shelf = std::max(shelf, it.height);
    }
    return y + shelf + padding;
}

int nextPow2(int v) {
    int p = 1;
    while (p < v) p <<= 1;
    return p;
}

}  // namespace

bool pack(std::vector<PackItem>& items, int padding, int maxSize, int& textureWidth, int& textureHeight) {
    std::vector<size_t> order(items.size());
    std::iota(order.begin(), order.end(), 0);
    // Sorting by height lets the first picture on a shelf set its height. Equal sizes keep their
    // input order, so the same input gives the same layout.
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        if (items[a].height != items[b].height) return items[a].height > items[b].height;
        return items[a].width > items[b].width;
    });
    long long bestArea = -1;
    int bestW = 0;
    for (int w = 64; w <= maxSize; w <<= 1) {
        int h = shelves(items, order, padding, w);
        if (h < 0) continue;
        int ph = nextPow2(h);
        if (ph > maxSize) continue;
        long long area = static_cast<long long>(w) * ph;
        // Prefer the smaller area, then the squarer texture.
        if (bestArea < 0 || area < bestArea ||
            (area == bestArea &&
             std::abs(w - ph) < std::abs(bestW - nextPow2(shelves(items, order, padding, bestW))))) {
            bestArea = area;
            bestW = w;
        }
    }
    if (bestArea < 0) return false;
    // Trial layouts write into the same items, so the positions may belong to another width by now
    // and must be laid out again.
    int h = shelves(items, order, padding, bestW);
    textureWidth = bestW;
    textureHeight = nextPow2(h);
    return true;
}

}  // namespace assetbuilder
