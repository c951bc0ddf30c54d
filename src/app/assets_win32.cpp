/*
 * Builds paths into the assets folder beside the executable, tests for files and reads whole
 * files. Every path is handled as UTF-16 on the way to the wide Win32 calls.
 */
#include <windows.h>

#include <algorithm>

#include "app/assets.h"
#include "base/unique_handle_win32.h"
#include "base/wide_text.h"
#include "engine/elevation.h"

std::wstring assetPathW(std::wstring_view fileName) {
    // The folder of the executable's own file, whatever its length and whatever letters its names hold.
    std::wstring path = executablePath();
    // The separator is kept by the resize, so a program at D:\app\prog.exe with "logo.png" gives
    // D:\app\assets\logo.png. A path with no separator gives an empty result.
    const size_t cut = path.find_last_of(L"\\/");
    if (cut == std::wstring::npos) {
        return {};
    }
    path.resize(cut + 1);
    return path + L"assets\\" + std::wstring(fileName);
}

std::string assetPathUtf8(std::string_view fileName) {
    const std::wstring path = assetPathW(toWide(fileName));
    return path.empty() ? std::string() : toUtf8(path);
}

bool isExistingFile(const std::string& path) {
    const DWORD attributes = GetFileAttributesW(toWide(path).c_str());
    // A folder of the same name is not a file, so it reads as absent.
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

bool readAssetFile(const std::string& path, std::string& bytes, size_t maxBytes) {
    bytes.clear();
    HANDLE h = CreateFileW(toWide(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    // CreateFileW fails with INVALID_HANDLE_VALUE rather than null, so that value is turned into
    // null for the handle wrapper's emptiness test.
    UniqueKernelHandle file(h == INVALID_HANDLE_VALUE ? nullptr : h);
    LARGE_INTEGER size{};
    // The size limit is checked before allocating, so a huge file never reserves its full length.
    if (!file || !GetFileSizeEx(file.get(), &size) || size.QuadPart < 0 ||
        static_cast<unsigned long long>(size.QuadPart) > maxBytes) {
        return false;
    }
    bytes.resize(static_cast<size_t>(size.QuadPart));
    size_t done = 0;
    while (done < bytes.size()) {
        DWORD read = 0;
        // Each read asks for at most 1 MiB, which keeps the count within a DWORD.
        const DWORD want = static_cast<DWORD>(std::min<size_t>(bytes.size() - done, 1u << 20));
        // A read of zero bytes before the expected size means the file shrank, so the partial
        // bytes are dropped.
        if (!ReadFile(file.get(), bytes.data() + done, want, &read, nullptr) || read == 0) {
            bytes.clear();
            return false;
        }
        done += read;
    }
    return true;
}
