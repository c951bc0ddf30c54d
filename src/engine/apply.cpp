// Applying and reverting one tweak. Registry records of the catalog all carry command lines, which may write
// several values; the direct write is the path for records without one. Nothing is retried or rolled back.
#include "engine/apply.h"

#include "base/wide_text.h"
#include "engine/command_runner.h"
#include "engine/system_access.h"

namespace {

constexpr const char* kRegistryRefused = "Access denied (need admin?).";
constexpr const char* kServiceRefused = "Could not change service (need admin?).";
constexpr int32_t kServiceDisabled = 4;

enum class Direction { Apply, Revert };

ActionResult run(const Tweak& t, Direction direction) {
    const bool applying = direction == Direction::Apply;
    const std::string& command = applying ? t.applyCommand : t.revertCommand;
    const std::string& data = applying ? t.enabledData : t.defaultData;
    const char* success = applying ? "Applied." : "Reverted.";

    switch (t.kind) {
        case TweakKind::Registry: {
            if (!command.empty()) {
                return runShellCommand(command);
            }
            const bool ok = writeRegistryData(t, data);
            return {ok, ok ? success : kRegistryRefused};
        }
        case TweakKind::Service: {
            const std::wstring name = toWide(t.serviceName);
            const int32_t startType = parseStartType(data);
            const bool ok = serviceSetStartType(name, startType);
            // Disabling also asks the running service to stop; a revert never starts or stops anything.
            if (ok && applying && startType == kServiceDisabled) {
                serviceStop(name);
            }
            return {ok, ok ? success : kServiceRefused};
        }
        default:
            return runShellCommand(command);
    }
}

}  // namespace

ActionResult applyTweak(const Tweak& t) {
    return run(t, Direction::Apply);
}

ActionResult revertTweak(const Tweak& t) {
    return run(t, Direction::Revert);
}

bool writeRegistryData(const Tweak& t, const std::string& data) {
    const std::wstring key = toWide(t.keyPath);
    const std::wstring name = toWide(t.regValue);
    if (isDeleteMarker(data)) {
        return regDeleteValue(t.hive, key, name);
    }
    if (t.valueType != ValueType::Dword) {
        return regWriteString(t.hive, key, name, toWide(data));
    }
    return regWriteDword(t.hive, key, name, parseDwordData(data));
}
