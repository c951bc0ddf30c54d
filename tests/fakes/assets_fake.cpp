/*
 * Native replacements for the asset routines. Paths are built by putting the test's folder from
 * fakeAssets() in front of the file name. Existence checks look at the scripted Windows paths
 * before the host file system. Image decoding and the logo's graphics do nothing, so no logo is
 * ever loaded.
 */
#include "fakes/assets_fake.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include "app/app.h"
#include "app/assets.h"

FakeAssets& fakeAssets() {
    static FakeAssets assets;
    return assets;
}

std::wstring assetPathW(std::wstring_view fileName) {
    const std::string& folder = fakeAssets().folder;
    return std::wstring(folder.begin(), folder.end()) + std::wstring(fileName);
}

std::string assetPathUtf8(std::string_view fileName) {
    return fakeAssets().folder + std::string(fileName);
}

// A path listed in existingWindowsFiles counts even though no such host file exists. Otherwise
// only a regular host file counts, and the empty path never does.
bool isExistingFile(const std::string& path) {
    if (fakeAssets().existingWindowsFiles.count(path) != 0) {
        return true;
    }
    std::error_code error;
    return !path.empty() && std::filesystem::is_regular_file(path, error);
}

// Fails, leaving bytes empty, when the size cannot be read, exceeds maxBytes, or the file does not
// open. A file of exactly maxBytes is accepted.
bool readAssetFile(const std::string& path, std::string& bytes, size_t maxBytes) {
    bytes.clear();
    std::error_code error;
    const auto size = std::filesystem::file_size(path, error);
    std::ifstream in(path, std::ios::binary);
    if (error || size > maxBytes || !in) {
        return false;
    }
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

// There is no image decoder and no device on the native build: the title bar shows the brand text alone.
bool decodeImageFile(const std::wstring&, int, std::vector<unsigned char>&, ImageSize&) {
    return false;
}

DecodedImage decodeLogo(float) {
    return {};
}

void App::loadLogo(ID3D11Device*, const DecodedImage&) {}

void App::releaseGraphics() {
    logo.texture = nullptr;
}
