// Network records, catalog #38-47: name resolution, TCP settings, adapter power, legacy protocols, proxy
// discovery, QoS and the stack repair.
#include "catalog/record_builders.h"

namespace records {

// Appends the network records to out in catalog order without clearing it, so their positions
// follow the order of the append calls. The using enum declarations let the category, hive,
// safety, kind and value-type enumerators appear unqualified. Registry records take a hive, key
// path, value name, type, apply data and revert data; with kDeleteValue as revert data, revert
// removes the value. Command records take two state labels, then the apply and revert command
// lines. The DNS over HTTPS record is wrapped by withScope, which adds a first build of 20348 and
// the reason the record is limited to newer Windows.
void appendNetwork(std::vector<Tweak>& out) {
    using enum Category;
    using enum RegistryHive;
    using enum SafetyLevel;
    using enum TweakKind;
    using enum ValueType;

    // #38
    out.push_back(registryTweak(
        "disable_llmnr", Network, HKLM, R"(SOFTWARE\Policies\Microsoft\Windows NT\DNSClient)", "EnableMulticast", Dword,
        "0", kDeleteValue, Safe, kNoReboot, "Disable LLMNR (Link-Local Multicast Name Resolution)",
        {.description = "LLMNR lets Windows ask the other computers on your local network for a name when DNS "
                        "can't resolve it. An attacker on the same network can answer those questions and "
                        "capture sign-in hashes, so turning it off is a common hardening step. Looking up other "
                        "devices then relies on DNS and mDNS, which home routers and current devices provide.",
         .notes = "Group policy 'Turn off multicast name resolution' (Computer Configuration > Administrative "
                  "Templates > Network > DNS Client). Default: value absent, LLMNR on. Revert deletes the value. "
                  "NetBIOS over TCP/IP, an older fallback with the same weakness, is set per network adapter "
                  "and is not changed here. The DNS Client picks the policy up within minutes or after a "
                  "restart."}));

    // #39
    out.push_back(commandTweak(
        "tcp_autotuning_normal", Network, Command, "normal", "normal", Safe, kNoReboot,
        "Ensure TCP Receive Window Auto-Tuning = normal", "netsh int tcp set global autotuninglevel=normal",
        "netsh int tcp set global autotuninglevel=normal",
        {.description = "Makes sure TCP receive window auto-tuning is at its normal level, so Windows can widen "
                        "the receive window on fast or long-distance connections. Some old 'optimizer' tools turn "
                        "it off, which can badly cap download speeds; this puts it back. On a PC already at "
                        "normal nothing changes.",
         .notes = "Windows default: normal. Apply and revert run the same command, because normal is both the "
                  "target and the default; a revert therefore never restores an earlier non-default level "
                  "(disabled, restricted, highlyrestricted or experimental). Check the current level with "
                  "'netsh int tcp show global'. Needs administrator rights. A command record: enabledData and "
                  "defaultData only name the level, and the card shows no state."}));

    // #40
    out.push_back(commandTweak(
        "tcp_ecn_off", Network, Command, "disabled", "enabled", Caution, kNoReboot, "Disable TCP ECN Capability",
        "netsh int tcp set global ecncapability=disabled", "netsh int tcp set global ecncapability=enabled",
        {.description = "Explicit Congestion Notification lets routers report congestion by marking packets "
                        "instead of dropping them. Some old routers, firewalls and game servers handle marked "
                        "traffic badly, causing failed or slow connections. Disabling it avoids those problems; "
                        "on networks that handle it properly, you give up a small benefit under congestion.",
         .notes = "The Windows default differs between versions (most Windows 10 builds ship with it disabled; "
                  "newer builds may enable it), so check 'netsh int tcp show global' first. Revert always sets "
                  "enabled, which may not be the original state. Needs administrator rights; takes effect for "
                  "new connections. Caution because the setting only helps where a faulty device is on the "
                  "path."}));

    // #41
    // Set-NetAdapterPowerManagement has no parameter for this property: the cmdlet's documented way to change
    // one is to take each adapter's power-management instance, set the property on it and hand it back.
    out.push_back(commandTweak(
        "nic_power_management_off", Network, Command, "", "", Caution, kNoReboot,
        "Stop Windows from powering down the network adapter to save power",
        R"(powershell -Command "Get-NetAdapter -Physical | Get-NetAdapterPowerManagement | Where-Object { $_.AllowComputerToTurnOffDevice -ne 'Unsupported' } | ForEach-Object { $_.AllowComputerToTurnOffDevice = 'Disabled'; $_ | Set-NetAdapterPowerManagement }")",
        R"(powershell -Command "Get-NetAdapter -Physical | Get-NetAdapterPowerManagement | Where-Object { $_.AllowComputerToTurnOffDevice -ne 'Unsupported' } | ForEach-Object { $_.AllowComputerToTurnOffDevice = 'Enabled'; $_ | Set-NetAdapterPowerManagement }")",
        {.description = "Clears 'Allow the computer to turn off this device to save power' on every physical "
                        "network adapter. This can cure connections that drop after sleep or idle periods, "
                        "especially with Wi-Fi and USB adapters. A laptop may use slightly more power.",
         .notes = "Windows default: allowed (Enabled) for most adapters. Set-NetAdapterPowerManagement has no "
                  "parameter for AllowComputerToTurnOffDevice, so the lines set it on each adapter's "
                  "power-management instance and pass that back to the cmdlet; adapters that don't offer the "
                  "setting (Unsupported) are left alone. Revert puts back what each adapter had before the "
                  "first apply; the catalog's own revert line allows it on every adapter. Reading and changing "
                  "the setting need administrator rights. PowerShell starts with -NoProfile -NonInteractive "
                  "added. On Modern Standby systems Windows may not offer this setting at all."}));

    // #42
    out.push_back(withScope(
        registryTweak(
            "enable_doh", Network, HKLM, R"(SOFTWARE\Policies\Microsoft\Windows NT\DNSClient)", "DoHPolicy", Dword,
            "2", kDeleteValue, Safe, kReboot, "Enable DNS over HTTPS (DoH) auto-promotion",
            {.description = "Sets the DNS Client policy 'Configure DNS over HTTPS (DoH) name resolution' to allow "
                            "DoH: Windows then encrypts DNS lookups with DNS over HTTPS whenever your DNS server "
                            "offers it, such as Cloudflare, Google or Quad9, and keeps plain DNS with servers "
                            "that don't. Others on your network then can't read or alter the names you look up.",
             .notes = "Group policy 'Configure DNS over HTTPS (DoH) name resolution' (Computer Configuration > "
                      "Administrative Templates > Network > DNS Client): DoHPolicy 1 prohibits DoH, 2 allows "
                      "it, 3 requires it (names then fail to resolve without a DoH server). Default: value "
                      "absent, which leaves DoH to Settings. Revert deletes the value. Read from Windows 11 "
                      "and Windows Server 2022 on; Windows 10 has no DoH client. Only servers Windows knows to "
                      "offer DoH are used over it ('netsh dns show encryption' lists them). Earlier versions of "
                      "this record wrote EnableAutoDoh under Dnscache\\Parameters, a switch of early test "
                      "builds that current Windows does not read. Takes effect after a restart."}),
        {.firstBuild = 20348,
         .reason = "The DNS Client reads the DoH policy from Windows 11 and Windows Server 2022 on; Windows 10 "
                   "has no DNS over HTTPS client."}));

    // #43
    out.push_back(registryTweak(
        "tcp_timestamps_off", Network, HKLM, R"(SYSTEM\CurrentControlSet\Services\Tcpip\Parameters)", "Tcp1323Opts",
        Dword, "1", kDeleteValue, Advanced, kReboot,
        "Keep RFC 1323 TCP window scaling on, timestamps off (Tcp1323Opts)",
        {.description = "Pins the TCP options to window scaling on and timestamps off. Window scaling is needed "
                        "for fast downloads over long distances; timestamps add 12 bytes to every packet. Modern "
                        "Windows already behaves this way, so for most PCs this only guards that behaviour "
                        "against other tools changing it.",
         .notes = "Tcp1323Opts: 0 both off, 1 window scaling only, 2 timestamps only, 3 both. Default: value "
                  "absent, and Windows uses window scaling without timestamps ('netsh int tcp show global' "
                  "shows RFC 1323 Timestamps disabled). Revert deletes the value. Advanced because a wrong value "
                  "here, such as 0, would cripple throughput on fast links; 1 keeps scaling on. Takes effect "
                  "after a restart."}));

    // #44
    out.push_back(commandTweak(
        "disable_smbv1", Network, Command, "", "", Safe, kReboot, "Disable SMBv1 (legacy file-sharing protocol)",
        R"(powershell -Command "Disable-WindowsOptionalFeature -Online -FeatureName SMB1Protocol -NoRestart")",
        R"(powershell -Command "Enable-WindowsOptionalFeature -Online -FeatureName SMB1Protocol -NoRestart")",
        {.description = "Removes SMB version 1, the decades-old file-sharing protocol that WannaCry and other "
                        "worms exploited. Current PCs and NAS devices use SMB 2 or 3. Very old devices, such as "
                        "some network printers, scanners that save to a shared folder or early NAS boxes, may no "
                        "longer work with your PC.",
         .notes = "Default: SMB1 is not installed on clean installs of Windows 11 or of most Windows 10 editions "
                  "since 1709 (Home and Pro kept the client until it went unused for 15 days), but it can remain "
                  "on upgraded systems. Revert enables the optional feature again, which "
                  "brings SMB1 back; check its client and server sub-features with Get-WindowsOptionalFeature "
                  "afterwards. Needs administrator rights and a restart (-NoRestart only suppresses the "
                  "automatic one). Servicing the feature can take a minute."}));

    // #45
    out.push_back(registryTweak(
        "disable_wpad_autoproxy", Network, HKLM,
        R"(SOFTWARE\Microsoft\Windows\CurrentVersion\Internet Settings\WinHttp)", "DisableWpad", Dword, "1",
        kDeleteValue, Caution, kReboot, "Disable WPAD automatic proxy detection (safe method)",
        {.description = "Stops Windows from searching the local network for a proxy configuration file (WPAD). "
                        "On an untrusted network a fake answer could route your traffic through an attacker's "
                        "proxy, so this closes a known hole. Leave it alone on company networks that rely on "
                        "automatic proxy discovery.",
         .notes = "Default: value absent (WPAD discovery on). Revert deletes it. This is the supported way to "
                  "turn WPAD off for WinHTTP; the older trick of disabling the WinHTTP Auto-Proxy service "
                  "(WinHttpAutoProxySvc) breaks other networking features, hence 'safe method' in the title. "
                  "Affects WinHTTP users such as services, Windows Update and many apps; a browser's own "
                  "'Automatically detect settings' is separate. Takes effect after a restart."}));

    // #46
    out.push_back(registryTweak(
        "qos_reserved_bandwidth", Network, HKLM, R"(SOFTWARE\Policies\Microsoft\Windows\Psched)", "NonBestEffortLimit",
        Dword, "0", kDeleteValue, Advanced, kReboot, "Set QoS reservable bandwidth limit explicitly to 0%",
        {.description = "Sets the 'Limit reservable bandwidth' policy to 0%, so the QoS Packet Scheduler may not "
                        "reserve any bandwidth for prioritized traffic. Despite a popular myth, Windows doesn't "
                        "normally hold back 20% of your bandwidth: a reservation only exists while a program asks "
                        "for one, so most people see no change in speed.",
         .notes = "Group policy 'Limit reservable bandwidth' (Computer Configuration > Administrative Templates > "
                  "Network > QoS Packet Scheduler). Default: value absent, and the scheduler's built-in 20% "
                  "ceiling applies only to applications that make QoS reservations. Revert deletes the value. "
                  "Advanced because software relying on reservations, such as some conferencing tools, loses "
                  "its priority. Takes effect after a restart."}));

    // #47
    out.push_back(commandTweak(
        "flush_dns_reset_stack", Network, Command, "", "", Caution, kReboot,
        "Flush DNS cache and reset Winsock/TCP-IP stack (repair action)",
        "ipconfig /flushdns & netsh winsock reset & netsh int ip reset", "ipconfig /flushdns",
        {.description = "A repair action for broken connections: empties the DNS cache and resets the Winsock "
                        "catalogue and the TCP/IP settings to a clean state. It can fix problems left behind by "
                        "removed VPNs, proxies or security software. Manually set IP addresses and DNS servers "
                        "may be cleared, and a restart is needed.",
         .notes = "Not reversible: the revert command only flushes the DNS cache again, since the previous "
                  "Winsock catalogue and TCP/IP state cannot be restored. Winsock providers installed by VPN or "
                  "security products are removed; those products may need repairing. 'netsh int ip reset' lists "
                  "what it rewrote and may report 'Access is denied' for a protected key, which is common and "
                  "usually harmless. Steps run with '&', so each runs whatever the previous one did. Needs "
                  "administrator rights and a restart."}));
}

}  // namespace records
