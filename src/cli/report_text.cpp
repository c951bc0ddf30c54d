// qel's reports for people: one line per tweak, in columns, and a summary where a batch or check has one.
#include <algorithm>
#include <cstdio>

#include "cli/report.h"
#include "engine/detect.h"

namespace {

// The precondition is that index is within catalog.tweaks; operator[] checks nothing.
const Tweak& tweakAt(const TweakCatalog& catalog, int index) {
    return catalog.tweaks[static_cast<size_t>(index)];
}

// A column of people's output: the text and enough blanks to reach `width`, and one more.
std::string column(std::string_view text, size_t width) {
    // For example, "ID" at width 36 gets 35 blanks, 37 characters in all. Text at or over the
    // width gets a single blank, so a long value pushes later columns right instead of being cut.
    std::string out(text);
    out.append(text.size() < width ? width - text.size() + 1 : 1, ' ');
    return out;
}

// A line ends without the blanks of an empty last column.
void endLine(std::string& text) {
    // Removes every trailing blank. This covers an empty message after a padded id column, and
    // also any blanks at the end of the text itself.
    while (!text.empty() && text.back() == ' ') {
        text.pop_back();
    }
    text += "\n";
}

// A message's first line: people's output keeps one line per tweak; JSON carries the whole message.
std::string_view firstLine(std::string_view message) {
    // When the message has no line break, find_first_of returns npos, and substr keeps the whole
    // message. For example, "a\r\nb" gives "a".
    return message.substr(0, message.find_first_of("\r\n"));
}

constexpr size_t kIdWidth = 36;  // the longest id of the catalog is 35 characters

// A JSON word as people read it: "not_applied" is "not applied", "needsAdmin" "needs admin".
std::string phrase(const char* word) {
    // Each capital gets a blank before it and is lowercased, and each underscore becomes a blank.
    // Only ASCII A-Z is changed. The words passed in all start lowercase, so no leading blank
    // appears.
    std::string text;
    for (const char* c = word; *c != '\0'; ++c) {
        if (*c == '_') {
            text += ' ';
        } else if (*c >= 'A' && *c <= 'Z') {
            text += ' ';
            text += static_cast<char>(*c - 'A' + 'a');
        } else {
            text += *c;
        }
    }
    return text;
}

// The JSON keeps schema 1's words; people read "n/a" for a tweak whose target is not on this machine.
std::string statePhrase(TweakState state) {
    return state == TweakState::NotApplicable ? std::string("n/a") : phrase(stateWord(state));
}

std::string outcomePhrase(TweakOutcome outcome) {
    return phrase(outcomeWord(outcome));
}

}  // namespace

// The header uses the same widths as the rows, so columns line up. The title comes last and is
// unpadded, so rows end without blanks.
std::string listText(const TweakCatalog& catalog, const std::vector<int>& indices) {
    std::string text =
        column("ID", kIdWidth) + column("CATEGORY", 11) + column("RIGHTS", 6) + column("STATE", 11) + "TITLE\n";
    for (const int index : indices) {
        const Tweak& t = tweakAt(catalog, index);
        text += column(t.id, kIdWidth) + column(categoryName(t.category), 11) +
                column(needsElevation(t) ? "admin" : "user", 6) +
                column(statePhrase(catalog.stateOf(static_cast<size_t>(index))), 11) + t.title + "\n";
    }
    return text;
}

std::string showText(const TweakCatalog& catalog, const std::vector<int>& indices) {
    std::string text;
    for (const int index : indices) {
        const Tweak& t = tweakAt(catalog, index);
        // Each tweak takes two lines: id and title, with a note when it needs administrator
        // rights, then the indented change.
        text += t.id + "  " + t.title + (needsElevation(t) ? "  (needs administrator rights)\n" : "\n");
        text += "    " + describeChange(t) + "\n";
    }
    return text;
}

std::string batchSummary(const BatchReport& report) {
    const bool apply = report.action == BatchAction::Apply;
    // A skipped line whose message equals this constant was skipped for the ordinary reason. The
    // comparison is by content, since a std::string is compared with a char pointer.
    const char* settled = apply ? kAlreadyApplied : kNotInEffect;
    const char* skippedWhy = apply ? "already applied" : "not in effect";
    int done = 0;
    int ran = 0;
    int skipped = 0;
    bool skippedOtherwise = false;  // a tweak skipped for a reason of its own, given on its line
    for (const TweakLine& line : report.tweaks) {
        const bool skip = line.outcome == TweakOutcome::Skipped;
        skipped += skip ? 1 : 0;
        skippedOtherwise = skippedOtherwise || (skip && line.message != settled);
        // Every line that was not skipped counts toward "ran", failures included. "done" counts
        // only Applied and Reverted. For example, 3 applied, 1 failed and 1 skipped as already
        // applied give "Applied 3 of 4, 1 skipped (already applied)."
        ran += skip ? 0 : 1;
        done += line.outcome == TweakOutcome::Applied || line.outcome == TweakOutcome::Reverted ? 1 : 0;
    }
    // snprintf cuts a longer summary to 159 characters plus the terminator rather than overrunning
    // the buffer.
    char summary[160];
    if (report.dryRun) {
        std::snprintf(summary, sizeof summary, "Dry run, nothing changed: %d to %s, %d skipped (%s).", ran,
                      apply ? "apply" : "revert", skipped, skippedOtherwise ? "each line says why" : skippedWhy);
    } else {
        std::snprintf(summary, sizeof summary, "%s %d of %d, %d skipped (%s).", apply ? "Applied" : "Reverted", done,
                      ran, skipped, skippedOtherwise ? "each line says why" : skippedWhy);
    }
    return summary;
}

