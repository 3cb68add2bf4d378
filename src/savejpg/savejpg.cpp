#include "savejpg.h"

#include <turbojpeg.h>

#include <cstdio>
#include <memory>
#include <string>

namespace {

struct TjHandleDeleter
{
    void operator()(void* handle) const { tjDestroy(handle); }
};
struct TjBufferDeleter
{
    void operator()(unsigned char* buffer) const { tjFree(buffer); }
};
using TjHandle = std::unique_ptr<void, TjHandleDeleter>;
using TjBuffer = std::unique_ptr<unsigned char, TjBufferDeleter>;

// Writes `bytes` to a temporary file beside `target` and renames it over `target`, so that
// an earlier file of that name is replaced whole or not at all.
bool writeWhole(const std::string& target, const unsigned char* bytes, unsigned long size)
{
    const std::string part = target + ".savejpg-part";
    std::FILE* file = std::fopen(part.c_str(), "wb");
    if (!file)
        return false;
    const bool written = std::fwrite(bytes, 1, size, file) == size;
    const bool closed = std::fclose(file) == 0;
    if (!written || !closed || std::rename(part.c_str(), target.c_str()) != 0) {
        std::remove(part.c_str());
        return false;
    }
    return true;
}

} // namespace

extern "C" short SavetoJPEG(const char* source, const char* target, unsigned char quality,
                            short /*flag*/)
{
    if (!source || !target || !*source || !*target)
        return SaveJpgNoName;

    int width = 0;
    int height = 0;
    int pixelFormat = TJPF_UNKNOWN;
    const TjBuffer pixels(tjLoadImage(source, &width, 1, &height, &pixelFormat, 0));
    if (!pixels || width <= 0 || height <= 0)
        return SaveJpgUnreadableSource;

    const int percent = quality > 100 ? 100 : (quality < 1 ? 1 : quality);
    const int subsampling = pixelFormat == TJPF_GRAY ? TJSAMP_GRAY : TJSAMP_420;
    const TjHandle compressor(tjInitCompress());
    if (!compressor)
        return SaveJpgEncodingFailed;
    unsigned char* jpeg = nullptr;
    unsigned long jpegSize = 0;
    const int failed = tjCompress2(compressor.get(), pixels.get(), width, 0, height, pixelFormat,
                                   &jpeg, &jpegSize, subsampling, percent, TJFLAG_ACCURATEDCT);
    const TjBuffer encoded(jpeg);
    if (failed != 0 || !encoded || jpegSize == 0)
        return SaveJpgEncodingFailed;

    return writeWhole(target, encoded.get(), jpegSize) ? SaveJpgOk : SaveJpgWriteFailed;
}
