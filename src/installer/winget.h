// The bridge to the Windows package manager: is it there, what is installed, install one package. Every
// call starts winget by its full path, bounded by a time limit, and blocks its caller: workers only, never
// the UI.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/action_result.h"
#include "installer/app_catalog.h"

// "winget list" answers within seconds; two minutes means the source update hangs.
inline constexpr std::chrono::milliseconds kWingetQueryTimeLimit = std::chrono::minutes(2);
// One install may be a large download on a slow line.
inline constexpr std::chrono::milliseconds kInstallTimeLimit = std::chrono::minutes(30);

// The winget this process may start, never one found by searching PATH (winget_path_win32.cpp). Elevated:
// the App Installer package's own winget.exe in Program Files\WindowsApps, the newest version installed for
// this machine's architecture (or neutral), where only the system can write; never the user's alias folder,
// where anyone running as the user can put a winget of their own. Not elevated: the user's own alias,
// %LOCALAPPDATA%\Microsoft\WindowsApps\winget.exe. Empty when that file is not there.
std::wstring wingetPath();
std::wstring wingetPathFor(bool elevated);

// Of the folder names in Program Files\WindowsApps, the App Installer package
// ("Microsoft.DesktopAppInstaller_VERSION_ARCH__8wekyb3d8bbwe") of the newest version, its numbers compared as
// numbers, among the architectures given; on a tie the earlier architecture wins. Empty when none is there.
std::wstring newestAppInstallerFolder(const std::vector<std::wstring>& folderNames,
                                      const std::vector<std::wstring>& architectures);

// True when wingetPath() names a winget.
bool isWingetAvailable();

// The output of "winget list", lower-cased byte by byte. Empty when winget is missing, when the list ran past
// its time limit (a list cut short would tell only half the truth), and when `stop` asked for it to be ended.
std::string listInstalledPackages(std::chrono::milliseconds timeLimit = kWingetQueryTimeLimit,
                                  const std::atomic<int>* stop = nullptr);

// Installs one package silently. ok exactly when winget exits with 0 within the limit. The message is the
// output without its trailing line ends and blanks, else "Installed." or "winget failed."; a run ended by
// the limit is "Command timed out.". `stop` lets the caller stop waiting (see ProcessOptions).
ActionResult installApp(const AppEntry& app, std::chrono::milliseconds timeLimit = kInstallTimeLimit,
                        const std::atomic<int>* stop = nullptr);

// Whether "winget list -e --id ID" exits with 0 within the limit: winget itself says the package is there.
bool isPackageInstalled(std::string_view id, std::chrono::milliseconds timeLimit = kWingetQueryTimeLimit,
                        const std::atomic<int>* stop = nullptr);

// How a lower-cased package list names a catalog id. An id counts as a whole token only: the match stands
// between the start or end of the text, line feeds, carriage returns, blanks or tabs, so "git.git" is not
// found inside "git.gitlfs". winget cuts ids that do not fit its table and ends them with "…"; a cut token
// whose part before the "…" is a prefix of the id at least 16 bytes long may name it, or any other package
// whose id starts the same way ("Microsoft.Windows…" is the App Runtime as often as the Terminal).
enum class ListMatch : uint8_t { None, Exact, Cut };
std::vector<ListMatch> listMatches(std::string_view lowerList, const AppCatalog& catalog);

// The installed-packages scan: one flag per catalog entry, in catalog order, 1 when the app is installed.
// An app the list names in full is; one it names only by a cut id is asked about on its own, all such
// questions together within kWingetQueryTimeLimit, and counts only when winget confirms it. `stop` ends the
// scan's winget and every question after it (see ProcessOptions).
std::vector<uint8_t> scanInstalledApps(const AppCatalog& catalog, const std::atomic<int>* stop = nullptr);

// The line of a failed install's output that says most about why: the last line with something to say.
// Lines end at line feeds or carriage returns (winget redraws its spinner and bars with them); left out are
// progress (spinner frames, bars, percentages, "12.0 MB / 58.3 MB"), the licence and agreement notices
// winget prints before every install, "Found ..." (which package it took) and where an installer's log is.
// Leading and trailing blanks are left out. Empty when no line says anything.
std::string_view tellingMessageLine(std::string_view message);
