// The contract of qel's JSON documents, schema 1, as docs/managing-many-machines.md documents it: one shape per command
// (and one for a command that stopped on an error before it had anything to report), written as data, and a checker
// that lists every way a document differs from its shape. Fields are exact: a field that is missing, has
// another type or another word, or is not in the contract at all is a problem, so a change to the documents
// shows up here and in that guide's examples (which the native tests check against the same shapes).
//
// The shape language: "string", "integer", "boolean", "null"; "utc" a moment as "2026-12-13T06:37:10.123Z";
// "word:a,b" one of these strings; "int:0,1" one of these integers; alternatives joined by "|"; [shape] an array whose
// every element has the shape; an object lists its keys, "key?" one that may be absent, and "@": "name" takes in the
// keys of another shape (keys given beside it replace the ones it brings).
#pragma once

#include <nlohmann/json.hpp>

#include <algorithm>
#include <regex>
#include <string>
#include <vector>

namespace contract {

using nlohmann::json;

inline const json& shapes() {
    static const json table = json::parse(R"({
  "head": {
    "schema": "int:1",
    "command": "word:list,show,apply,revert,check,export,history,version",
    "version": "string",
    "exitCode": "int:0,1,2,3,4,5,1603,1618,3010",
    "exitCodes": "word:qel,installer",
    "error?": {"code": "@errorCode", "message": "string"},
    "computer": {"netbiosName": "string|null", "dnsName": "string|null"},
    "account": {"name": "string|null", "sid": "string|null"},
    "elevated": "boolean",
    "startedAt": "utc",
    "finishedAt": "utc",
    "durationMs": "integer"
  },
  "errorCode": "word:bad_arguments,unknown_id,bad_code,code_file_unreadable,unknown_preset,ambiguous_preset,presets_unreadable,conflicting_tweaks,no_rights,lock_busy,tweak_failed,not_in_effect,history_unwritable,history_unreadable,undo_records_unreadable,drift,could_not_finish",
  "tweak": {
    "id": "string",
    "title": "string",
    "category": "word:Privacy,Performance,Gaming,Network,Debloat,Startup",
    "kind": "word:registry,service,app_removal,command,task_command",
    "safety": "word:safe,caution,advanced",
    "needsAdmin": "boolean",
    "rebootRequired": "boolean",
    "readable": "boolean",
    "state": "word:applied,not_applied,unknown,needsAdmin",
    "notApplicable": "string|null",
    "effect": "word:honoured,noEffect,notOnThisWindows",
    "effectReason?": "string"
  },
  "setting": {"setting": "string", "found": "string", "wanted": "string"},
  "list": {"@": "head", "command": "word:list", "tweaks": [{"@": "tweak"}]},
  "show": {
    "@": "head", "command": "word:show",
    "unknownIds": ["string"],
    "tweaks": [{"@": "tweak", "change": "string", "settings": [{"@": "setting"}]}]
  },
  "batch": {
    "@": "head",
    "dryRun": "boolean",
    "restorePoint": "word:set,system_restore_off,unavailable,not_requested",
    "rebootRequired": "boolean",
    "missingRights": ["string"],
    "unknownIds": ["string"]
  },
  "apply": {
    "@": "batch", "command": "word:apply",
    "tweaks": [{"@": "tweak",
                "outcome": "word:applied,notInEffect,failed,skipped,would_apply,not_run",
                "message": "string",
                "history": "word:written,unwritable,none",
                "changes?": ["string"]}]
  },
  "revert": {
    "@": "batch", "command": "word:revert",
    "tweaks": [{"@": "tweak",
                "outcome": "word:reverted,failed,skipped,would_revert,not_run",
                "message": "string",
                "history": "word:written,unwritable,none",
                "restored": "word:record,catalog|null",
                "changes?": ["string"]}]
  },
  "check": {
    "@": "head", "command": "word:check",
    "compliant": "boolean",
    "unknownIds": ["string"],
    "tweaks": [{"@": "tweak", "expected": "word:applied", "inEffect": "boolean|null",
                "settings": [{"@": "setting"}]}]
  },
  "export": {"@": "head", "command": "word:export", "code": "string", "name": "string", "ids": ["string"]},
  "history": {
    "@": "head", "command": "word:history",
    "entries": [{"timestamp": "string", "action": "word:apply,revert", "id": "string", "title": "string",
                 "note?": "string"}]
  },
  "version": {"@": "head", "command": "word:version"},
  "help": {
    "@": "head",
    "command": "word:list,show,apply,revert,check,export,history|null",
    "help": {
      "usage": "string",
      "description": "string",
      "commands": [{"name": "string", "description": "string"}],
      "options": [{"name": "string", "value": "string|null", "description": "string"}],
      "exitCodes": [{"code": "integer", "meaning": "string"}],
      "installerExitCodes": [{"code": "integer", "meaning": "string"}]
    }
  },
  "error": {
    "@": "head",
    "command": "word:list,show,apply,revert,check,export,history,version|null",
    "error": {"code": "@errorCode", "message": "string"},
    "unknownIds?": ["string"]
  }
})");
    return table;
}

