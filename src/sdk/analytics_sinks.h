// Where the simulated app analytics SDK puts the events it is handed: a JSONL file in the data
// folder (one {"t": seconds, "name": "..."} object a line, flushed per event so a crash loses
// nothing already sent) or memory, for tests.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

namespace sw {

class AnalyticsSink {
  public:
    virtual ~AnalyticsSink() = default;
    // `realSeconds`: real time since launch.
    virtual void write(double realSeconds, std::string_view name) = 0;
};

// One line of the file, without the newline.
std::string analyticsJsonLine(double realSeconds, std::string_view name);

class JsonlFileSink final : public AnalyticsSink {
  public:
    static constexpr const char* kFileName = "analytics.jsonl";

    // Appends to `path`; a file that cannot be opened or written leaves one error log line.
    explicit JsonlFileSink(std::filesystem::path path);
    void write(double realSeconds, std::string_view name) override;
    const std::filesystem::path& path() const { return path_; }

  private:
    void reportFailure();

    std::filesystem::path path_;
    std::ofstream out_;
    bool reported_ = false;
};

struct AnalyticsRecord {
    double time = 0;
    std::string name;
};

class MemorySink final : public AnalyticsSink {
  public:
    void write(double realSeconds, std::string_view name) override {
        records_.push_back({realSeconds, std::string(name)});
    }
    const std::vector<AnalyticsRecord>& records() const { return records_; }

  private:
    std::vector<AnalyticsRecord> records_;
};

}  // namespace sw
