#include "app/inventory_process.h"

namespace {

bool isBlank(wchar_t c) {
    return c == L' ' || c == L'\t';
}

}  // namespace

bool asksForHardwareInventory(std::wstring_view commandLine) {
    // The program's name ends at its closing quote when it starts with one, else at the first blank; the
    // rules for the first word of a command line have no escapes.
    size_t at = 0;
    if (!commandLine.empty() && commandLine.front() == L'"') {
        const size_t close = commandLine.find(L'"', 1);
        at = close == std::wstring_view::npos ? commandLine.size() : close + 1;
    } else {
        while (at < commandLine.size() && !isBlank(commandLine[at])) {
            ++at;
        }
    }
    // A name glued to the argument ("prog.exe"--hardware-inventory) is not a separate argument.
    if (at == 0 || at >= commandLine.size() || !isBlank(commandLine[at])) {
        return false;
    }
    std::wstring_view rest = commandLine.substr(at);
    while (!rest.empty() && isBlank(rest.front())) {
        rest.remove_prefix(1);
    }
    while (!rest.empty() && isBlank(rest.back())) {
        rest.remove_suffix(1);
    }
    return rest == kHardwareInventoryArgument;
}
