/*
 * Streams grey frames through giflib into an output file, with all state held in one GifAnimation.
 * Opening writes the screen description and loop extension, each added frame its delay, image
 * description and rows, and closing ends the file. The close must follow a failed open or frame
 * too, because those return without releasing anything. giflib writes through a callback, so the
 * system's reason for a failed write is kept and preferred to giflib's own message.
 */
#include "gif_animation.h"

#include <gif_lib.h>

#include <cerrno>
#include <cstring>

namespace {

int WriteToFile(GifFileType* gif, const GifByteType* bytes, int size) {
    GifAnimation& animation = *static_cast<GifAnimation*>(gif->UserData);
    size_t written = std::fwrite(bytes, 1, size_t(size), animation.output.file);
    // Only the first failure is kept, as later ones may merely follow from it; EIO serves when
    // errno holds nothing.
    if (written != size_t(size) && !animation.writeErrno) animation.writeErrno = errno ? errno : EIO;
    return int(written);
}

std::string Fault(const GifAnimation& animation, int gifError) {
    const char* reason =
        animation.writeErrno ? std::strerror(animation.writeErrno) : GifErrorString(gifError);
    // GifErrorString returns null for a code it does not know.
    return "cannot write " + animation.path + ": " + (reason ? reason : "giflib failed");
}

bool PutLoopForever(GifFileType* gif) {
    const GifByteType loop[] = {1, 0, 0};  // sub-block 1: loop count 0, forever
    return EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE) == GIF_OK &&
           EGifPutExtensionBlock(gif, 11, "NETSCAPE2.0") == GIF_OK &&
           EGifPutExtensionBlock(gif, sizeof loop, loop) == GIF_OK && EGifPutExtensionTrailer(gif) == GIF_OK;
}

}  // namespace

std::string OpenGifAnimation(GifAnimation& animation, const std::string& path, int width, int height,
                             int delayMs) {
    animation.path = path;
    animation.width = width;
    animation.height = height;
    animation.delayHundredths = delayMs / 10;
    std::string fault = OpenOutputFile(animation.output, path);
    if (!fault.empty()) return fault;
    int error = 0;
    // giflib keeps this pointer as UserData, so the animation must stay at the same address until
    // it is closed.
    animation.gif = EGifOpen(&animation, WriteToFile, &error);
    if (!animation.gif) return Fault(animation, error);

    // Entry i is grey i, so a pixel's value serves as its colour index: 128 stands for (128, 128,
    // 128).
    ColorMapObject* greys = GifMakeMapObject(256, nullptr);
    if (!greys) return Fault(animation, E_GIF_ERR_NOT_ENOUGH_MEM);
    for (int i = 0; i < 256; i++)
        greys->Colors[i] = GifColorType{GifByteType(i), GifByteType(i), GifByteType(i)};
    EGifSetGifVersion(animation.gif, true);  // the extensions need GIF89a
    bool opened = EGifPutScreenDesc(animation.gif, width, height, 8, 0, greys) == GIF_OK &&
                  PutLoopForever(animation.gif);
    // EGifPutScreenDesc made its own copy, so this one is freed on success and failure alike.
    GifFreeMapObject(greys);
    return opened ? "" : Fault(animation, animation.gif->Error);
}

std::string AddGifFrame(GifAnimation& animation, const std::vector<uint8_t>& rgb) {
    GraphicsControlBlock control = {DISPOSAL_UNSPECIFIED, false, animation.delayHundredths,
                                    NO_TRANSPARENT_COLOR};
    GifByteType extension[4];
    EGifGCBToExtension(&control, extension);
    GifFileType* gif = animation.gif;
    if (EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, sizeof extension, extension) != GIF_OK ||
        EGifPutImageDesc(gif, 0, 0, animation.width, animation.height, false, nullptr) != GIF_OK)
        return Fault(animation, gif->Error);
    animation.row.resize(size_t(animation.width));
    // The loops take width * height * 3 bytes, so rgb must be a frame of the size given at
    // opening.
    const uint8_t* pixel = rgb.data();
    for (int y = 0; y < animation.height; y++) {
        for (GifPixelType& index : animation.row) {
            // A refusal here can leave the image half written, so the caller must then close
            // without keep.
            if (pixel[0] != pixel[1] || pixel[0] != pixel[2])
                return "cannot write " + animation.path + ": a pixel is not grey";
            index = pixel[0];
            pixel += 3;
        }
        if (EGifPutLine(gif, animation.row.data(), animation.width) != GIF_OK)
            return Fault(animation, gif->Error);
    }
    return "";
}

std::string CloseGifAnimation(GifAnimation& animation, bool keep) {
    std::string fault;
    int error = 0;
    // Without keep a close error goes unreported, as the file is being given up anyway.
    if (animation.gif && EGifCloseFile(animation.gif, &error) != GIF_OK && keep)
        fault = Fault(animation, error);
    animation.gif = nullptr;
    // A GIF that could not be finished is not kept, even if the caller asked for it.
    std::string closed = CloseOutputFile(animation.output, keep && fault.empty());
    return fault.empty() ? closed : fault;
}
