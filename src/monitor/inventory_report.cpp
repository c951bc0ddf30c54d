/*
 * Turns a HardwareSummary into "name=value" lines and back. Both directions walk the same table of
 * names and member pointers, so a field in kFields is written and read alike. Writing skips values
 * still equal to a default-constructed summary's; reading bounds the input and takes each field at
 * most once.
 */
#include "monitor/inventory_report.h"

#include <array>

namespace {

struct ReportField {
    std::string_view name;
    std::string HardwareSummary::*text;
};

constexpr std::array<ReportField, 4> kFields{{
    {"cpu", &HardwareSummary::cpuName},
    {"gpu", &HardwareSummary::gpuName},
    {"board", &HardwareSummary::boardName},
    {"memory", &HardwareSummary::memoryText},
}};

}  // namespace

std::string hardwareReport(const HardwareSummary& summary) {
    const HardwareSummary fallbacks;
    std::string report;
    for (const ReportField& field : kFields) {
        const std::string& value = summary.*field.text;
        // A value still at its default, such as "Unknown", gets no line, and the reader then keeps
        // its own value for that field.
        if (value.empty() || value == fallbacks.*field.text) {
            continue;
        }
        report += field.name;
        report += '=';
        for (const char c : value) {
            const auto byte = static_cast<unsigned char>(c);
            report += byte < 0x20 || byte == 0x7F ? ' ' : c;
        }
        report += '\n';
    }
    return report;
}

void readHardwareReport(std::string_view report, HardwareSummary& summary) {
    report = report.substr(0, kReportLimit);
    // One flag per field: the first line naming a field wins, so "cpu=A" then "cpu=B" leaves A.
    std::array<bool, kFields.size()> read{};
    while (!report.empty()) {
        const size_t end = report.find('\n');
        std::string_view line = report.substr(0, end);
        // A last line without an LF is taken whole and empties the view, which ends the loop.
        report.remove_prefix(end == std::string_view::npos ? report.size() : end + 1);
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        const size_t equals = line.find('=');
        if (equals == std::string_view::npos) {
            continue;
        }
        const std::string_view name = line.substr(0, equals);
        const std::string_view value = line.substr(equals + 1);
        if (value.empty() || value.size() > kReportValueLimit || value.find('\0') != std::string_view::npos) {
            continue;
        }
        for (size_t i = 0; i < kFields.size(); ++i) {
            if (kFields[i].name == name && !read[i]) {
                summary.*kFields[i].text = std::string(value);
                read[i] = true;
            }
        }
    }
}
