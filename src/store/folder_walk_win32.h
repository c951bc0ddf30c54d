// Folders opened as handles, and files opened, created and renamed relative to them.
//
// A data file named by its full path is found again, name by name, at every open and every rename: a program
// that may change any folder on the way (the user's own, for the per-user data folder) can swap one for a link
// between the check and the write, and send the write of an elevated process anywhere. So a folder is opened
// once per operation, from the root of its drive one name at a time, each name relative to the handle of the
// one before it and never through a link (a name that is a link, junction or mount point is refused), and its
// final path must then be the one asked for. Every file of the operation is opened, created and renamed
// relative to that handle, so whatever happens to the names above it meanwhile, the operation stays in the
// folder it checked or fails.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

#include "base/unique_handle_win32.h"

enum class FolderOpened { Opened, Missing, Refused };

struct OpenFolder {
    FolderOpened status = FolderOpened::Refused;
    UniqueKernelHandle handle;
    explicit operator bool() const { return status == FolderOpened::Opened; }
};

// Opens the folder at `path` (a full path below a drive letter, "C:\Users\...") as described above. Missing
// when a name on the way does not exist; Refused when a name is a link or not a folder, the path is of
// another form, or the folder's final path is not `path`.
OpenFolder openFolderWithoutLinks(const std::wstring& path);

// As openFolderWithoutLinks, creating the last folder of the path when it is missing, with the descriptor
// given in the system's text form (nothing inherited when it says so). The folders above it must exist.
OpenFolder makeFolderWithoutLinks(const std::wstring& path, const std::wstring& securityText);

// NtCreateFile of `name` (one name, no separators) relative to `folder`, never following a link at that name;
// `options` are NtCreateFile's create options (FILE_SYNCHRONOUS_IO_NONALERT and FILE_OPEN_REPARSE_POINT are
// always added). Returns the NTSTATUS; on success `out` holds the handle.
LONG openInFolder(HANDLE folder, std::wstring_view name, ACCESS_MASK access, ULONG share, ULONG disposition,
                  ULONG options, UniqueKernelHandle& out, PSECURITY_DESCRIPTOR security = nullptr);

// Gives the open file or folder the name `name` in `folder`, replacing what is there when `replace`. False
// with the system's error code as the last error.
bool renameInFolder(HANDLE object, HANDLE folder, std::wstring_view name, bool replace);

// The object's final path (every link on the way resolved) is `expected`, compared as Windows compares names.
bool finalPathIs(HANDLE object, const std::wstring& expected);

// The folder's own listing names `opened` under `name`: an entry of that name that is no link, junction or
// mount point, of the same kind, with the same file id as the object the handle holds. A handle can say
// neither what name led to it nor whether a link was followed on the way (Wine follows a Unix link without a
// word, and works out the name it reports apart from the open), but the folder's listing says what stands at
// the name, and the id which object that is; a swap of the name between the open and the listing shows as
// one or the other, never as both matching.
bool listedAsItself(HANDLE folder, std::wstring_view name, HANDLE opened);

// A status of openInFolder that means nothing is at the name.
bool isNotFound(LONG status);
