// GIF through Debian's giflib: the first frame, at its own size, with the
// colour table's bit depth; the transparent colour becomes white.

#include <gif_lib.h>

#include <memory>
#include <vector>

#include "bildkit/codecs_native.h"
#include "bildkit/picture.h"
#include "lumaro/cfile.h"

namespace bildkit {
namespace {

// Decodes the first image of a GIF into an indexed picture. DecodeGifFile lets giflib pull bytes
// through ReadFromFile, and SeekFirstFrame stops just past the image descriptor, so the next
// giflib reads deliver that frame's pixel lines. The frame's own colour map, or else the file's
// global one, becomes the palette, and its size chooses the bit depth. RowOfLine then puts each
// line in its place. The open file is declared before the giflib handle, so the handle is closed
// first.
struct GifCloser {
    void operator()(GifFileType* gif) const {
        int error = 0;
        DGifCloseFile(gif, &error);
    }
};
using GifPtr = std::unique_ptr<GifFileType, GifCloser>;

// giflib reads through this, from the file opened by its UTF-8 name.
int ReadFromFile(GifFileType* gif, GifByteType* bytes, int count) {
    auto* file = static_cast<std::FILE*>(gif->UserData);
    // A count short of the request makes giflib's calls fail, so a file cut short surfaces as an
    // error there.
    return count <= 0 ? 0 : int(std::fread(bytes, 1, size_t(count), file));
}

// The transparent index of a graphic control extension, or -1.
int TransparentIndex(const GifByteType* block) {
    // The block starts with its own length, then flags, two delay bytes and the index. The length
    // is tested first so that byte 4 is read only when the block has it.
    return block[0] >= 4 && (block[1] & 1) != 0 ? block[4] : -1;
}

// Walks the records up to the first image descriptor, noting transparency.
bool SeekFirstFrame(GifFileType* gif, int& transparent) {
    for (;;) {
        GifRecordType record = UNDEFINED_RECORD_TYPE;
        if (DGifGetRecordType(gif, &record) != GIF_OK) {
            return false;
        }
        if (record == IMAGE_DESC_RECORD_TYPE) {
            return DGifGetImageDesc(gif) == GIF_OK;
        }
        // The end-of-file record before any image means there is no frame to decode.
        if (record != EXTENSION_RECORD_TYPE) {
            return false;
        }
        int code = 0;
        GifByteType* block = nullptr;
        if (DGifGetExtension(gif, &code, &block) != GIF_OK) {
            return false;
        }
        if (code == GRAPHICS_EXT_FUNC_CODE && block != nullptr) {
            // A later control block replaces an earlier one, even with -1, so the last one before
            // the image counts.
            transparent = TransparentIndex(block);
        }
        // The remaining sub-blocks must be consumed before the next record can be read; giflib
        // sets the pointer to null at the last one.
        while (block != nullptr) {
            if (DGifGetExtensionNext(gif, &block) != GIF_OK) {
                return false;
            }
        }
    }
}

Palette FramePalette(const ColorMapObject* map, int transparent) {
    Palette palette;
    for (int i = 0; i < map->ColorCount && i < 256; ++i) {
        const GifColorType& c = map->Colors[i];
        if (i == transparent) {
            palette.Add(255, 255, 255);
        } else {
            palette.Add(c.Red, c.Green, c.Blue);
        }
    }
    return palette;
}

// Stored row of the n-th line in the file, interlaced or not.
int32_t RowOfLine(int32_t line, int32_t height, bool interlaced) {
    if (!interlaced) {
        return line;
    }
    static constexpr int32_t kStart[] = {0, 4, 2, 1};
    static constexpr int32_t kStep[] = {8, 8, 4, 2};
    for (int pass = 0; pass < 4; ++pass) {
        const int32_t rows =
            kStart[pass] < height ? (height - kStart[pass] + kStep[pass] - 1) / kStep[pass] : 0;
        if (line < rows) {
            return kStart[pass] + line * kStep[pass];
        }
        line -= rows;
    }
    // Reached only for a line at or past the height, since the four passes together hold every row
    // once.
    return 0;
}

}  // namespace

PictureProblem DecodeGifFile(const char* fileName, TDib& out) {
    const lumaro::FilePtr file = lumaro::OpenFile(fileName, "rb");
    if (!file) {
        return PictureProblem::Damaged;
    }
    int error = 0;
    GifPtr gif(DGifOpen(file.get(), &ReadFromFile, &error));
    int transparent = -1;
    if (!gif || !SeekFirstFrame(gif.get(), transparent)) {
        return PictureProblem::Damaged;
    }
    const GifImageDesc& frame = gif->Image;
    const ColorMapObject* map = frame.ColorMap != nullptr ? frame.ColorMap : gif->SColorMap;
    if (map == nullptr || map->ColorCount <= 0) {
        return PictureProblem::Damaged;
    }
    const Palette palette = FramePalette(map, transparent);
    const int bits = BitsForColours(palette.count);
    PictureOwner pic;
    if (!pic.Make(frame.Width, frame.Height, bits, &palette)) {
        return PictureProblem::Damaged;
    }
    std::vector<GifPixelType> line(size_t(frame.Width));
    for (int32_t n = 0; n < frame.Height; ++n) {
        if (DGifGetLine(gif.get(), line.data(), frame.Width) != GIF_OK) {
            return PictureProblem::Damaged;
        }
        uint8_t* row = pic.RowFromTop(RowOfLine(n, frame.Height, frame.Interlace));
        for (int32_t x = 0; x < frame.Width; ++x) {
            PutIndex(row, x, bits, line[size_t(x)]);
        }
    }
    // The result is handed over only after every line has been read.
    pic.ReleaseTo(out);
    return PictureProblem::None;
}

}  // namespace bildkit
