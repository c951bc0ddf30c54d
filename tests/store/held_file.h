// A data file that another program holds open without delete sharing, as an editor or a backup tool may: it can
// be read, but Windows refuses to replace it until it is let go. Under Wine a real handle does it; the native
// stand-in, whose host file system has no such rule, is told to refuse the replace.
#pragma once

#include <filesystem>
#include <string>

#ifdef _WIN32
#include <windows.h>
#else
#include "fakes/fake_file_io.h"
#endif

class HeldFile {
public:
    // `programPath` is the path as the program names the file (presetsFilePath(), say).
    HeldFile(const std::filesystem::path& file, const std::wstring& programPath) {
#ifdef _WIN32
        (void)programPath;
        handle_ = CreateFileW(file.wstring().c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
#else
        (void)file;
        fake::refuseReplacing(programPath);
#endif
    }
    ~HeldFile() {
#ifdef _WIN32
        if (handle_ != INVALID_HANDLE_VALUE) {
            CloseHandle(handle_);
        }
#else
        fake::refuseReplacing(L"");
#endif
    }
    HeldFile(const HeldFile&) = delete;
    HeldFile& operator=(const HeldFile&) = delete;

    bool held() const {
#ifdef _WIN32
        return handle_ != INVALID_HANDLE_VALUE;
#else
        return true;
#endif
    }

private:
#ifdef _WIN32
    HANDLE handle_ = INVALID_HANDLE_VALUE;
#endif
};
