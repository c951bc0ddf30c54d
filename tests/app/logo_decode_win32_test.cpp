// The logo decoder through the real Windows Imaging Component: PNG files written by the test, decoded
// at the size rule into straight-alpha RGBA.
#include <objbase.h>
#include <windows.h>

#include <gtest/gtest.h>

#include <fstream>

#include "app/assets.h"
#include "app/png_fixture.h"
#include "base/wide_text.h"
#include "engine/system_access.h"

namespace {

class LogoDecode : public ::testing::Test {
protected:
    // The result is kept because only a successful call (S_OK, or S_FALSE when the thread already
    // had COM) must be balanced by CoUninitialize; a failure such as RPC_E_CHANGED_MODE must not
    // be.
    LogoDecode() { com_ = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED); }
    ~LogoDecode() override {
        // The temporary PNGs are removed before COM is released, whether the test passed or
        // failed.
        for (const std::string& f : files_) {
            DeleteFileA(f.c_str());
        }
        if (com_ == S_OK || com_ == S_FALSE) {
            CoUninitialize();
        }
    }
    // GetTempPathA returns the folder with a trailing backslash, so the name is appended as is.
    // EXPECT is used instead of ASSERT because this helper returns a value.
    std::string writePng(const char* name, int w, int h, const uint8_t rgba[4]) {
        char temp[MAX_PATH] = {};
        GetTempPathA(MAX_PATH, temp);
        const std::string path = std::string(temp) + name;
        EXPECT_TRUE(png_fixture::writeSolidPng(path, w, h, rgba));
        files_.push_back(path);
        return path;
    }

private:
    HRESULT com_ = E_FAIL;
    std::vector<std::string> files_;
};

TEST_F(LogoDecode, ATallerImageIsScaledToTheDrawnHeightAndASmallOneKeepsItsSize) {
    const uint8_t blue[4] = {70, 85, 255, 255};
    std::vector<unsigned char> rgba;
    ImageSize size;

    // The expected 76x38 puts the drawn height for scale 1 at 38 px. The 256-px height is scaled
    // by 38/256, which takes the width of 512 to 76. A solid colour survives scaling, so the first
    // pixel still reads back exactly.
    ASSERT_TRUE(decodeImageFile(toWide(writePng("qel_wide.png", 512, 256, blue)), logoDrawnHeight(1.0f), rgba, size));
    EXPECT_EQ(size.width, 76);
    EXPECT_EQ(size.height, 38);
    ASSERT_EQ(rgba.size(), 76u * 38u * 4u);
    EXPECT_EQ(rgba[0], 70);
    EXPECT_EQ(rgba[1], 85);
    EXPECT_EQ(rgba[2], 255);
    EXPECT_EQ(rgba[3], 255);

    // At 20 px the image is already under the drawn height, so it keeps its size and is never
    // enlarged.
    ASSERT_TRUE(decodeImageFile(toWide(writePng("qel_small.png", 40, 20, blue)), logoDrawnHeight(1.0f), rgba, size));
    EXPECT_EQ(size.width, 40);
    EXPECT_EQ(size.height, 20);
}

TEST_F(LogoDecode, PixelsStayStraightAlpha) {
    const uint8_t halfRed[4] = {200, 10, 20, 128};
    std::vector<unsigned char> rgba;
    ImageSize size;
    ASSERT_TRUE(decodeImageFile(toWide(writePng("qel_alpha.png", 8, 8, halfRed)), 76, rgba, size));
    EXPECT_EQ(rgba[0], 200);  // not premultiplied to 100
    EXPECT_EQ(rgba[1], 10);
    EXPECT_EQ(rgba[2], 20);
    EXPECT_EQ(rgba[3], 128);
}

TEST_F(LogoDecode, AMissingOrBrokenFileFailsAndLeavesTheOutputsAlone) {
    std::vector<unsigned char> rgba = {1, 2, 3};
    ImageSize size{5, 6};
    EXPECT_FALSE(decodeImageFile(L"C:\\no\\such\\logo.png", 76, rgba, size));
    char temp[MAX_PATH] = {};
    GetTempPathA(MAX_PATH, temp);
    const std::string broken = std::string(temp) + "qel_broken.png";
    // This file is written without writePng, so the fixture will not delete it; the DeleteFileA
    // below does.
    std::ofstream(broken, std::ios::binary) << "not a png";
    EXPECT_FALSE(decodeImageFile(toWide(broken), 76, rgba, size));
    DeleteFileA(broken.c_str());
    // Neither failure, the missing path or the non-PNG bytes, may touch the caller's vector or
    // size.
    EXPECT_EQ(rgba.size(), 3u);
    EXPECT_EQ(size.width, 5);
}

}  // namespace
