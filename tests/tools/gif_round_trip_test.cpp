// The animated GIF, decoded by giflib, holds exactly the frames of the PPM dump, pixel for
// pixel, with the asked delay, and loops forever.
#include <gtest/gtest.h>

#include <gif_lib.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "gif_animation.h"
#include "run_command.h"

namespace {

// Closes the file on leaving the scope, which also covers a failed ASSERT, since that returns from
// the test at once.
struct DecodedGif {
    GifFileType* gif = nullptr;
    ~DecodedGif() {
        int error;
        if (gif) DGifCloseFile(gif, &error);
    }
};

// The loop count of the NETSCAPE2.0 extension before the first image; -1 without one.
int LoopCount(const SavedImage& first) {
    // giflib keeps an extension's later sub-blocks as separate entries, so the name and the count
    // are looked for as neighbours. With fewer than two entries the loop does not run.
    for (int i = 0; i + 1 < first.ExtensionBlockCount; i++) {
        const ExtensionBlock& block = first.ExtensionBlocks[i];
        const ExtensionBlock& next = first.ExtensionBlocks[i + 1];
        if (block.Function == APPLICATION_EXT_FUNC_CODE && block.ByteCount == 11 &&
            std::memcmp(block.Bytes, "NETSCAPE2.0", 11) == 0 && next.Function == CONTINUE_EXT_FUNC_CODE &&
            next.ByteCount == 3 && next.Bytes[0] == 1)
            return next.Bytes[1] | next.Bytes[2] << 8;
    }
    return -1;
}

TEST(GifRoundTrip, FramesMatchThePpmDumpWithTheirDelayAndLoopForever) {
    struct Case {
        const char* delayOption;
        int hundredths;
    };
    constexpr int WIDTH = 101, HEIGHT = 67, FRAMES = 12;
    // The option is in milliseconds and the file holds hundredths of a second, so 370 becomes 37;
    // without the option the delay is 2, or 20 ms.
    for (const Case& c : {Case{"", 2}, Case{"--delay 370", 37}}) {
        std::string directory = MakeTemporaryDirectory();
        std::string gifPath = directory + "/frames.gif";
        // One run writes both the GIF and the images, so they show the same frames. The key at
        // frame 6 puts streaks and dots into the same animation.
        CommandResult run =
            RunCommand(ShellQuote(FRAME_TOOL) + " --size 101x67 --frames 12 --speed 10 --keys 6:T --gif " +
                       ShellQuote(gifPath) + " " + c.delayOption + " --ppm " + ShellQuote(directory) +
                       " --dump 1,2,3,4,5,6,7,8,9,10,11,12");
        ASSERT_EQ(run.exitCode, 0) << run.err;

        int error = 0;
        DecodedGif decoded;
        decoded.gif = DGifOpenFileName(gifPath.c_str(), &error);
        ASSERT_NE(decoded.gif, nullptr) << GifErrorString(error);
        GifFileType* gif = decoded.gif;
        // Reads every image into SavedImages, which the checks below index; the image count is
        // asserted before the first access.
        ASSERT_EQ(DGifSlurp(gif), GIF_OK) << GifErrorString(gif->Error);
        EXPECT_EQ(gif->SWidth, WIDTH);
        EXPECT_EQ(gif->SHeight, HEIGHT);
        ASSERT_EQ(gif->ImageCount, FRAMES);
        EXPECT_EQ(LoopCount(gif->SavedImages[0]), 0) << "0 loops forever";

        bool sawStars = false;
        for (int frame = 1; frame <= FRAMES; frame++) {
            const SavedImage& image = gif->SavedImages[frame - 1];
            // With the full width and height and no interlacing, raster index p is the same pixel
            // as the p-th RGB triple of the PPM.
            ASSERT_EQ(image.ImageDesc.Width, WIDTH);
            ASSERT_EQ(image.ImageDesc.Height, HEIGHT);
            ASSERT_FALSE(image.ImageDesc.Interlace);
            // An image's own colour map takes precedence over the file's global one.
            const ColorMapObject* map = image.ImageDesc.ColorMap ? image.ImageDesc.ColorMap : gif->SColorMap;
            ASSERT_NE(map, nullptr);
            GraphicsControlBlock control;
            // Fails when the frame has no graphics control extension, so the delay is read only
            // from a filled block.
            ASSERT_EQ(DGifSavedExtensionToGCB(gif, frame - 1, &control), GIF_OK);
            EXPECT_EQ(control.DelayTime, c.hundredths) << "frame " << frame;

            std::string ppm = ReadFile(directory + "/frame_" + std::to_string(frame) + ".ppm");
            const std::string header = "P6\n101 67\n255\n";
            // 14 header bytes and 101 * 67 * 3 = 20301 of pixels, 20315 in all.
            ASSERT_EQ(ppm.size(), header.size() + WIDTH * HEIGHT * 3);
            std::string decodedRgb;
            for (int p = 0; p < WIDTH * HEIGHT; p++) {
                const GifColorType& colour = map->Colors[image.RasterBits[p]];
                decodedRgb += {char(colour.Red), char(colour.Green), char(colour.Blue)};
            }
            // Compared as a truth value so that a mismatch does not print thousands of raw bytes.
            EXPECT_TRUE(ppm.compare(header.size(), std::string::npos, decodedRgb) == 0) << "frame " << frame;
            // Two all-black sequences would match without proving anything, so at least one frame
            // must have a lit pixel.
            sawStars = sawStars || decodedRgb.find_first_not_of('\0') != std::string::npos;
        }
        EXPECT_TRUE(sawStars) << "the frames compared are not all black";
        RunCommand("rm -r " + ShellQuote(directory));
    }
}

// Star frames are greys; a colour the grey map cannot hold is a fault, never a wrong pixel.
TEST(GifRoundTrip, AColourThatIsNotGreyIsRefused) {
    std::string directory = MakeTemporaryDirectory();
    std::string path = directory + "/colour.gif";
    GifAnimation animation;
    ASSERT_EQ(OpenGifAnimation(animation, path, 2, 1, 20), "");
    // Both pixels have three equal channels and are accepted; in the next frame the second pixel's
    // 8 beside two 9s is enough for refusal.
    EXPECT_EQ(AddGifFrame(animation, {7, 7, 7, 9, 9, 9}), "");
    EXPECT_EQ(AddGifFrame(animation, {7, 7, 7, 9, 9, 8}), "cannot write " + path + ": a pixel is not grey");
    CloseGifAnimation(animation, false);
    RunCommand("rm -r " + ShellQuote(directory));
}

}  // namespace
