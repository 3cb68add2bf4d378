// SPDX-License-Identifier: GPL-3.0-or-later
// The floor of laying photos: libjpeg-turbo decoding every photo at the smallest DCT scale
// whose picture still covers its slot, in one process, the output thrown away.
//   floor_decode <threads> <slot height> <photo>...
// A photo's slot is as high as the slot height and as wide as the photo's proportions give
// (the layout's default spacing), so the scaled picture must be at least that high and
// that wide. Decoding uses the accurate integer DCT, as Qt's JPEG reader does. Prints
// "floor_decode: <photos> photos <threads> threads <seconds> s" to stderr.
#include <turbojpeg.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <thread>
#include <vector>

namespace {

std::vector<unsigned char> readFile(const char* path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The smallest scaling factor at which the picture still covers the slot.
tjscalingfactor coveringFactor(int width, int height, int slotHeight)
{
    int count = 0;
    const tjscalingfactor* factors = tjGetScalingFactors(&count);
    tjscalingfactor best{1, 1};
    int bestWidth = width;
    const long neededWidth = (long(slotHeight) * width + height - 1) / height;
    for (int i = 0; i < count; ++i) {
        const int w = TJSCALED(width, factors[i]);
        const int h = TJSCALED(height, factors[i]);
        if (w >= neededWidth && h >= slotHeight && w < bestWidth) {
            best = factors[i];
            bestWidth = w;
        }
    }
    return best;
}

// Decodes the photos numbered first, first + step, ...; false when one fails.
bool decodeEvery(const std::vector<const char*>& photos, std::size_t first, std::size_t step,
                 int slotHeight)
{
    tjhandle handle = tjInitDecompress();
    if (!handle)
        return false;
    bool ok = true;
    std::vector<unsigned char> pixels;
    for (std::size_t i = first; i < photos.size() && ok; i += step) {
        const std::vector<unsigned char> data = readFile(photos[i]);
        int width = 0;
        int height = 0;
        int subsampling = 0;
        int colourspace = 0;
        ok = !data.empty() && tjDecompressHeader3(handle, data.data(), data.size(), &width, &height,
                                                  &subsampling, &colourspace) == 0;
        if (!ok)
            break;
        const tjscalingfactor factor = coveringFactor(width, height, slotHeight);
        const int w = TJSCALED(width, factor);
        const int h = TJSCALED(height, factor);
        pixels.resize(std::size_t(w) * h * 4);
        ok = tjDecompress2(handle, data.data(), data.size(), pixels.data(), w, 0, h, TJPF_BGRX,
                           0) == 0;
        if (!ok)
            std::fprintf(stderr, "floor_decode: %s: %s\n", photos[i], tjGetErrorStr2(handle));
    }
    tjDestroy(handle);
    return ok;
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc < 4) {
        std::fprintf(stderr, "usage: floor_decode <threads> <slot height> <photo>...\n");
        return 2;
    }
    const int threads = std::max(1, std::atoi(argv[1]));
    const int slotHeight = std::max(1, std::atoi(argv[2]));
    const std::vector<const char*> photos(argv + 3, argv + argc);

    const auto start = std::chrono::steady_clock::now();
    std::atomic<bool> ok = true;
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t) {
        workers.emplace_back([&, t] {
            if (!decodeEvery(photos, std::size_t(t), std::size_t(threads), slotHeight))
                ok = false;
        });
    }
    for (std::thread& worker : workers)
        worker.join();
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    std::fprintf(stderr, "floor_decode: %zu photos %d threads %.3f s\n", photos.size(), threads,
                 took.count());
    return ok ? 0 : 1;
}