std::string batchText(const TweakCatalog& catalog, const BatchReport& report) {
    std::string text;
    for (const TweakLine& line : report.tweaks) {
        // The outcome column is 12 wide and the id column is kIdWidth wide; then the message's
        // first line follows.
        text += column(outcomePhrase(line.outcome), 12) + column(tweakAt(catalog, line.index).id, kIdWidth);
        text += firstLine(line.message);
        endLine(text);
        // A dry run shows under each tweak what the window's review shows: every setting now and after.
        for (const std::string& change : line.changes) {
            text += "    " + change + "\n";
        }
    }
    // A dry run gets no restore-point line, only the summary.
    if (report.dryRun) {
        return text + batchSummary(report) + "\n";
    }
    // NoRights and LockBusy print the tweak lines only: no restore-point line and no summary.
    if (report.outcome.error == CliError::NoRights || report.outcome.error == CliError::LockBusy) {
        return text;  // nothing ran: standard error says why
    }
    text += restorePointLine(report.restorePoint);
    text += "\n";
    return text + batchSummary(report) + "\n";
}

std::string checkSummary(const TweakCatalog& catalog, const CheckReport& report) {
    int checked = 0;
    int drifted = 0;
    int oneTime = 0;
    int ignored = 0;  // records this Windows does not honour
    int unreadable = 0;
    int elsewhere = 0;
    for (const CheckLine& line : report.tweaks) {
        // Lines that cannot be checked split by effect. Honoured ones are one-time actions; the
        // rest are records this Windows ignores.
        oneTime += !line.checkable && line.effect == WindowsEffect::Honoured ? 1 : 0;
        ignored += !line.checkable && line.effect != WindowsEffect::Honoured ? 1 : 0;
        elsewhere += line.checkable && !counted(line) ? 1 : 0;
        checked += counted(line) ? 1 : 0;
        unreadable += locked(line) ? 1 : 0;
        // Locked lines are never counted as drift. For example, 4 checked, 1 locked and none
        // drifted give "In effect: 3 of 4." followed by the rights sentence.
        drifted += counted(line) && !locked(line) && !inEffect(line.state) ? 1 : 0;
    }
    char summary[160];
    // Even with nothing to check, the sentences about ignored, one-time and elsewhere tweaks are
    // still added after this.
    if (checked == 0) {
        std::snprintf(summary, sizeof summary, "Nothing to check.");
    } else if (drifted == 0 && unreadable == 0) {
        std::snprintf(summary, sizeof summary, "In effect: all %d.", checked);
    } else if (drifted == 0) {
        std::snprintf(summary, sizeof summary, "In effect: %d of %d.", checked - unreadable, checked);
    } else {
        std::snprintf(summary, sizeof summary, "Drift: %d of %d not in effect.", drifted, checked);
    }
    std::string text = summary;
    if (unreadable > 0) {
        std::snprintf(summary, sizeof summary, " %d can be read only with administrator rights.", unreadable);
        text += summary;
    }
    if (ignored > 0) {
        std::snprintf(summary, sizeof summary, " %d not honoured by %s, not checked.", ignored,
                      windowsName(catalog.windows).c_str());
        text += summary;
    }
    if (oneTime > 0) {
        std::snprintf(summary, sizeof summary, " %d one-time action%s not checked.", oneTime, oneTime == 1 ? "" : "s");
        text += summary;
    }
    if (elsewhere > 0) {
        std::snprintf(summary, sizeof summary, " %d not on this machine.", elsewhere);
        text += summary;
    }
    return text;
}

std::string checkText(const TweakCatalog& catalog, const CheckReport& report) {
    std::string text;
    for (const CheckLine& line : report.tweaks) {
        const Tweak& t = tweakAt(catalog, line.index);
        const bool in = inEffect(line.state);
        // The order of these tests matters. Checkability is tested first, and NotApplicable comes
        // before locked, so a target missing from the machine reads "n/a" even if it is also
        // locked.
        const char* status = !line.checkable                           ? "not checked"
                             : line.state == TweakState::NotApplicable ? "n/a"
                             : locked(line)                            ? "cannot read"
                             : in                                      ? "in effect"
                                                                       : "drift";
        text += column(status, 12);
        text += column(t.id, kIdWidth);
        // The text after the id follows the same split as the status: a reason, the rights notice,
        // the state phrase, the lowercased effect line, or the one-time notice.
        if (line.checkable) {
            text += line.state == TweakState::NotApplicable ? notApplicableReason(t)
                    : locked(line)                          ? std::string("needs administrator rights to be read")
                                                            : statePhrase(line.state);
        } else if (line.effect != WindowsEffect::Honoured) {
            std::string why = effectLine(line.effect, catalog.windows);
            why[0] = static_cast<char>(why[0] - 'A' + 'a');  // both lines begin with a capital
            text += why;
        } else {
            text += "one-time action, nothing to read";
        }
        endLine(text);
        // What drifted, setting by setting.
        if (counted(line) && !locked(line) && !in) {
            for (const SettingReading& setting : line.settings) {
                text += "    " + setting.setting + ": found " + setting.found + ", wanted " + setting.wanted + "\n";
            }
        }
    }
    // The summary always follows the lines, even when there are no lines.
    return text + checkSummary(catalog, report) + "\n";
}

std::string historyText(const std::vector<HistoryEntry>& entries) {
    std::string text;
    for (const HistoryEntry& e : entries) {
        // The timestamp column is 19 wide and the action column 6 wide. A note is added in
        // parentheses only when it is non-empty.
        text += column(e.timestamp, 19) + column(e.action, 6) + column(e.id, kIdWidth) + e.title +
                (e.note.empty() ? "" : "  (" + e.note + ")") + "\n";
    }
    return text;
}
