#include <windows.h>

#include "app/assets.h"

namespace {

// The folder of the executable with its trailing separator; the whole module path when it has none.
std::wstring moduleFolderW() {
    wchar_t module[260] = {};
    GetModuleFileNameW(nullptr, module, 260);
    std::wstring path(module);
    const size_t cut = path.find_last_of(L"\\/");
    if (cut != std::wstring::npos) {
        path.resize(cut + 1);
    }
    return path;
}

std::string moduleFolderA() {
    char module[260] = {};
    GetModuleFileNameA(nullptr, module, 260);
    std::string path(module);
    const size_t cut = path.find_last_of("\\/");
    if (cut != std::string::npos) {
        path.resize(cut + 1);
    }
    return path;
}

}  // namespace

std::wstring assetPathW(std::wstring_view fileName) {
    return moduleFolderW() + L"assets\\" + std::wstring(fileName);
}

std::string assetPathA(std::string_view fileName) {
    return moduleFolderA() + "assets\\" + std::string(fileName);
}

bool isExistingFile(const std::string& path) {
    const DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}
