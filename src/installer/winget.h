// The bridge to the Windows package manager: is it there, what is installed, install one package. Every
// call goes through cmd.exe, bounded by a time limit, and blocks its caller: workers only, never the UI.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/action_result.h"
#include "installer/app_catalog.h"

// "where winget" and "winget list" answer within seconds; two minutes means the source update hangs.
inline constexpr std::chrono::milliseconds kWingetQueryTimeLimit = std::chrono::minutes(2);
// One install may be a large download on a slow line.
inline constexpr std::chrono::milliseconds kInstallTimeLimit = std::chrono::minutes(30);

// True when "where winget" exits with 0.
bool isWingetAvailable(std::chrono::milliseconds timeLimit = kWingetQueryTimeLimit);

// The output of "winget list", lower-cased byte by byte. Empty when winget is missing, and when the list
// ran past its time limit: a list cut short would tell only half the truth.
std::string listInstalledPackages(std::chrono::milliseconds timeLimit = kWingetQueryTimeLimit);

// Installs one package silently. ok exactly when winget exits with 0 within the limit. The message is the
// output without its trailing line ends and blanks, else "Installed." or "winget failed."; a run ended by
// the limit is "Command timed out.".
ActionResult installApp(const AppEntry& app, std::chrono::milliseconds timeLimit = kInstallTimeLimit);

// Whether a lower-cased package list names the id (compared in lower case) as a whole token: the match
// stands between the start or end of the text, line feeds, carriage returns, blanks or tabs, so "git.git"
// is not found inside "git.gitlfs". winget cuts ids that do not fit its table and ends them with "…"; such
// a token names the id when the part before the "…" is a prefix of the id at least 16 bytes long.
bool packageListNames(std::string_view lowerList, std::string_view id);

// One flag per catalog entry, in catalog order: 1 when the list names its id.
std::vector<uint8_t> installedFlags(std::string_view lowerList, const AppCatalog& catalog);

// The first line of an install message that says something: lines end at line feeds or carriage returns
// (winget redraws its spinner with them), and lines of nothing but blanks and spinner frames are skipped.
// Leading and trailing blanks are left out. Empty when no line says anything.
std::string_view firstMessageLine(std::string_view message);
