// One-way observation: the engine and the platform stand-ins report what happens to a recorder.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace engine {

using StringMap = std::map<std::string, std::string>;

// A field value of a record: flag, integer, number, text or a map of texts.
using RecordValue = std::variant<bool, int64_t, double, std::string, StringMap>;

struct Record {
    std::string kind;  // trace kind: "log", "screen", "replace", "running", "exit", "sound", "ad", ...
    std::vector<std::pair<std::string, RecordValue>> fields;  // in writing order
    // Non-zero on a record its maker keeps and sends again unchanged, the same for every sending and for
    // no other record: a writer may keep its text. Adding a field clears it.
    uint64_t keptAs = 0;

    Record() = default;
    // Room for the few fields a record has, so adding them never moves the ones already there.
    explicit Record(std::string k) : kind(std::move(k)) { fields.reserve(4); }
    Record& add(std::string key, RecordValue v) {
        keptAs = 0;
        fields.emplace_back(std::move(key), std::move(v));
        return *this;
    }
    Record& add(std::string key, const char* s) { return add(std::move(key), RecordValue(std::string(s))); }
    Record& add(std::string key, std::string s) { return add(std::move(key), RecordValue(std::move(s))); }
    Record& add(std::string key, bool v) { return add(std::move(key), RecordValue(v)); }
    Record& add(std::string key, int v) { return add(std::move(key), RecordValue(int64_t(v))); }
    Record& add(std::string key, long v) { return add(std::move(key), RecordValue(int64_t(v))); }
    Record& add(std::string key, long long v) { return add(std::move(key), RecordValue(int64_t(v))); }
    Record& add(std::string key, double v) { return add(std::move(key), RecordValue(v)); }
    Record& add(std::string key, StringMap m) { return add(std::move(key), RecordValue(std::move(m))); }
    Record& add(std::string key, unsigned v) { return add(std::move(key), RecordValue(int64_t(v))); }
    Record& add(std::string key, float v) { return add(std::move(key), RecordValue(double(v))); }
    // Looks a field up by key; null when absent.
    const RecordValue* find(const std::string& key) const {
        for (auto& f : fields)
            if (f.first == key) return &f.second;
        return nullptr;
    }
};

class Recorder {
public:
    virtual ~Recorder() = default;
    virtual void record(const Record& r) = 0;
};

// The process-wide recorder. Never null: without a host recorder, records go nowhere.
Recorder& recorder();
// Installs a recorder (not owned); null restores the silent default.
void setRecorder(Recorder* r);

}  // namespace engine