// The shape's keys with every "@" taken in, "?" kept on the optional ones.
inline json expanded(const json& shape) {
    if (!shape.is_object() || !shape.contains("@")) {
        return shape;
    }
    json out = expanded(shapes().at(shape.at("@").get<std::string>()));
    for (const auto& [key, value] : shape.items()) {
        if (key == "@") {
            continue;
        }
        const std::string bare = key.ends_with("?") ? key.substr(0, key.size() - 1) : key;
        out.erase(bare);
        out.erase(bare + "?");
        out[key] = value;
    }
    return out;
}

// The pieces of `text` between the separators.
inline std::vector<std::string> pieces(const std::string& text, char separator) {
    std::vector<std::string> out;
    size_t start = 0;
    for (size_t end = text.find(separator); end != std::string::npos; end = text.find(separator, start)) {
        out.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    out.push_back(text.substr(start));
    return out;
}

inline bool fitsOne(const json& value, const std::string& type) {
    const auto listed = [](const std::string& list, const std::string& item) {
        const std::vector<std::string> items = pieces(list, ',');
        return std::find(items.begin(), items.end(), item) != items.end();
    };
    if (type == "string") {
        return value.is_string();
    }
    if (type == "integer") {
        return value.is_number_integer();
    }
    if (type == "boolean") {
        return value.is_boolean();
    }
    if (type == "null") {
        return value.is_null();
    }
    if (type == "utc") {
        static const std::regex moment(R"(\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}\.\d{3}Z)");
        return value.is_string() && std::regex_match(value.get<std::string>(), moment);
    }
    if (type.starts_with("word:")) {
        return value.is_string() && listed(type.substr(5), value.get<std::string>());
    }
    if (type.starts_with("int:")) {
        return value.is_number_integer() && listed(type.substr(4), std::to_string(value.get<long long>()));
    }
    return false;
}

inline void check(const json& value, const json& rawShape, const std::string& where, std::vector<std::string>& out) {
    json shape = expanded(rawShape);
    if (shape.is_string() && shape.get<std::string>().starts_with("@")) {
        shape = expanded(shapes().at(shape.get<std::string>().substr(1)));
    }
    if (shape.is_string()) {
        const std::string types = shape.get<std::string>();
        for (const std::string& type : pieces(types, '|')) {
            if (fitsOne(value, type)) {
                return;
            }
        }
        out.push_back(where + ": " + value.dump() + " is not " + types);
        return;
    }
    if (shape.is_array()) {
        if (!value.is_array()) {
            out.push_back(where + ": not an array");
            return;
        }
        for (size_t i = 0; i < value.size(); ++i) {
            check(value[i], shape[0], where + "[" + std::to_string(i) + "]", out);
        }
        return;
    }
    if (!value.is_object()) {
        out.push_back(where + ": not an object");
        return;
    }
    for (const auto& [key, fieldShape] : shape.items()) {
        const bool optional = key.ends_with("?");
        const std::string name = optional ? key.substr(0, key.size() - 1) : key;
        if (!value.contains(name)) {
            if (!optional) {
                out.push_back(where + "." + name + ": missing");
            }
            continue;
        }
        check(value.at(name), fieldShape, where + "." + name, out);
    }
    for (const auto& [key, ignored] : value.items()) {
        if (!shape.contains(key) && !shape.contains(key + "?")) {
            out.push_back(where + "." + key + ": not in the contract");
        }
    }
}

// Every way `document` differs from the named shape ("apply", "error", ...); empty when it fits.
inline std::vector<std::string> problems(const json& document, const std::string& shapeName) {
    std::vector<std::string> out;
    check(document, shapes().at(shapeName), shapeName, out);
    if (!document.is_object() || !document.contains("exitCode") || !document.at("exitCode").is_number_integer()) {
        return out;
    }
    // A document says what went wrong exactly when its exit code says something did (3010: done, and a
    // restart is needed), and its exit code is one of the convention it names.
    const long long exit = document.at("exitCode").get<long long>();
    const bool success = exit == 0 || exit == 3010;
    if (success == document.contains("error")) {
        out.push_back(shapeName + ": exitCode " + std::to_string(exit) +
                      (document.contains("error") ? " with" : " without") + " an error");
    }
    if (document.contains("exitCodes")) {
        const bool installer = document.at("exitCodes") == "installer";
        const bool qelCode = exit >= 0 && exit <= 5;
        if (installer == qelCode && exit != 0) {
            out.push_back(shapeName + ": exitCode " + std::to_string(exit) + " is not one of " +
                          document.at("exitCodes").dump());
        }
    }
    // Finished after it started: both in the same form, so their text sorts as their time does.
    if (document.contains("startedAt") && document.contains("finishedAt") && document.at("startedAt").is_string() &&
        document.at("finishedAt").is_string() &&
        document.at("finishedAt").get<std::string>() < document.at("startedAt").get<std::string>()) {
        out.push_back(shapeName + ": finishedAt before startedAt");
    }
    if (document.contains("durationMs") && document.at("durationMs").is_number_integer() &&
        document.at("durationMs").get<long long>() < 0) {
        out.push_back(shapeName + ": a negative durationMs");
    }
    return out;
}

}  // namespace contract
