#include "engine/restore_point.h"

#include "engine/com_setup.h"
#include "store/data_folder.h"
#include "store/file_io.h"

namespace {

// The stored time, or 0 when there is none: a missing file, or one that is not 8 bytes long.
uint64_t storedRestorePointTime() {
    std::string bytes;
    if (!readFileBytes(lastRestorePointPath(), bytes, 8) || bytes.size() < 8) {
        return 0;
    }
    uint64_t value = 0;
    for (int i = 7; i >= 0; --i) {
        value = (value << 8) | static_cast<unsigned char>(bytes[static_cast<size_t>(i)]);
    }
    return value;
}

void storeRestorePointTime(uint64_t time) {
    std::string bytes(8, '\0');
    for (size_t i = 0; i < 8; ++i) {
        bytes[i] = static_cast<char>((time >> (8 * i)) & 0xFF);
    }
    writeFileBytes(lastRestorePointPath(), bytes, /*shared=*/false);  // a failure only means asking again
}

}  // namespace

RestorePointStatus createRestorePoint(const std::wstring& description) {
    return createRestorePoint(description, RestorePointSystem{currentFileTime, [](const std::wstring& text) {
                                                                  // System Restore calls back over COM: the process's
                                                                  // security must have been set at start-up (without it
                                                                  // nothing is asked, and the point counts as
                                                                  // unavailable), and the asking thread must be in an
                                                                  // apartment.
                                                                  if (!processComReady()) {
                                                                      return SystemRestoreReply{};
                                                                  }
                                                                  const ThreadCom com;
                                                                  return requestSystemRestorePoint(text);
                                                              }});
}

RestorePointStatus createRestorePoint(const std::wstring& description, const RestorePointSystem& system) {
    const uint64_t now = system.now();

    // A stored time at or after now (the clock was moved back) does not throttle.
    const uint64_t stored = storedRestorePointTime();
    if (stored != 0 && stored < now && now - stored < kRestorePointInterval) {
        return RestorePointStatus::Set;
    }

    const SystemRestoreReply reply = system.request(description.substr(0, kRestorePointDescriptionLimit));
    if (!reply.clientFound) {
        return RestorePointStatus::Unavailable;
    }
    if (!reply.made) {
        return reply.status == kSystemRestoreDisabledStatus ? RestorePointStatus::SystemRestoreOff
                                                            : RestorePointStatus::Unavailable;
    }
    storeRestorePointTime(now);
    return RestorePointStatus::Set;
}
