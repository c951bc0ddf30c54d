/*
 * Gives readRunIdentity a fixed machine and account identity that tests may replace, while the
 * elevated flag is always taken from isProcessElevated, never from the stored identity.
 */
#include "engine/elevation.h"
#include "fakes/fake_run_identity.h"

namespace {

RunIdentity standard() {
    RunIdentity identity;
    identity.netbiosName = "PC01";
    identity.dnsName = "pc01.lab.example";
    identity.accountName = "LAB\\pupil";
    identity.accountSid = "S-1-5-21-1004336348-1177238915-682003330-1001";
    return identity;
}

RunIdentity current = standard();

}  // namespace

namespace fake {

void resetRunIdentity() {
    current = standard();
}
void setRunIdentity(const RunIdentity& identity) {
    current = identity;
}

}  // namespace fake

RunIdentity readRunIdentity() {
    RunIdentity identity = current;
    identity.elevated = isProcessElevated();
    return identity;
}
